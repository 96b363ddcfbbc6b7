/*
 * Holds the vouchers of one revenue group and period, and grows the list page by page. Opening the
 * page or changing the period ends in read(false), which empties the list and loads the first
 * page; read(true) asks for the page after the newest one held. Both kinds of reply go through
 * pageRows(), which checks and converts them, and then takePage(), which stores them. The newest
 * reply supplies the totals, the continuation and the fingerprint, while the rows and the set of
 * guids build up over all pages. Request tokens and a guarded pointer keep a late period choice
 * from touching a page that has moved on.
 */
#include "final/ledger_snapshot/screen/revenue_group_ledger_screen_state.h"

#include "core/errors.h"
#include "core/log.h"
#include "core/reply_check.h"
#include "final/ledger_snapshot/screen/ledger_figures.h"
#include "kits/report/onb_fmt.h"
#include "kits/voucher_door/voucher_door.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <QScopeGuard>
#include <nlohmann/json.hpp>

namespace {

const QString kRevenueGroupLog = QStringLiteral("[REVENUE] ");
const Json& revenueGroupPart(const Json& map, const char* key) { return json::member(map, key); }

// What the entry row shows of a page row: the party (or the voucher type) as its counter-ledger.
RevenueLedgerEntryRow entryOf(const Json& row, const char* amountKey) {
  const Json& d = revenueGroupPart(row, "voucher_details");
  const Json details = d.is_object() ? d : Json::object();
  const Json* party = json::present(details, "party_ledger_name");
  const Json* type = json::present(details, "voucher_type");
  const Json* number = json::present(details, "voucher_number");
  const QString typeText = type ? json::valueText(*type) : QStringLiteral("Voucher");
  // A missing or blank party falls back to the voucher type, and a missing type to "Voucher".
  const QString name = party && !json::valueText(*party).trimmed().isEmpty() ? json::valueText(*party) : typeText;
  return {json::textAt(row, "voucher_guid"), {name}, json::textAt(row, "date"), json::textForm(revenueGroupPart(row, amountKey)), typeText,
          number ? json::valueText(*number) : QString()};
}

}  // namespace

// The model identifies a row by its voucher guid, which is why a guid must not appear twice across
// the pages. The model is a child of this object and is freed with it.
RevenueGroupLedgerScreenState::RevenueGroupLedgerScreenState(QObject* parent)
    : LedgerEntriesPageState(kRevenueGroupLog, parent),
      rows_(new KeyedListModel<RevenueLedgerEntryRow>(
          {{"voucherGuid", &RevenueLedgerEntryRow::voucherGuid},
           {"names", &RevenueLedgerEntryRow::names},
           {"voucherDate", &RevenueLedgerEntryRow::voucherDate},
           {"amount", &RevenueLedgerEntryRow::amount},
           {"voucherType", &RevenueLedgerEntryRow::voucherType},
           {"voucherNumber", &RevenueLedgerEntryRow::voucherNumber}},
          [](const RevenueLedgerEntryRow& r) { return r.voucherGuid; }, this)) {}

// Changing the side starts no read. makeApi() looks at purchase_ on each call, so the side has to
// be set before open() for the first page to come from it.
void RevenueGroupLedgerScreenState::setPurchase(bool purchase) {
  if (purchase == purchase_) return;
  purchase_ = purchase;
  Q_EMIT inputsChanged();
}

void RevenueGroupLedgerScreenState::open(const QVariantMap& p) {
  const CallRoutePtr route = ledger_figures::routeFrom(p);
  auto dateApi = p.value(QStringLiteral("dateApi")).value<std::shared_ptr<FinalDateApi>>();
  // A date service handed in by the opener is shared with it; without one the page makes its own
  // on the same route.
  if (!dateApi) dateApi = std::make_shared<FinalDateApi>(route);
  openWith({p.value(QStringLiteral("companyGuid")).toString(), p.value(QStringLiteral("groupGuid")).toString(),
            ledger_figures::firstText(p, {"fromYmd", "fromDate"}), ledger_figures::firstText(p, {"toYmd", "toDate"})},
           p.value(QStringLiteral("companyName")).toString(), ledger_figures::firstText(p, {"groupName", "label"}), route,
           std::move(dateApi));
}

void RevenueGroupLedgerScreenState::openWith(RevenueGroupScope scope, QString companyName, QString groupName, CallRoutePtr rpc,
                                             std::shared_ptr<FinalDateApi> dateApi) {
  // Everything is stored before the read starts, because fetch() takes the scope, side and route
  // from these fields.
  scope_ = std::move(scope);
  companyName_ = std::move(companyName);
  groupName_ = std::move(groupName);
  rpc_ = std::move(rpc);
  dateApi_ = std::move(dateApi);
  setShown(true);
  Q_EMIT inputsChanged();
  launchAndLog(read(false), kRevenueGroupLog);
}

