// The wizard and the voucher prompt as one: opening the prompt over the wizard with the company, the
// resolver and the ways to queue; queueing what the prompt sends; and taking an understood entry over by
// hand, every field filled from the reading.
#include "screens/mobile/mobile_add_voucher_wizard_screen.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/json.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "models/account_model.h"
#include "models/user.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "services/voucher_draft/voucher_prompt_opening.h"
#include "services/voucher_understanding/voucher_understand_client.h"
#include "services/voucher_understanding/voucher_understanding.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QTimeZone>
#include <cmath>

namespace vd = voucher_draft;

namespace {

const QString kPromptPrefix = QStringLiteral("[VOUCHER_WIZARD] ");
const QString kCheckCompany = QStringLiteral("Check the company and complete every entry.");
const QString kSeveralBills =
    QStringLiteral("This entry has several bill references. Return to the prompt to keep every reference.");

// Reads a scalar as text: a string as it is, a number or boolean as its JSON form, so 12.5 gives
// "12.5" and true gives "true". A missing key, null, an array or an object gives none. An empty
// string is still a value, so callers' fallbacks do not run for it.
std::optional<QString> textOf(const Json& map, const char* key) {
  if (!map.is_object() || !map.contains(key)) return std::nullopt;
  // Indexing a const Json needs the key to exist, which is why contains is asked first.
  const Json& v = map[key];
  if (v.is_string()) return json::toQString(v);
  if (v.is_number() || v.is_boolean()) return QString::fromStdString(v.dump());
  return std::nullopt;
}

// A value written as text and read as a floating-point number; none when it does not read or is not finite.
std::optional<double> numberOf(const Json& map, const char* key) {
  const std::optional<QString> t = textOf(map, key);
  if (!t) return std::nullopt;
  bool ok = false;
  // The whole text must be a number in C notation: " 12.50 " gives 12.5, while "1,200" gives none
  // because of the comma.
  const double v = t->trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// True only for a JSON boolean true; the string "true" or the number 1 counts as false.
bool flag(const Json& map, const char* key) {
  return map.is_object() && map.contains(key) && map[key].is_boolean() && map[key].get<bool>();
}

std::optional<QString> guidOf(const std::optional<Json>& entity) {
  if (!entity) return std::nullopt;
  return textOf(*entity, "guid");
}

}  // namespace

void MobileAddVoucherWizardScreenState::sayIt() { launchAndLog(openPrompt(), kPromptPrefix); }

// Packs all the prompt needs from the wizard. It gives a null pointer without a company or a
// resolver, and openPrompt then ends quietly.
VoucherPromptOpeningPtr MobileAddVoucherWizardScreenState::promptOpening() {
  const std::optional<QString> companyGuid = companyGuid_;
  const std::shared_ptr<const VoucherPromptMasterResolver> resolver = resolver_;
  if (!companyGuid || companyGuid->isEmpty() || !resolver) return {};
  // The user and company are copied as they are now, so that sending can later tell whether either
  // has changed under the open prompt.
  const std::optional<std::int64_t> userAtOpen = user_ ? std::optional<std::int64_t>(user_->userId) : std::nullopt;

  auto opening = std::make_shared<VoucherPromptOpening>();
  opening->companyGuid = *companyGuid;
  opening->companyName = companyName_.value_or(QString());
  opening->client = std::make_shared<const VoucherUnderstandClient>(services_->understandRoute());
  opening->resolver = resolver;
  // The callbacks hold a QPointer, not this, because the prompt may call them after the wizard is
  // destroyed; the pointer is then null.
  QPointer<MobileAddVoucherWizardScreenState> wizard(this);
  // Without a logged-in user the two queueing callbacks stay unset; continuing by hand is still
  // offered.
  if (userAtOpen) {
    const QString guidAtOpen = *companyGuid;
    opening->onSendEntries = [wizard, userAtOpen, guidAtOpen](std::vector<VoucherUnderstanding> readings) {
      return sendPromptEntries(wizard, userAtOpen, guidAtOpen, std::move(readings));
    };
    // A single post is a batch of one, so both ways to queue go through the same checks.
    opening->onPost = [wizard, userAtOpen, guidAtOpen](VoucherUnderstanding reading) {
      return sendPromptEntries(wizard, userAtOpen, guidAtOpen, {std::move(reading)});
    };
  }
  // Shares ownership of the services, so ids can be made even when the wizard has gone.
  opening->makeRemoteId = [services = services_] { return services->newRemoteId(); };
  opening->onContinueManually = [wizard](const VoucherUnderstanding& reading, const QString& text) {
    if (wizard) wizard->continuePromptManually(reading, text);
  };
  opening->openPendingList = [] { Navigator::instance().open(ScreenIds::pendingVouchers); };
  return opening;
}

QCoro::Task<void> MobileAddVoucherWizardScreenState::openPrompt() {
  VoucherPromptOpeningPtr opening = promptOpening();
  if (!opening) co_return;
  auto prompt = Navigator::instance().push(ScreenIds::mobileVoucherPrompt,
                                           {{QStringLiteral("opening"), QVariant::fromValue(std::move(opening))}});
  co_await std::move(prompt);
}

// Checks and queues the prompt's readings. The parameters are taken by value because the coroutine
// outlives the call that started it. A refusal is thrown as FormatError and reaches whoever awaits
// the task.
QCoro::Task<PromptQueueAcknowledgement> MobileAddVoucherWizardScreenState::sendPromptEntries(
    QPointer<MobileAddVoucherWizardScreenState> wizard, std::optional<std::int64_t> userAtOpen, QString guidAtOpen,
    std::vector<VoucherUnderstanding> readings) {
  if (!wizard) throw FormatError(kCheckCompany);
  const MobileVoucherWizardServicesPtr services = wizard->services_;  // kept for the awaits
  auto membershipJob = services->membership();
  const std::optional<AccountMembership> membership = co_await std::move(membershipJob);
  if (!membership || !membership->canSyncData())
    throw FormatError(services->restrictionMessage(QStringLiteral("queue vouchers")));
  // The wizard may have closed, or its user or company changed, during the await, so all of it is
  // checked again before anything is queued for the company the prompt was opened with.
  if (!wizard || !wizard->isShown() || !userAtOpen || !wizard->user_ || wizard->user_->userId != *userAtOpen ||
      wizard->companyGuid_ != guidAtOpen)
    throw FormatError(kCheckCompany);
  std::vector<QueueApi::PromptDraft> drafts;
  for (const VoucherUnderstanding& r : readings) {
    const std::optional<QString> company = textOf(r.data(), "companyGuid");
    const std::optional<Json> payload = r.payload();
    const Json& d = r.data();
    // One unfit reading refuses the whole batch: drafts are only collected in this loop and queued
    // after it, so no part of the batch is sent. A reading without a company also fails here,
    // since none differs from any guid.
    if (!r.postable() || company != guidAtOpen || !payload || !d.contains("remoteIdUsed") || !d["remoteIdUsed"].is_string())
      throw FormatError(kCheckCompany);
    drafts.push_back({json::toQString(d["remoteIdUsed"]), *payload});
  }
  auto job = services->enqueuePromptBatch(guidAtOpen, std::move(drafts));
  co_return co_await std::move(job);
}

// Rewrites the wizard's draft from a reading. The order matters: the date comes before the party,
// the header ledgers before the item lines, and the figures are checked once everything is filled.
// A reading for another company is turned away before the draft is touched.
void MobileAddVoucherWizardScreenState::continuePromptManually(const VoucherUnderstanding& u, const QString& text) {
  const Json& data = u.data();
  if (textOf(data, "companyGuid") != companyGuid_) {
    MessageHelper::showError(this, QStringLiteral("Choose the company again."));
    return;
  }
  std::optional<vd::VoucherTypeRow> type;
  if (const auto guid = guidOf(u.entity("voucherType")))
    for (const auto& t : draft_.voucherTypes)
      if (t.voucherTypeGuid == *guid) {
        // Copies the row out of the draft's own list. Without a match the type stays empty and the
        // kind from the reading is used below.
        type = t;
        break;
      }
  if (Navigator::instance().currentId() == ScreenIds::mobileVoucherPrompt) Navigator::instance().pop();

  vd::VoucherDraft& d = draft_;
  continuedFromPrompt_ = true;
  d.step = 0;
  d.flaggedFields.clear();
  promptLine_ = text.trimmed();
  // Sets or clears the issue, so one left from an earlier reading does not linger. Later steps may
  // replace the text, and the last one set is what the user sees.
  d.promptIssue = flag(data, "needsBatch")
                      ? std::optional<QString>(QStringLiteral("This stock needs batch details. Enter this voucher in "
                                                              "Tally; Velmora cannot send its batches yet."))
                      : std::nullopt;

  // Header.
  d.voucherType = type;
  // A matched type decides the primary kind, then the reading's kind; with neither, the draft
  // keeps the kind it had.
  if (type)
    d.voucherPrimary = type->primaryType;
  else if (const auto kind = u.kind())
    d.voucherPrimary = *kind;
  // Only the day changes; the time and zone stay. "2025-04-01T10:30:00" is cut to "2025-04-01",
  // and text that is no valid date leaves the old date standing. This must come before the party
  // is applied, which uses the date.
  if (const auto iso = u.dateIso())
    if (const QDate day = QDate::fromString(iso->left(10), Qt::ISODate); day.isValid())
      voucherDate_ = QDateTime(day, voucherDate_.time(), voucherDate_.timeZone());
  const std::optional<Json> number = u.entity("voucherNumber");
  d.voucherNumber = number ? textOf(*number, "number").value_or(QString()) : QString();
  reference_ = textOf(data, "reference").value_or(QString());
  const std::optional<Json> payload = u.payload();
  // The payload's narration wins over the reading's detail, even when it is an empty string.
  std::optional<QString> narration = payload ? textOf(*payload, "narration") : std::nullopt;
  if (!narration) narration = u.detail(QStringLiteral("narration"), QStringLiteral("text"));
  narration_ = narration.value_or(QString());

  // Party.
  d.partyLedger.reset();
  // The party fields are emptied first, since each is filled below only if the reading has it and
  // an old party's values would otherwise remain.
  d.buyerName.clear();
  d.buyerAddress.clear();
  d.consigneeName.clear();
  d.consigneeAddress.clear();
  d.consigneeGstin.clear();
  d.billName.clear();
  d.billNameEdited = false;
  d.billType = QStringLiteral("On Account");
  d.placeOfSupply.reset();
  const std::optional<QString> partyGuid = guidOf(u.party());
  if (const auto ledger = vd::ledgerByGuid(d, partyGuid)) vd::applyPartyLedger(d, *ledger, voucherDate_.date());
  // The reading's billing name and address go in after the party ledger, so they win over what
  // applying the ledger filled in.
  if (const auto name = u.detail(QStringLiteral("billTo"), QStringLiteral("name"))) d.buyerName = *name;
  if (const auto address = u.detail(QStringLiteral("billTo"), QStringLiteral("address"))) d.buyerAddress = *address;
  std::vector<Json> bills = u.billAllocations();
  // Without general bill allocations, the bills listed for the party's ledger are used, which
  // needs the party to have been matched above.
  if (bills.empty() && d.partyLedger) bills = u.manualBillsForLedger(d.partyLedger->ledgerGuid);
  // The form has room for one bill reference. One is copied, several raise an issue and leave "On
  // Account", and with none the reading's own billType is used if it is a string.
  if (bills.size() == 1) {
    d.billType = textOf(bills.front(), "bill_type").value_or(QStringLiteral("On Account"));
    d.billName = textOf(bills.front(), "name").value_or(QString());
    d.billNameEdited = true;
  } else if (bills.size() > 1) {
    d.promptIssue = kSeveralBills;
  } else if (data.contains("billType") && data["billType"].is_string()) {
    d.billType = json::toQString(data["billType"]);
    d.billName = textOf(data, "billName").value_or(QString());
    d.billNameEdited = true;
  }
  // The billing detail's place comes first, then the payload's; with neither, whatever applying
  // the party left stays.
  if (const auto place = u.detail(QStringLiteral("billTo"), QStringLiteral("placeOfSupply")))
    d.placeOfSupply = *place;
  else if (const auto pos = payload ? textOf(*payload, "place_of_supply") : std::nullopt)
    d.placeOfSupply = *pos;

  // Ledgers.
  const auto ledgerOf = [&](const std::optional<Json>& entity) { return vd::ledgerByGuid(d, guidOf(entity)); };
  // Ledgers the reading lacks or the draft cannot match become empty, replacing old choices. This
  // runs before promptItemLines, which may put a value-only line's own ledger in place of the
  // sales ledger.
  d.salesLedger = ledgerOf(u.entity("goodsLedger"));
  d.roundOffLedger = ledgerOf(u.entity("roundOffLedger"));
  d.cgstLedger = ledgerOf(u.manualTaxLedger(QStringLiteral("CGST")));
  d.sgstLedger = ledgerOf(u.manualTaxLedger(QStringLiteral("SGST")));
  d.igstLedger = ledgerOf(u.manualTaxLedger(QStringLiteral("IGST")));

  promptItemLines(u);

  promptLedgerLines(u);
  // Keeps one id per entry, in the same order. The counter runs on, so the new rows do not reuse
  // ids handed out before.
  entryIds_.clear();
  for (qsizetype i = 0; i < d.entries.size(); ++i) entryIds_.append(nextEntryId_++);

  // Refreshes before the check, which reads figures_ for the newly filled draft; the second
  // refresh below comes after the issue has been settled.
  refresh();
  if (vd::isInventoryMode(d)) {
    const vd::DraftFigures& f = figures_;
    // Amounts are compared as text with two decimals, so 1234.5 goes in as "1234.50".
    const auto two = [](double v) { return QString::number(v, 'f', 2); };
    const std::map<QString, QString> typed{{QStringLiteral("taxable"), two(f.taxableTotal)},
                                           {QStringLiteral("cgst"), two(f.cgstTotal)},
                                           {QStringLiteral("sgst"), two(f.sgstTotal)},
                                           {QStringLiteral("igst"), two(f.igstTotal)},
                                           {QStringLiteral("gross"), two(f.roundedTotal)}};
    // An issue found earlier is kept rather than replaced by this one.
    if (!u.manualInvoiceAmountsMatch(typed) && !d.promptIssue)
      d.promptIssue = QStringLiteral("The full form would change the checked GST or bill total. Return to prompt "
                                     "entry to keep the checked figures.");
  }
  refresh();
  // An issue does not undo the takeover: the fields stay filled and only the message differs.
  if (!d.promptIssue)
    MessageHelper::showInfo(this, QStringLiteral(
                                      "Your line and the details Velmora read are here. Complete the remaining fields."));
  else
    MessageHelper::showError(this, *d.promptIssue);
}

// The draft's stock and value-only lines from the reading (a single value-only line is the amount alone).
void MobileAddVoucherWizardScreenState::promptItemLines(const VoucherUnderstanding& u) {
  vd::VoucherDraft& d = draft_;
  d.items.clear();
  d.charges.clear();
  d.amountOnly = false;
  d.directAmount = 0;
  d.directAmountText.clear();
  d.directGstRate = 0;
  d.directRateChosen = true;
  const std::optional<Json> quote = u.quote();
  // Rounding off stays on unless the reading's quote says otherwise with a boolean.
  d.applyRoundOff = quote && quote->contains("roundOff") && (*quote)["roundOff"].is_boolean()
                        ? (*quote)["roundOff"].get<bool>()
                        : true;
  const std::vector<Json> items = u.items();
  const std::vector<Json> quoteLines = u.quoteLines();
  int valueOnly = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const Json& it = items[i];
    // Value-only lines are counted, not added as stock; the count decides below what becomes of
    // them.
    if (flag(it, "account") || flag(it, "amountOnly")) {
      ++valueOnly;
      continue;
    }
    vd::ItemLine line;
    line.fromPrompt = true;
    if (it.contains("item") && it["item"].is_object())
      if (const auto guid = textOf(it["item"], "guid"))
        for (const auto& s : d.stockItems)
          if (s.stockItemGuid == *guid) {
            line.stockItemGuid = s.stockItemGuid;
            line.name = s.name;
            line.unit = s.baseUnits;
            line.hsn = s.hsn;
            break;
          }
    if (it.contains("godown") && it["godown"].is_object()) line.godownGuid = textOf(it["godown"], "guid");
    line.quantity = numberOf(it, "quantity").value_or(0);
    // Quote lines pair with items by position, and i also counts the skipped value-only items. A
    // missing quote line becomes an empty object, so its lookups give none.
    const Json quoteLine = i < quoteLines.size() ? quoteLines[i] : Json::object();
    // The quote's net rate comes first. The stated rate is taken only when its basis is
    // "exclusive"; on another basis it is not copied.
    if (const auto net = numberOf(quoteLine, "netRate"))
      line.rate = *net;
    else if (textOf(it, "basis") == QStringLiteral("exclusive"))
      line.rate = numberOf(it, "rate").value_or(0);
    const Json gst = u.manualQuantityForItem(qint64(i));
    const auto c = numberOf(gst, "cgstRate"), s = numberOf(gst, "sgstRate"), g = numberOf(gst, "igstRate");
    line.cgstRate = c.value_or(0);
    line.sgstRate = s.value_or(0);
    line.igstRate = g.value_or(0);
    // Known means all three rates were given, and zero counts as given: 9, 9 and 0 are known,
    // while 9 and 9 without an IGST rate show 0 for it but stay unknown.
    line.gstKnown = c && s && g;
    d.items.append(line);
  }
  if (items.size() == 1 && valueOnly == 1) {
    const Json& it = items.front();
    if (it.contains("ledger") && it["ledger"].is_object())
      if (const auto l = vd::ledgerByGuid(d, textOf(it["ledger"], "guid"))) d.salesLedger = l;
    const Json totals = u.totals();
    // The amount comes from the totals, not the line. A taxable of "1500.00" gives directAmount
    // 1500 and keeps "1500.00" as the field's text.
    if (const auto taxable = numberOf(totals, "taxable")) {
      d.amountOnly = true;
      d.directAmount = *taxable;
      d.directAmountText = textOf(totals, "taxable").value_or(QString());
      const auto rate = numberOf(it, "gstRate");
      d.directGstRate = rate.value_or(0);
      // A rate of 0 in the reading counts as chosen; a missing rate also shows 0 but leaves the
      // choice open.
      d.directRateChosen = rate.has_value();
    }
  } else if (valueOnly > 0) {
    d.promptIssue = QStringLiteral("This entry mixes stock and value-only lines. Return to the prompt to keep every line.");
  }
}

