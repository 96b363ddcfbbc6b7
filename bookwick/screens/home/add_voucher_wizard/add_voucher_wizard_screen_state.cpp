/*
 * Loads the selected company's masters into the wizard's voucher draft, fills in starting choices,
 * takes typed edits and decides which ledgers may stand in which place. A load runs in two halves:
 * fetch() leaves what it read in the read members, and acceptReply() then hands it to
 * applyLoaded(), which writes the draft. Nearly everything else works on that one draft. Edits are
 * announced through changed or textsChanged, and the row lists rebuild from those signals. The
 * services at the top forward to storage, the database and the Tally writer.
 */
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"

#include "core/clock.h"
#include "database/database_helper.h"
#include "models/voucher_masters.h"
#include "screens/home/add_voucher_wizard/wizard_classification.h"
#include "core/errors.h"
#include "services/api/user_messages.h"
#include "services/api/voucher_masters_api.h"
#include "services/tally_writer/tally_voucher_writer_service.h"
#include "utils/secure_storage.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using add_voucher_wizard::ledgerInAnyReservedGroup;

QCoro::Task<std::optional<QString>> AddVoucherWizardServices::selectedCompanyGuid() {
  return SecureStorage::getSelectedCompanyGuid();
}

QCoro::Task<std::optional<Json>> AddVoucherWizardServices::localCompany(QString guid) {
  return DatabaseHelper::instance().getCompanyByGuid(std::move(guid));
}

QCoro::Task<tally_writer::TallyWriteResult> AddVoucherWizardServices::postSales(tally_writer::SalesVoucherPayload voucher) {
  tally_writer::TallyVoucherWriterService writer;
  // Awaiting here, instead of handing back the writer's task, keeps the local writer alive in this
  // coroutine's frame until the post has finished.
  co_return co_await writer.postSalesVoucher(std::move(voucher));
}

QCoro::Task<tally_writer::TallyWriteResult> AddVoucherWizardServices::postAccounting(tally_writer::VoucherPayload voucher) {
  tally_writer::TallyVoucherWriterService writer;
  co_return co_await writer.postVoucher(std::move(voucher));
}

QCoro::Task<WriteTargetCheck> AddVoucherWizardServices::checkTallyCompany(TargetCompany target) {
  const tally_writer::TallyVoucherWriterService writer;
  // Endpoint and transport come from a writer built just as the posting calls build theirs, so the
  // check asks the same Tally that would take the voucher.
  TallyCompanyPreflightService tally(writer.endpoint(), TallyCompanyPreflightService::kDefaultTimeout,
                                     writer.transport());
  co_return co_await tally.checkWriteTarget(std::move(target));
}

// The remote id is made once per wizard, and loading again does not renew it. Each list is made
// before its refresh is connected, because the model pointers start out null, and is then
// refreshed once by hand since no signal has come yet.
AddVoucherWizardScreenState::AddVoucherWizardScreenState(QObject* parent)
    : ScreenState(parent),
      date_(Clock::instance().nowUtc().toLocalTime()),
      remoteId_(tally_writer::TallyVoucherWriterService::generateRemoteId()) {
  setLogPrefix(QStringLiteral("[wizard] "));
  awaitRead();
  makeEntryCards();
  connect(this, &AddVoucherWizardScreenState::changed, this, &AddVoucherWizardScreenState::refreshEntryCards);
  refreshEntryCards();
  makeRowLists();
  connect(this, &AddVoucherWizardScreenState::changed, this, &AddVoucherWizardScreenState::refreshRowLists);
  // The typed texts tell only their own group, yet the review and its checks read them.
  connect(this, &AddVoucherWizardScreenState::textsChanged, this, &AddVoucherWizardScreenState::refreshRowLists);
  refreshRowLists();
  makeInvoiceRows();
  connect(this, &AddVoucherWizardScreenState::changed, this, &AddVoucherWizardScreenState::refreshInvoiceRows);
  refreshInvoiceRows();
  // ready() is worked out from the loading flag and the error text, so a move in either must count
  // as a change here too.
  connect(this, &ScreenState::loadingChanged, this, &AddVoucherWizardScreenState::changed);
  connect(this, &ScreenState::errorTextChanged, this, &AddVoucherWizardScreenState::changed);
  // The groups do not include textsChanged, which is why code that alters a typed text emits that
  // signal itself.
  groups_.follow(this, &AddVoucherWizardScreenState::changed);
}