std::shared_ptr<const RevenueGroupLedgerApi> RevenueGroupLedgerScreenState::makeApi() const {
  if (purchase_) return std::make_shared<const PurchaseGroupLedgerApi>(rpc_);
  return std::make_shared<const SalesGroupLedgerApi>(rpc_);
}

// The reference points into *last_ and is good only until last_ is reset or replaced. The static
// empty object lets the text getters run before any page has arrived.
const Json& RevenueGroupLedgerScreenState::entries() const {
  static const Json none = Json::object();
  if (!last_) return none;
  const Json& e = revenueGroupPart(*last_, "entries");
  return e.is_object() ? e : none;
}

QString RevenueGroupLedgerScreenState::periodLine() const {
  return OnbFmt::window(scope_.fromDate, scope_.toDate) + QStringLiteral(" · Change");
}
QString RevenueGroupLedgerScreenState::creditText() const { return OnbFmt::moneyText(revenueGroupPart(entries(), "credit_total"), true); }
QString RevenueGroupLedgerScreenState::debitText() const { return OnbFmt::moneyText(revenueGroupPart(entries(), "debit_total"), true); }
QString RevenueGroupLedgerScreenState::netText() const { return OnbFmt::moneyText(revenueGroupPart(entries(), "signed_total"), true); }

QString RevenueGroupLedgerScreenState::countLine() const {
  // This is the total the reply states, not the number of rows loaded so far. Only exactly 1 reads
  // "entry", so 0 gives "0 entries".
  const Json& total = revenueGroupPart(entries(), "total_vouchers");
  const auto n = json::asInteger(total);
  return json::valueText(total) + (n && *n == 1 ? QStringLiteral(" entry") : QStringLiteral(" entries"));
}

bool RevenueGroupLedgerScreenState::showsMore() const {
  // A null continuation means the last page is already held.
  return last_ && !failed() && !firstLoading() && !revenueGroupPart(entries(), "continuation").is_null();
}

QCoro::Task<void> RevenueGroupLedgerScreenState::read(bool more) {
  if (more) {
    // Quietly does nothing without a page to continue from, after the last page, or while a
    // voucher is being opened.
    if (!last_ || revenueGroupPart(entries(), "continuation").is_null() || opening_) co_return;
    co_await readSection(more_);
    co_return;
  }
  // These three are cleared together. A guid left in guids_ would make the same voucher on the new
  // first page count as a repeat and fail the read.
  last_.reset();
  guids_.clear();
  rows_->setRows({});
  co_await reload();
}

QCoro::Task<Json> RevenueGroupLedgerScreenState::fetch() {
  const auto api = makeApi();
  // An empty Json as continuation asks for the first page. The api is a local of this coroutine,
  // so it lives until the awaited load has finished.
  auto loading = api->load(scope_, Json());
  co_return co_await std::move(loading);
}

QCoro::Task<Json> RevenueGroupLedgerScreenState::fetchSection(ScreenSection*) {
  const auto api = makeApi();
  // The continuation comes from the newest page held, so the pages have to be loaded one after
  // another.
  auto loading = api->load(scope_, revenueGroupPart(entries(), "continuation"));
  co_return co_await std::move(loading);
}

std::vector<RevenueLedgerEntryRow> RevenueGroupLedgerScreenState::pageRows(const Json& reply, const char* amountKey) const {
  std::vector<RevenueLedgerEntryRow> rows;
  for (const Json& raw : revenueGroupPart(revenueGroupPart(reply, "entries"), "rows")) {
    const Json row = raw.is_object() ? raw : Json::object();
    RevenueLedgerEntryRow entry = entryOf(row, amountKey);
    // Compares with the pages already held. It throws before anything is stored, so a failing page
    // leaves the rows, guids and last reply as they were.
    if (guids_.contains(entry.voucherGuid)) throw FormatError(QStringLiteral("Repeated ledger page"));
    rows.push_back(std::move(entry));
  }
  return rows;
}

void RevenueGroupLedgerScreenState::takePage(Json& reply, std::vector<RevenueLedgerEntryRow> rows) {
  for (const RevenueLedgerEntryRow& r : rows) guids_.insert(r.voucherGuid);
  // From here the totals, the continuation and the fingerprint come from this page, while its rows
  // join the earlier ones.
  last_ = std::make_shared<const Json>(std::move(reply));
  rows_->appendRows(std::move(rows));
}

// Each voucher once over every page held (the page itself was checked for repeats by the reader).
bool RevenueGroupLedgerScreenState::acceptOwnedReply(Json& reply) {
  // pageRows() is evaluated as an argument, so it has finished reading the reply before takePage()
  // moves it away.
  takePage(reply, pageRows(reply, makeApi()->amountKey()));
  return true;
}