// The draft's ledger lines from the reading's review lines (else its ledger lines), each with its one bill.
void MobileAddVoucherWizardScreenState::promptLedgerLines(const VoucherUnderstanding& u) {
  vd::VoucherDraft& d = draft_;
  d.entries.clear();
  // Review lines are preferred; the plain ledger lines serve only when there are none.
  std::vector<Json> sources = u.reviewLines();
  if (sources.empty())
    for (const auto& l : u.ledgerLines()) sources.push_back(l.line);
  for (const Json& line : sources) {
    const std::optional<QString> side = textOf(line, "side");
    // A line whose side is not exactly "debit" or "credit" is left out, since an entry has to be
    // on one side.
    if (side != QStringLiteral("debit") && side != QStringLiteral("credit")) continue;
    vd::EntryModel e = vd::EntryModel::onSide(*side == QLatin1String("debit"));
    std::optional<vd::LedgerRow> ledger;
    // When the ledgerGuid key is present it alone decides; the nested ledger object is read only
    // without it.
    if (line.contains("ledgerGuid"))
      ledger = vd::ledgerByGuid(d, textOf(line, "ledgerGuid"));
    else if (line.contains("ledger") && line["ledger"].is_object())
      ledger = vd::ledgerByGuid(d, textOf(line["ledger"], "guid"));
    if (ledger) e.ledgerGuid = ledger->ledgerGuid;
    // The amount keeps its written form, so "1500.00" stays so, but text that does not read as a
    // number leaves the field empty.
    e.amountText = numberOf(line, "amount") ? textOf(line, "amount").value_or(QString()) : QString();
    // Bills are asked for by ledger and side, so a debit line asks only for its ledger's debit
    // bills.
    const std::vector<Json> lineBills =
        u.manualBillsForLedger(e.ledgerGuid, std::optional<bool>(e.isDebit));
    e.billType = QStringLiteral("On Account");
    if (lineBills.size() == 1) {
      e.billType = textOf(lineBills.front(), "bill_type").value_or(QStringLiteral("On Account"));
      e.billName = textOf(lineBills.front(), "name").value_or(QString());
    } else if (lineBills.size() > 1) {
      d.promptIssue = kSeveralBills;
    }
    d.entries.append(e);
  }
  // With no usable line the form still starts with one blank debit and one blank credit entry.
  if (d.entries.isEmpty()) d.entries = {vd::EntryModel::onSide(true), vd::EntryModel::onSide(false)};
}