AddVoucherWizardScreenState::~AddVoucherWizardScreenState() = default;

void AddVoucherWizardScreenState::start() {
  setShown(true);
  launchAndLog(loadMasters(), QStringLiteral("[wizard] "));
}

void AddVoucherWizardScreenState::retry() { launchAndLog(loadMasters(), QStringLiteral("[wizard] ")); }

QCoro::Task<void> AddVoucherWizardScreenState::loadMasters() { co_await reload(); }

// The result travels through members, not the returned Json, which stays empty. The wizard may be
// destroyed during an await, so after the first one members are reached only through the guarded
// pointer.
QCoro::Task<Json> AddVoucherWizardScreenState::fetch() {
  QPointer<AddVoucherWizardScreenState> self(this);
  const AddVoucherWizardServicesPtr services = services_;  // kept for the awaits: new services may replace it
  // An empty sentence lets the catch block tell a refusal, which has set its own wording, from any
  // other failure.
  readFailure_.clear();
  const auto refuse = [&](const QString& sentence) {
    if (self) self->readFailure_ = sentence;
    throw FormatError(sentence);
  };
  try {
    auto guidJob = services->selectedCompanyGuid();
    const std::optional<QString> guid = co_await std::move(guidJob);
    if (!guid || guid->isEmpty()) refuse(QStringLiteral("No company selected. Please pick a company in Settings first."));
    const VoucherMastersApi masters(services->rpc());
    auto mastersJob = masters.fetch(*guid);
    VoucherMasters read = co_await std::move(mastersJob);
    if (!read.company.is_object() || read.company.empty())
      refuse(QStringLiteral("Selected company not found on server. Please re-sync."));
    auto localJob = services->localCompany(*guid);
    std::optional<Json> localRow = co_await std::move(localJob);
    // Written only once all the reads have succeeded, so a failed load leaves no mix of new
    // masters and an old guid.
    if (self) {
      self->readGuid_ = *guid;
      self->readMasters_ = std::make_shared<const VoucherMasters>(std::move(read));
      self->readLocal_ = std::move(localRow);
    }
  } catch (...) {
    // A refusal's sentence stands; other exceptions are turned into one here, for failureText() to
    // return after the rethrow.
    if (self && self->readFailure_.isEmpty())
      self->readFailure_ = UserMessages::friendly(std::current_exception(), QStringLiteral("load this"));
    throw;
  }
  co_return Json();
}

bool AddVoucherWizardScreenState::acceptReply(const Json&) {
  if (!readMasters_) throw FormatError(QStringLiteral("The masters were not read."));
  companyGuid_ = readGuid_;
  // The move empties the member, so a second reply without a new read is refused above, while the
  // local pointer keeps the masters alive during the mapping.
  const std::shared_ptr<const VoucherMasters> masters = std::move(readMasters_);
  applyLoaded(*masters, readLocal_);
  readLocal_.reset();
  return true;
}

