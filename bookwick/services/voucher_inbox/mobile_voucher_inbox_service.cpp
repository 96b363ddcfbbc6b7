/*
 * Phone vouchers are pulled from the cloud queue into the local inbox and written one at a time
 * into Tally. fetchNew mirrors the cloud list and then reports earlier writes the cloud does not
 * yet show as posted. writePending and writeOne both end in writeRow, which claims the row, makes
 * its new masters, resolves names, checks the open company, posts, and records the outcome locally
 * and then in the cloud. That order matters: later steps use what earlier ones produced, and a
 * claim taken must end in a release, a failure or a posting. Most failures become counts in a
 * WriteResult rather than exceptions.
 */
#include "services/voucher_inbox/mobile_voucher_inbox_service.h"

#include "core/errors.h"
#include "core/log.h"
#include "services/api/user_messages.h"
#include "services/api/voucher_masters_api.h"
#include "services/tally_writer/tally_master_writer_service.h"
#include "services/tally_writer/tally_voucher_writer_service.h"
#include "services/voucher_queue/cloud_voucher_queue_service.h"

#include <algorithm>

namespace voucher_inbox {

using namespace tally_writer;
using voucher_queue::CloudVoucherQueueService;
using voucher_queue::QueueClaimResult;

namespace {

// A list of this many rows or more is treated as cut off, so fetchNew passes it on as incomplete
// and rows absent from it are not taken as gone from the cloud.
constexpr int kListCut = 500;

// Gives an empty string when the company is not a JSON object or its company_name is absent or not
// a string; pendingTargetCompanies leaves such a company out.
QString companyNameOf(const VoucherMasters& m) {
  if (!m.company.is_object()) return {};
  const auto it = m.company.find("company_name");
  if (it == m.company.end() || !it->is_string()) return {};
  return json::toQString(it->get<std::string>()).trimmed();
}

// A phone's payment, receipt, journal or contra: no stock and no sales ledger.
bool accountingOnly(const LocalInboxVoucher& row) {
  // Both conditions must hold: a row with no items but with a sales ledger GUID still goes out
  // through postSalesVoucher.
  return row.payload.items.empty() && !row.payload.salesLedgerGuid;
}

// Narrows a resolved sales voucher to the plain accounting form that postVoucher takes. Items and
// e-way details are not carried over, which fits because writeRow uses it only for rows
// accountingOnly accepts. The narration comes from narrationForTally() rather than a plain field,
// and an empty party name leaves the party unset instead of setting it to an empty text.
VoucherPayload accountingVoucher(const SalesVoucherPayload& v) {
  VoucherPayload out;
  out.companyName = v.companyName;
  out.voucherTypeName = v.voucherTypeName;
  out.date = v.date;
  out.voucherNumber = v.voucherNumber;
  out.narration = v.narrationForTally();
  out.reference = v.reference;
  if (!v.partyLedgerName.isEmpty()) out.partyLedgerName = v.partyLedgerName;
  out.remoteId = v.remoteId;
  out.ledgerEntries = v.ledgerEntries;
  return out;
}

// An absent value and an empty one print alike in the dump.
QString dash(const std::optional<QString>& t) { return t && !t->isEmpty() ? *t : QStringLiteral("-"); }

}  // namespace

// The sums are listed in the declaration order of WriteResult's fields, since the braces fill them
// by position; a new field must be added here too or it stays 0 in every total. For example
// written() + unconfirmed() gives posted 1, notWritten 1 and cloudUnreachable 1: two vouchers,
// because cloudUnreachable only details one already counted in notWritten.
WriteResult WriteResult::operator+(const WriteResult& o) const {
  return {posted + o.posted,
          failed + o.failed,
          notWritten + o.notWritten,
          heldElsewhere + o.heldElsewhere,
          cloudUnreachable + o.cloudUnreachable,
          queueUnavailable + o.queueUnavailable};
}

// Looks for the words anywhere in the lower-cased text. "Connection reset" matches "connection",
// so writeRow releases the voucher for a later run; "Ledger does not exist" matches nothing and is
// recorded as a failure.
bool isTransientReason(const QString& reason) {
  const QString r = reason.toLower();
  for (const char* word : {"network", "socket", "timeout", "connection", "refused"})
    if (r.contains(QLatin1String(word))) return true;
  return false;
}

// Builds the lines without printing them; writeRow logs them. Both the queued row and the resolved
// voucher are taken so that the e-way data that arrived can be compared with what is about to be
// sent.
QStringList debugDumpBeforePost(const LocalInboxVoucher& row, const SalesVoucherPayload& v) {
  QStringList out;
  out << QStringLiteral("===== CONNECTOR → TALLY  remoteId %1 =====").arg(row.remoteId);
  out << QStringLiteral("voucher type : %1").arg(v.voucherTypeName);
  // Both values go into one arg() call, so a percent sequence inside the first cannot be mistaken
  // for the place of the second.
  out << QStringLiteral("date/number  : %1 / %2").arg(v.date, v.voucherNumber.value_or(QStringLiteral("auto")));
  out << QStringLiteral("party        : %1").arg(v.partyLedgerName);
  out << (v.companyGstin ? QStringLiteral("company gstin: %1").arg(*v.companyGstin)
                         : QStringLiteral("company gstin: BLANK — e-way registration tags will be skipped"));
  out << QStringLiteral("items        : %1  (0 items routes through Accounting Voucher View, which drops "
                        "party/dispatch/e-way)")
             .arg(v.items.size());
  out << QStringLiteral("ledger lines : %1").arg(v.ledgerEntries.size());
  // This block shows the e-way data as the payload held it, the next one as it stands after the
  // resolve. Present here and "none" below means the resolve left it out.
  if (row.payload.eway) {
    out << QStringLiteral("e-way FROM AWS : ");
    const QString pretty = QString::fromStdString(row.payload.eway->toJson().dump(2));
    for (const QString& line : pretty.split(QLatin1Char('\n'))) out << QStringLiteral("  ") + line;
  } else {
    out << QStringLiteral("e-way FROM AWS : absent — payload_json carried no \"eway\" key");
  }
  if (!v.eway) {
    out << QStringLiteral("e-way TO TALLY : none — envelope will omit EWAYBILLDETAILS.LIST");
  } else {
    const EwayBillDetails& w = *v.eway;
    out << QStringLiteral("e-way TO TALLY : hasAny=%1").arg(w.hasAny() ? "true" : "false");
    out << QStringLiteral("  doc/sub      : %1 / %2").arg(dash(w.documentType), dash(w.subType));
    out << QStringLiteral("  consignor    : %1  %2 %3 %4")
               .arg(w.consignorAddress.join(QStringLiteral(" | ")), dash(w.consignorPlace), dash(w.consignorPincode),
                    dash(w.shippedFromState));
    out << QStringLiteral("  consignee    : %1  %2 %3 %4")
               .arg(w.consigneeAddress.join(QStringLiteral(" | ")), dash(w.consigneePlace), dash(w.consigneePincode),
                    dash(w.shippedToState));
    out << QStringLiteral("  transporter  : %1  distance %2").arg(dash(w.transporterId), dash(w.distance));
    out << QStringLiteral("  part-B       : vehicle %1  mode %2").arg(dash(w.vehicleNumber), dash(w.transportMode));
  }
  if (!v.eInvoice) {
    out << QStringLiteral("e-invoice     : none");
  } else {
    out << QStringLiteral("e-invoice     : IRN %1 (ack %2 %3) → narration")
               .arg(v.eInvoice->irn, dash(v.eInvoice->ackNo), dash(v.eInvoice->ackDate));
  }
  out << QStringLiteral("===== CONNECTOR → TALLY  END =====");
  return out;
}

// Fills each empty dependency. The voucher writer has to be set before tallyCompanies, which takes
// its endpoint and transport, so that the company check asks the same Tally the voucher is posted
// to. The master writer has to be set before newMasters_ is built from it.
MobileVoucherInboxService::MobileVoucherInboxService(Deps deps) : deps_(std::move(deps)) {
  if (!deps_.fetchMasters)
    deps_.fetchMasters = [](QString guid) { return VoucherMastersApi::instance().fetch(std::move(guid)); };
  if (!deps_.thisPcId) deps_.thisPcId = [] { return CloudVoucherQueueService::thisPcId(); };
  if (!deps_.voucherWriter) deps_.voucherWriter = std::make_shared<TallyVoucherWriterService>();
  if (!deps_.masterWriter) deps_.masterWriter = std::make_shared<TallyMasterWriterService>();
  if (!deps_.tallyCompanies)
    deps_.tallyCompanies = std::make_shared<TallyCompanyPreflightService>(
        deps_.voucherWriter->endpoint(), TallyCompanyPreflightService::kDefaultTimeout, deps_.voucherWriter->transport());
  // deps_ is declared before newMasters_, so the step is destroyed while the master writer it was
  // given is still there.
  newMasters_ = std::make_unique<NewMastersStep>(*deps_.masterWriter, LocalNewMasterStateStore(store()));
}

// The braces fill Deps by position: five empty pointers, the masters fetch, then an empty PC id
// fetch. Reordering the fields of Deps means changing this line.
MobileVoucherInboxService::MobileVoucherInboxService(MastersFetch fetchMasters)
    : MobileVoucherInboxService(Deps{nullptr, nullptr, nullptr, nullptr, nullptr, std::move(fetchMasters), {}}) {}

MobileVoucherInboxService::~MobileVoucherInboxService() = default;
MobileVoucherInboxService::MobileVoucherInboxService(MobileVoucherInboxService&&) noexcept = default;

// With no queue given, the shared instance is looked up at each call rather than kept.
CloudVoucherQueueService& MobileVoucherInboxService::queue() const {
  return deps_.queue ? *deps_.queue : CloudVoucherQueueService::instance();
}

LocalVoucherInboxService& MobileVoucherInboxService::store() const {
  return deps_.store ? *deps_.store : LocalVoucherInboxService::instance();
}

QCoro::Task<QString> MobileVoucherInboxService::pcId() { co_return co_await deps_.thisPcId(); }

// A blank company or a failed cloud list comes back as a FetchResult with an error and leaves the
// local inbox untouched. Only the listing is inside the try, so an exception from the local store
// reaches the caller.
QCoro::Task<FetchResult> MobileVoucherInboxService::fetchNew(QString companyGuid, QString userEmail) {
  if (companyGuid.trimmed().isEmpty()) co_return FetchResult::failedWith(QStringLiteral("Select a company first."));
  voucher_queue::CompanyQueueList list;
  try {
    list = co_await queue().listCompany(userEmail, companyGuid);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[inbox] cloud list failed: %1").arg(errorText(e)));
    co_return FetchResult::failedWith(UserMessages::friendly(&e, QStringLiteral("fetch vouchers from the cloud")));
  }
  // The unread rows count toward the cut: the cloud's page was full all the same.
  const bool complete = int(list.rows.size()) + list.unreadable < kListCut;
  // Set only when the cloud gave just the user's own vouchers, so that other users' rows are not
  // judged missing from a list that could not contain them.
  std::optional<QString> ownList;
  if (!list.wholeCompany) ownList = userEmail;
  const MirrorResult mirrored = co_await store().mirrorFromCloud(std::move(list.rows), companyGuid, complete, ownList);
  // Runs after the mirror so that it compares this PC's successes with the cloud status just
  // stored.
  co_await tellCloudWhatThisPcWrote(companyGuid);
  co_return FetchResult::succeeded(!list.wholeCompany, mirrored.added, list.unreadable);
}

// Catches up on postings the cloud was not told of, for instance when markPosted failed at the end
// of writeRow. A failure here is logged and the loop goes on; the row still qualifies at the next
// fetch as long as its cloud status is neither posted nor missing.
QCoro::Task<void> MobileVoucherInboxService::tellCloudWhatThisPcWrote(QString companyGuid) {
  const std::vector<LocalInboxVoucher> rows = co_await store().listAll(companyGuid);
  for (const LocalInboxVoucher& row : rows) {
    // Rows without any cloud status are passed over as well as those this PC has not written.
    if (row.localStatus != QLatin1String("success") || !row.cloudStatus) continue;
    if (*row.cloudStatus == QLatin1String("posted") || *row.cloudStatus == QLatin1String("missing")) continue;
    try {
      co_await queue().markPosted(row.remoteId, companyGuid, row.tallyVoucherId);
    } catch (const std::exception& e) {
      vlog::print(QStringLiteral("[inbox] could not record %1 as posted: %2").arg(row.remoteId, errorText(e)));
    }
  }
}

// Pairs each row with its state as seen from the PC `me`; when that is absent this PC's own id is
// used.
QCoro::Task<std::vector<std::pair<LocalInboxVoucher, InboxState>>> MobileVoucherInboxService::withStates(
    QString companyGuid, std::optional<QString> me) {
  if (!me) me = co_await pcId();
  std::vector<LocalInboxVoucher> rows = co_await store().listAll(companyGuid);
  std::vector<std::pair<LocalInboxVoucher, InboxState>> out;
  out.reserve(rows.size());
  for (LocalInboxVoucher& row : rows) {
    // The state must be worked out before the row is moved into the result on the next line.
    InboxState st = inboxStateFor(row, me);
    out.emplace_back(std::move(row), std::move(st));
  }
  co_return out;
}

// Both the write run and the company list shown for it start here, so they agree on which vouchers
// count as writable.
QCoro::Task<std::vector<LocalInboxVoucher>> MobileVoucherInboxService::writableHere(QString companyGuid) {
  auto pairs = co_await withStates(companyGuid, std::nullopt);
  std::vector<LocalInboxVoucher> out;
  for (auto& [row, st] : pairs)
    if (st.writable) out.push_back(std::move(row));
  // listAll gives the newest first, so the rows are put in the order of their fetch here. The
  // stamps are compared as text, and rows with equal stamps keep the order listAll gave them.
  std::stable_sort(out.begin(), out.end(),
                   [](const LocalInboxVoucher& a, const LocalInboxVoucher& b) { return a.fetchedAt < b.fetchedAt; });
  co_return out;
}

QCoro::Task<QList<TargetCompany>> MobileVoucherInboxService::pendingTargetCompanies(QString companyGuid) {
  const std::vector<LocalInboxVoucher> rows = co_await writableHere(companyGuid);
  QStringList guids;
  for (const auto& row : rows)
    if (!guids.contains(row.companyGuid)) guids << row.companyGuid;
  QList<TargetCompany> out;
  for (const QString& guid : guids) {
    QString name;
    try {
      name = companyNameOf(co_await mastersFor(guid));
    } catch (const std::exception&) {
      // A company whose masters cannot be fetched is left out of the list, and the others are
      // still returned.
      continue;
    }
    if (!name.isEmpty()) out << TargetCompany{guid, name};
  }
  co_return out;
}

// Writes the rows strictly one after another and adds up their results. The claim is made without
// taking over, so a voucher held by another PC is counted as heldElsewhere and left alone.
QCoro::Task<WriteResult> MobileVoucherInboxService::writePending(std::optional<std::set<QString>> allowedCompanies,
                                                                 QString companyGuid, ProgressFn progress) {
  std::vector<LocalInboxVoucher> rows = co_await writableHere(companyGuid);
  // No value means no filter, whereas an empty set removes every row and the run returns all
  // zeros.
  if (allowedCompanies)
    std::erase_if(rows, [&](const LocalInboxVoucher& r) { return !allowedCompanies->contains(r.companyGuid); });
  if (rows.empty()) co_return WriteResult{};
  const QString me = co_await pcId();
  WriteResult sum;
  const int total = int(rows.size());
  for (int i = 0; i < total; ++i) {
    // Reported before the write, so the position names the voucher being worked on: with three
    // rows the calls say 1, 2 and 3 of 3.
    if (progress) progress(WriteProgress{i + 1, total, rows[i].remoteId});
    sum += co_await writeRow(rows[i], me, false);
  }
  co_return sum;
}

// Searches the rows of all companies, since only the remote id is given. An id not in the inbox
// counts as one voucher not written, without any call to the cloud.
QCoro::Task<WriteResult> MobileVoucherInboxService::writeOne(QString remoteId) {
  const std::vector<LocalInboxVoucher> rows = co_await store().listAll();
  const LocalInboxVoucher* found = nullptr;
  for (const auto& r : rows)
    if (r.remoteId == remoteId) found = &r;
  if (!found) co_return WriteResult::deferred();
  const LocalInboxVoucher row = *found;
  const QString me = co_await pcId();
  co_return co_await writeRow(row, me, true);
}

// Turns the queue's answer into what writeRow may do. Taken allows the write and obliges the
// caller to settle the claim; onlyHere allows the write without telling the cloud; the other three
// forbid it. An exception gives unknown, because the claim may or may not have gone through.
QCoro::Task<MobileVoucherInboxService::Claim> MobileVoucherInboxService::claim(const LocalInboxVoucher& row,
                                                                               QString me, bool takeOver) {
  voucher_queue::QueueClaim c;
  try {
    c = co_await queue().claimForWrite(row.remoteId, row.companyGuid, me, row.heldHere, takeOver);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[inbox] claim for %1 failed: %2").arg(row.remoteId, errorText(e)));
    co_return Claim::unknown;
  }
  // Stored whatever the result was, so a refused claim also brings the local copy up to date with
  // who holds the voucher or what became of it.
  if (c.row) co_await store().applyCloudRow(*c.row);
  switch (c.result) {
    case QueueClaimResult::claimed:
      co_return Claim::taken;
    case QueueClaimResult::held:
    case QueueClaimResult::posted:
    case QueueClaimResult::cancelled:
      co_return Claim::notHere;
    case QueueClaimResult::missing:
      co_await store().markCloudMissing(row.remoteId);
      // A row the cloud no longer has can still be written if this PC already held it. If it did
      // not, nothing shows that the voucher is this PC's to write.
      co_return row.heldHere ? Claim::onlyHere : Claim::notHere;
    case QueueClaimResult::unavailable:
      co_return Claim::unavailable;
  }
  co_return Claim::unknown;
}

// Gives the claim back so that the voucher can wait for another run. A failure is only logged, and
// the caller's result stays the same.
QCoro::Task<void> MobileVoucherInboxService::release(const LocalInboxVoucher& row) {
  try {
    co_await queue().releaseClaim(row.remoteId, row.companyGuid);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[inbox] release of %1 failed: %2").arg(row.remoteId, errorText(e)));
  }
}

// The local row is marked first, so the reason is kept here even if the cloud cannot be reached.
// tellCloud is false when the row is gone from the cloud and there is no claim to settle.
QCoro::Task<void> MobileVoucherInboxService::markBothFailed(QString remoteId, QString companyGuid, QString message,
                                                            bool tellCloud) {
  co_await store().markFailed(remoteId, message);
  if (!tellCloud) co_return;
  try {
    // An exception here is swallowed because the failure is already recorded locally and the
    // caller's result does not depend on the cloud.
    co_await queue().markFailed(remoteId, message, companyGuid);
  } catch (const std::exception&) {
  }
}

// The row and the PC id are taken by value, so they live in this coroutine's frame while the steps
// below, which take the row by reference, are awaited. Each exit returns exactly one result shape;
// after a taken claim, passing trouble releases it and a definite refusal marks it failed on both
// sides.
QCoro::Task<WriteResult> MobileVoucherInboxService::writeRow(LocalInboxVoucher row, QString me, bool takeOver) {
  const Claim c = co_await claim(row, me, takeOver);
  if (c == Claim::notHere) co_return WriteResult::leftAlone();
  if (c == Claim::unknown) co_return WriteResult::unconfirmed();
  if (c == Claim::unavailable) co_return WriteResult::noClaimCall();
  // False from here on means onlyHere: the row is missing from the cloud, so every later release,
  // failure or posting skips the cloud call.
  const bool taken = c == Claim::taken;

  // New masters come before the resolve, which needs them to find names for what the voucher
  // refers to. A row that asks for none passes an empty set on.
  MadeMasters made;
  if (!row.payload.newMasters.empty()) {
    NewMastersOutcome m = co_await makeNewMasters(row);
    // A stop reason leaves the voucher waiting, while a refusal further down records it as failed
    // with that sentence.
    if (m.stopReason) {
      if (taken) co_await release(row);
      co_return WriteResult::deferred();
    }
    if (m.refusal) {
      co_await markBothFailed(row.remoteId, row.companyGuid, *m.refusal, taken);
      co_return WriteResult::failedOne();
    }
    made = std::move(m.made);
  }

  const ResolvedVoucher resolved = co_await resolve(row, made);
  if (!resolved.voucher) {
    // A masters fetch that failed for a passing reason: the voucher waits for the next run.
    if (resolved.passing) {
      if (taken) co_await release(row);
      co_return WriteResult::deferred();
    }
    const QString sentence = resolved.error.value_or(QString());
    co_await markBothFailed(row.remoteId, row.companyGuid, sentence, taken);
    co_return WriteResult::failedOne();
  }
  // Asked again even if makeNewMasters has already done so, since time has passed and rows without
  // new masters have not been checked at all. The name checked is the one the voucher will be
  // posted under.
  auto asked = checkTallyCompany(row, resolved.voucher->companyName);
  const WriteTargetCheck target = co_await std::move(asked);
  if (target.verdict == WriteTargetCheck::Verdict::unknown) {
    if (taken) co_await release(row);
    co_return WriteResult::deferred();
  }
  if (target.verdict == WriteTargetCheck::Verdict::other) {
    co_await markBothFailed(row.remoteId, row.companyGuid, target.reason, taken);
    co_return WriteResult::failedOne();
  }
  for (const QString& line : debugDumpBeforePost(row, *resolved.voucher)) vlog::print(line);

  TallyWriteResult verdict;
  // The error is carried out of the handler as text because C++ does not allow co_await inside a
  // catch block, and recording the failure needs one.
  std::optional<QString> postError;
  try {
    if (accountingOnly(row))
      verdict = co_await deps_.voucherWriter->postVoucher(accountingVoucher(*resolved.voucher));
    else
      verdict = co_await deps_.voucherWriter->postSalesVoucher(*resolved.voucher);
  } catch (const std::exception& e) {
    postError = errorText(e);
  }
  // An exception from the writer is recorded as failed whatever its text says; isTransientReason
  // is applied only to a verdict that the writer returned.
  if (postError) {
    const QString message = QStringLiteral("Post failed: ") + *postError;
    co_await markBothFailed(row.remoteId, row.companyGuid, message, taken);
    co_return WriteResult::failedOne();
  }
  if (!verdict.success) {
    // The technical detail is preferred to the user message, and the text chosen serves both for
    // the transient test and as the stored reason.
    const QString reason = verdict.technicalDetail.value_or(
        verdict.userMessage.value_or(QStringLiteral("Tally rejected the voucher")));
    if (isTransientReason(reason)) {
      if (taken) co_await release(row);
      co_return WriteResult::deferred();
    }
    co_await markBothFailed(row.remoteId, row.companyGuid, reason, taken);
    co_return WriteResult::failedOne();
  }
  const QString id = verdict.tallyVoucherId.value_or(QString());
  // The local success is written before the cloud is told. If markPosted then fails, the row still
  // says success here and a later fetchNew can report it; the voucher counts as written either
  // way.
  co_await store().markSuccess(row.remoteId, id);
  if (taken) {
    try {
      co_await queue().markPosted(row.remoteId, row.companyGuid, verdict.tallyVoucherId);
    } catch (const std::exception& e) {
      vlog::print(QStringLiteral("[inbox] posted %1; cloud not told: %2").arg(row.remoteId, errorText(e)));
    }
  }
  co_return WriteResult::written();
}

// Shared by writeRow and createMastersNow. It finds the company's name, makes sure that Tally has
// that very company open, and only then lets the step create anything, so that masters do not land
// in a company of the same name.
QCoro::Task<NewMastersOutcome> MobileVoucherInboxService::makeNewMasters(const LocalInboxVoucher& row) {
  QString name;
  try {
    const VoucherMasters m = co_await mastersFor(row.companyGuid);
    const auto it = m.company.is_object() ? m.company.find("company_name") : m.company.end();
    if (it != m.company.end() && it->is_string()) name = json::toQString(it->get<std::string>());
  } catch (const std::exception&) {
    name.clear();
  }
  if (name.trimmed().isEmpty()) {
    NewMastersOutcome out;
    out.refusal = QStringLiteral("Company not found on the server. Run a sync.");
    co_return out;
  }
  auto asked = checkTallyCompany(row, name);
  const WriteTargetCheck target = co_await std::move(asked);
  if (target.verdict != WriteTargetCheck::Verdict::same) {
    NewMastersOutcome out;
    (target.verdict == WriteTargetCheck::Verdict::unknown ? out.stopReason : out.refusal) = target.reason;
    co_return out;
  }
  co_return co_await newMasters_->run(name, row.payload.newMasters, row.remoteId);
}

// Tally writes into whichever open company bears the name: a same-named company of another GUID is not
// this voucher's, nor is a name the cloud was told by a member since.
QCoro::Task<WriteTargetCheck> MobileVoucherInboxService::checkTallyCompany(const LocalInboxVoucher& row,
                                                                         const QString& companyName) {
  // A check that throws is turned into the unknown verdict, which callers treat as a reason to
  // wait and not as a refusal. The reason is logged here for both verdicts other than same, so
  // callers need not log it.
  WriteTargetCheck check;
  try {
    auto asked = deps_.tallyCompanies->checkWriteTarget(TargetCompany{row.companyGuid, companyName});
    check = co_await std::move(asked);
  } catch (const std::exception& e) {
    check.verdict = WriteTargetCheck::Verdict::unknown;
    check.reason = errorText(e);
  }
  if (check.verdict != WriteTargetCheck::Verdict::same)
    vlog::print(QStringLiteral("[inbox] %1 not written: %2").arg(row.remoteId, check.reason));
  co_return check;
}

QCoro::Task<NewMastersOutcome> MobileVoucherInboxService::createMastersNow(QString remoteId) {
  const std::vector<LocalInboxVoucher> rows = co_await store().listAll();
  const LocalInboxVoucher* found = nullptr;
  for (const auto& r : rows)
    if (r.remoteId == remoteId) found = &r;
  // An unknown id and a voucher that asks for no masters both return an empty outcome, without
  // asking Tally.
  if (!found || found->payload.newMasters.empty()) co_return NewMastersOutcome{};
  const LocalInboxVoucher row = *found;
  co_return co_await makeNewMasters(row);
}

// Gives one entry per voucher and master, so two vouchers asking for the same master yield two
// entries. The states are read once for all rows and looked up by remote id and then by ref.
QCoro::Task<std::vector<InboxNewMaster>> MobileVoucherInboxService::listNewMasters(QString companyGuid,
                                                                                   std::optional<QString> thisPc) {
  const NewMasterStates states = co_await store().newMasterStates();
  const auto pairs = co_await withStates(companyGuid, thisPc);
  std::vector<InboxNewMaster> out;
  for (const auto& [row, st] : pairs) {
    // Vouchers already posted from this PC stay in the list beside the writable ones, so the fate
    // of their masters can still be seen.
    if (!st.writable && !st.postedHere) continue;
    const QHash<QString, NewMasterState> mine = states.value(row.remoteId);
    for (const auto& master : row.payload.newMasters) {
      const auto it = mine.constFind(master.ref);
      // No recorded state is passed on as an empty optional, which keeps a master not yet tried
      // apart from one with an outcome.
      out.push_back(InboxNewMaster{row, master, it == mine.constEnd() ? std::nullopt : std::optional(*it)});
    }
  }
  co_return out;
}

}  // namespace voucher_inbox