bool RevenueGroupLedgerScreenState::acceptSectionReply(ScreenSection*, Json& reply) {
  takePage(reply, pageRows(reply, makeApi()->amountKey()));
  return true;
}

QString RevenueGroupLedgerScreenState::failureText(const std::exception& e) {
  // The raw cause goes to the log; the returned text is the wording of the free errorText()
  // function.
  vlog::print(kRevenueGroupLog + QStringLiteral("group ledger failed: ") + QString::fromUtf8(e.what()));
  return ::errorText(e);
}

void RevenueGroupLedgerScreenState::changePeriod() { launchAndLog(changePeriodFlow(), kRevenueGroupLog); }

QCoro::Task<void> RevenueGroupLedgerScreenState::changePeriodFlow() {
  if (firstLoading() || loadingMore()) co_return;
  QPointer<RevenueGroupLedgerScreenState> self(this);
  // Both tokens are taken before the picker opens. If the page or its "more" section starts
  // another request meanwhile, the choice belongs to an older state and is dropped.
  const quint64 token = currentRequest(), page = more_->currentRequest();
  FinalDateSelection current;
  current.fromYmd = scope_.fromDate;
  current.toYmd = scope_.toDate;
  auto picking = services_->pickPeriod(this, current, dateApi_.get());
  const std::optional<FinalDateSelection> picked = co_await std::move(picking);
  // The self check has to come before the token checks, since the page may have been destroyed
  // while the picker was open.
  if (!picked || !self || !self->isCurrent(token) || !self->more_->isCurrent(page)) co_return;
  // Picking the same two dates keeps the loaded pages and reads nothing.
  if (picked->fromYmd == self->scope_.fromDate && picked->toYmd == self->scope_.toDate) co_return;
  self->scope_ = RevenueGroupScope{self->scope_.companyGuid, self->scope_.groupGuid, picked->fromYmd, picked->toYmd};
  Q_EMIT self->inputsChanged();
  co_await self->read(false);
}

void RevenueGroupLedgerScreenState::openVoucherTapped(const QString& guid) { launchAndLog(openVoucher(guid), kRevenueGroupLog); }

namespace {
// The tapped voucher's detail, read for the page's scope and the entries it was listed in.
class RevenueGroupVoucherDetails final : public VoucherDetailSource {
 public:
  // Keeps its own scope, guid and fingerprint and a share of the api, so loading a detail does not
  // depend on the page still existing or still showing the same period.
  RevenueGroupVoucherDetails(std::shared_ptr<const RevenueGroupLedgerApi> api, RevenueGroupScope scope, QString guid,
                             QString fingerprint)
      : api_(std::move(api)), scope_(std::move(scope)), guid_(std::move(guid)), fingerprint_(std::move(fingerprint)) {}
  QCoro::Task<std::optional<VoucherDetail>> load(UniversalVoucherRequest r) const override {
    return api_->voucher(scope_, guid_, fingerprint_, std::move(r));
  }

 private:
  std::shared_ptr<const RevenueGroupLedgerApi> api_;
  RevenueGroupScope scope_;
  QString guid_;
  QString fingerprint_;
};
}  // namespace

QCoro::Task<void> RevenueGroupLedgerScreenState::openVoucher(QString guid) {
  // Only a voucher listed on this page can be opened, and one at a time. opening_ also holds back
  // read(true) and makes the rows inert.
  if (opening_ || failed() || firstLoading() || loadingMore() || !guids_.contains(guid)) co_return;
  QPointer<RevenueGroupLedgerScreenState> self(this);
  opening_ = true;
  Q_EMIT pageChanged();
  const auto api = makeApi();
  // Copied because scope_ can change while the voucher is open.
  const RevenueGroupScope scope = scope_;
  const QString fingerprint = json::textAt(entries(), "data_fingerprint");
  VoucherDrilldownOptions options;
  options.load = std::make_shared<const RevenueGroupVoucherDetails>(api, scope, guid, fingerprint);
  options.snapshotRpc = rpc_;
  // Asked later, when the page may be gone or no longer shown; either answer is then false.
  options.canPresent = [self] { return self && self->isShown(); };
  auto opening = services_->openVoucher(QPointer<QObject>(this), UniversalVoucherRequest{scope.companyGuid, companyName_, guid},
                                       std::move(options));
  // Done or failed, the page is usable again; a failure passes on.
  const auto reopen = qScopeGuard([self] {
    // The guard runs when the coroutine ends, by return or by exception, and the page may have
    // been destroyed by then.
    if (!self) return;
    self->opening_ = false;
    Q_EMIT self->pageChanged();
  });
  co_await std::move(opening);
}