// Also runs on a repeated load: the ledgers and the place of supply are filled only where still
// empty, so earlier picks are kept.
void AddVoucherWizardScreenState::applyLoaded(const VoucherMasters& masters, const std::optional<Json>& localRow) {
  voucher_draft::MappedMasters m = voucher_draft::mapMasters(masters);
  // The shared mapping reads addresses line by line; the desktop joins a stored list of lines into one.
  {
    // Counts mapped ledgers while the loop walks the raw rows. With raw names "A", "" and "B", the
    // second row is skipped without counting, so B's address lands at index 1. This relies on
    // mapMasters leaving out the same rows and keeping their order; otherwise addresses would go
    // to the wrong ledgers.
    qsizetype i = 0;
    for (const auto& r : masters.ledgers) {
      const auto nameIt = r.find("name");
      const bool named = nameIt != r.end() && (nameIt->is_number() || nameIt->is_boolean() ||
                                               (nameIt->is_string() && !nameIt->get<std::string>().empty()));
      if (!named) continue;
      if (i >= m.ledgers.size()) break;
      const auto it = r.find("mailing_address");
      m.ledgers[i].mailingAddress = add_voucher_wizard::cleanAddressString(
          it != r.end() && it->is_string() ? std::optional<QString>(QString::fromStdString(it->get<std::string>()))
                                           : m.ledgers[i].mailingAddress);
      ++i;
    }
  }
  companyName_ = m.companyName;
  companyGstin_ = add_voucher_wizard::companyGstinFrom(masters.company, localRow);
  // A GSTIN already typed is kept; only an empty or blank text takes the loaded one.
  if (companyGstin_ && companyGstinText_.trimmed().isEmpty()) {
    companyGstinText_ = *companyGstin_;
    Q_EMIT textsChanged();
  }
  draft_.companyState = m.companyState;
  draft_.booksBegin = m.booksBegin;
  if (!draft_.booksBegin && localRow) draft_.booksBegin = voucher_draft::booksBeginOf(*localRow);
  // The lists must be in the draft before the choices below, since categories() and the ledger
  // finders read them from there.
  draft_.voucherTypes = std::move(m.voucherTypes);
  draft_.ledgers = std::move(m.ledgers);
  draft_.stockItems = std::move(m.stockItems);
  draft_.godowns = std::move(m.godowns);

  const QStringList cats = categories();
  // Sales wins when it is offered or when there are no categories at all; with only Payment and
  // Receipt, the first in the list is taken.
  draft_.voucherPrimary = (cats.isEmpty() || cats.contains(QStringLiteral("Sales"))) ? QStringLiteral("Sales")
                                                                                      : cats.first();
  // This emits changed before the ledger defaults below are set; those reach the views with the
  // changed that statusSettled() emits once the load counts as done.
  selectFirstVoucherTypeFor(draft_.voucherPrimary);
  if (!draft_.salesLedger) draft_.salesLedger = onlyLedgerUnder(QStringLiteral("Sales Accounts"));
  if (!draft_.cgstLedger) draft_.cgstLedger = ledgerByNameHint({QStringLiteral("CGST")});
  if (!draft_.sgstLedger) draft_.sgstLedger = ledgerByNameHint({QStringLiteral("SGST")});
  if (!draft_.igstLedger) draft_.igstLedger = ledgerByNameHint({QStringLiteral("IGST")});
  if (!draft_.roundOffLedger)
    draft_.roundOffLedger = ledgerByNameHint({QStringLiteral("Round Off"), QStringLiteral("Round-off")});
  if (!draft_.placeOfSupply) draft_.placeOfSupply = draft_.companyState;
}

// Flags are rechecked after the edit, so they are judged on the new values. The last signal is
// unconditional because inputsChanged() emits only when a flag drops.
void AddVoucherWizardScreenState::editDraft(const std::function<void(Draft&)>& change) {
  change(draft_);
  inputsChanged();
  Q_EMIT changed();
}

void AddVoucherWizardScreenState::inputsChanged() {
  if (draft_.flaggedFields.isEmpty() || !ready()) return;
  const auto issue = issueFor(draft_.step);
  // Flags can only shrink here. If "a" and "b" are flagged and the step now lacks "b" and "c",
  // only "b" stays; "c" is not added. With no issue left, all flags drop.
  QStringList kept;
  if (issue)
    for (const QString& key : draft_.flaggedFields)
      if (issue->fieldKeys.contains(key)) kept.append(key);
  if (kept == draft_.flaggedFields) return;
  draft_.flaggedFields = kept;
  Q_EMIT changed();
}

// The voucher number lives in the draft, unlike the other typed texts below, so its flags are
// rechecked as well. Setting the same text again emits nothing.
void AddVoucherWizardScreenState::setVoucherNoText(const QString& text) {
  if (draft_.voucherNumber == text) return;
  draft_.voucherNumber = text;
  Q_EMIT textsChanged();
  inputsChanged();
}

void AddVoucherWizardScreenState::setNarrationText(const QString& text) {
  if (narration_ == text) return;
  narration_ = text;
  Q_EMIT textsChanged();
}

void AddVoucherWizardScreenState::setReferenceText(const QString& text) {
  if (reference_ == text) return;
  reference_ = text;
  Q_EMIT textsChanged();
}

void AddVoucherWizardScreenState::setCompanyGstinText(const QString& text) {
  if (companyGstinText_ == text) return;
  companyGstinText_ = text;
  Q_EMIT textsChanged();
}

QStringList AddVoucherWizardScreenState::categories() const { return voucher_draft::categories(draft_.voucherTypes); }

void AddVoucherWizardScreenState::selectFirstVoucherTypeFor(const QString& category) {
  draft_.voucherType = voucher_draft::bestVoucherTypeFor(draft_.voucherTypes, category);
  Q_EMIT changed();
}

std::optional<voucher_draft::LedgerRow> AddVoucherWizardScreenState::ledgerByNameHint(const QStringList& hints) const {
  return voucher_draft::ledgerByNameHint(draft_.ledgers, hints);
}

std::optional<voucher_draft::LedgerRow> AddVoucherWizardScreenState::onlyLedgerUnder(const QString& group) const {
  return add_voucher_wizard::onlyLedgerUnder(draft_.ledgers, group);
}

namespace {
const QStringList kCashOrBank = {"Cash-in-Hand", "Bank Accounts", "Bank OCC A/c", "Bank OD A/c"};
}

bool AddVoucherWizardScreenState::isCashOrBankLedger(const LedgerRow& ledger) const {
  return ledgerInAnyReservedGroup(ledger, kCashOrBank);
}

bool AddVoucherWizardScreenState::isDutiesAndTaxesLedger(const LedgerRow& ledger) const {
  return ledgerInAnyReservedGroup(ledger, {QStringLiteral("Duties & Taxes")});
}

// Cash and bank ledgers count as parties too, so an invoice can be made out directly to one.
bool AddVoucherWizardScreenState::isInvoicePartyLedger(const LedgerRow& ledger) const {
  static const QStringList groups =
      QStringList{"Sundry Debtors", "Sundry Creditors", "Branch / Divisions", "Branch/Divisions"} + kCashOrBank;
  return ledgerInAnyReservedGroup(ledger, groups);
}

// The sales test comes first, so a sales voucher never reaches the purchase groups. A ledger under
// "Indirect Expenses" passes on a purchase that posts no stock, but is refused once stock is
// posted.
bool AddVoucherWizardScreenState::isInvoiceAccountLedger(const LedgerRow& ledger) const {
  if (voucher_draft::isSalesType(draft_)) return ledgerInAnyReservedGroup(ledger, {"Sales Accounts"});
  if (voucher_draft::invoicePostsStock(draft_)) return ledgerInAnyReservedGroup(ledger, {"Purchase Accounts"});
  return ledgerInAnyReservedGroup(ledger, {"Purchase Accounts", "Direct Expenses", "Indirect Expenses", "Fixed Assets"});
}

bool AddVoucherWizardScreenState::isGenericLedgerAllowedForEntry(const LedgerRow& ledger, bool isDebit) const {
  // Trimmed and lower-cased, so " Payment " matches "payment". With no voucher type the text is
  // empty, no rule below matches and every ledger is allowed.
  const QString p = draft_.voucherType ? draft_.voucherType->primaryType.trimmed().toLower() : QString();
  const bool cashOrBank = isCashOrBankLedger(ledger);
  if (p == QLatin1String("contra")) return cashOrBank;
  // Money leaves by the credit side: for rent paid by bank, the rent ledger is debited and the
  // bank credited. A receipt is the mirror image.
  if (p == QLatin1String("payment")) return isDebit ? !cashOrBank : cashOrBank;
  if (p == QLatin1String("receipt")) return isDebit ? cashOrBank : !cashOrBank;
  if (p == QLatin1String("journal") || p == QLatin1String("reversing journal")) return !cashOrBank;
  // A credit note takes back a sale, so sales and tax ledgers go on the debit side and the party
  // on the credit side; a debit note does the reverse for purchases.
  if (p == QLatin1String("credit note"))
    return isDebit ? ledgerInAnyReservedGroup(ledger, {"Sales Accounts", "Duties & Taxes"})
                   : ledgerInAnyReservedGroup(ledger, {"Sundry Debtors", "Sundry Creditors", "Branch / Divisions"});
  if (p == QLatin1String("debit note"))
    return isDebit ? ledgerInAnyReservedGroup(ledger, {"Sundry Creditors", "Sundry Debtors", "Branch / Divisions"})
                   : ledgerInAnyReservedGroup(ledger, {"Purchase Accounts", "Duties & Taxes"});
  return true;
}

// The entry refers to its ledger by guid, so the row is looked up in the draft's current ledgers
// on each call.
std::optional<voucher_draft::LedgerRow> AddVoucherWizardScreenState::ledgerForEntry(
    const voucher_draft::EntryModel& entry) const {
  return voucher_draft::ledgerByGuid(draft_, entry.ledgerGuid);
}

std::optional<voucher_draft::GodownRow> AddVoucherWizardScreenState::godownByGuid(
    const std::optional<QString>& guid) const {
  return voucher_draft::godownByGuid(draft_, guid);
}
