/*
 * Shows one customer's vouchers a page at a time and drives the filters, pickers and voucher
 * opening around that list. A first page or a further page goes through loadPage, which freezes
 * the request in asked_ and calls the inherited reload. fetch sends that request and
 * acceptOwnedReply checks the answer before adding its rows to held_. entries_ keeps the latest
 * accepted entries section, whose continuation and fingerprint tie the next page to the ones
 * already held. Flows that wait on a picker or a voucher check that the screen is still shown
 * before they touch its state again.
 */
#include "final/customer_analysis/ledger/customer_vouchers_screen.h"

#include "core/errors.h"
#include "core/log.h"
#include "final/customer_analysis/kit/customer_route.h"
#include "kits/voucher_door/customer_voucher_opening.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/qb/qb_sheets.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace {

const QString kVouchersOpenFailed = QStringLiteral("Could not open this voucher. Refresh and try again.");

// The order is a contract: chooseKind and kindIndex use positions in this list, and the choice
// model is filled from it. Index 2, for example, is "receipt". The value is what request sends as
// "kind", and "all" stays first because kindIndex falls back to 0. The static list is built once,
// so the returned reference stays valid.
const std::vector<CustomerLedgerChoice>& vouchersKinds() {
  static const std::vector<CustomerLedgerChoice> k = {
      {u"all"_qs, u"All voucher types"_qs}, {u"sales"_qs, u"Sales"_qs},           {u"receipt"_qs, u"Receipts"_qs},
      {u"creditNote"_qs, u"Credit Notes"_qs}, {u"debitNote"_qs, u"Debit Notes"_qs}, {u"payment"_qs, u"Payments"_qs},
      {u"journal"_qs, u"Journal"_qs},       {u"others"_qs, u"Others"_qs}};
  return k;
}
const std::vector<CustomerLedgerChoice>& vouchersSorts() {
  static const std::vector<CustomerLedgerChoice> s = {{u"newest"_qs, u"Newest first"_qs},
                                                      {u"oldest"_qs, u"Oldest first"_qs},
                                                      {u"biggest"_qs, u"Biggest amount"_qs},
                                                      {u"smallest"_qs, u"Smallest amount"_qs}};
  return s;
}

// Marked noreturn because the checks in acceptOwnedReply rely on it to end the method: code after
// a refusal may assume that the check passed.
[[noreturn]] void vouchersRefuse(const char* text) { throw FormatError(QString::fromUtf8(text)); }

// Rows are keyed by value, so two choices in one list must not share a value. The parent is handed
// on so that the model lives as long as the screen.
KeyedListModel<CustomerLedgerChoice>* choiceModel(QObject* parent) {
  return new KeyedListModel<CustomerLedgerChoice>(
      {{"value", &CustomerLedgerChoice::value}, {"label", &CustomerLedgerChoice::label}},
      [](const CustomerLedgerChoice& c) { return c.value; }, parent);
}

}  // namespace

QCoro::Task<std::optional<QVariantMap>> CustomerVouchersServices::pickCustomer(QString companyGuid, QString companyName,
                                                                               CallRoutePtr rpc) {
  return pickCustomerOver(ScreenIds::customerPicker, std::move(companyGuid), std::move(companyName), std::move(rpc));
}

void CustomerVouchersServices::openLedger(CustomerSnapshotScope scope, QString companyName, QString customerName,
                                          CallRoutePtr rpc) {
  openCustomerLedgerOver(ScreenIds::customerDetailedLedger, scope, companyName, customerName, rpc);
}

QCoro::Task<void> CustomerVouchersServices::openVoucher(QPointer<QObject> context, CustomerSnapshotScope scope,
                                                        QString companyName, QString guid, Json request,
                                                        CallRoutePtr rpc, std::function<bool()> canPresent) {
  auto job = openCustomerVoucher(std::move(context), std::move(scope), std::move(companyName), std::move(guid),
                                 std::move(request), std::move(rpc), std::move(canPresent));
  co_await std::move(job);
}

QCoro::Task<void> CustomerVouchersServices::information(DialogHost* host, QString title, QString body) {
  auto job = showQbInformation(host, body, Json::object(), Json::object(), QString(), title);
  co_await std::move(job);
}

void CustomerVouchersServices::notice(QObject* context, QString text) {
  MessageHelper::show(context, MessageHelper::Kind::Error, text, std::chrono::milliseconds(4000));
}

// The voucher rows are keyed by voucherGuid. acceptOwnedReply upholds that key by refusing an
// empty guid or one that is already held.
CustomerVouchersScreenState::CustomerVouchersScreenState(QObject* parent)
    : ScreenState(parent),
      kindChoices_(choiceModel(this)),
      sortChoices_(choiceModel(this)),
      rows_(new KeyedListModel<CustomerVoucherRow>({{"voucherGuid", &CustomerVoucherRow::voucherGuid},
                                                    {"title", &CustomerVoucherRow::title},
                                                    {"dateText", &CustomerVoucherRow::dateText},
                                                    {"debitLine", &CustomerVoucherRow::debitLine},
                                                    {"creditLine", &CustomerVoucherRow::creditLine}},
                                                   [](const CustomerVoucherRow& r) { return r.voucherGuid; }, this)) {
  setLogPrefix(QStringLiteral("[CUSTOMER VOUCHERS] "));
  kindChoices_->setRows(vouchersKinds());
  sortChoices_->setRows(vouchersSorts());
  // One shot, restarted by each edit: keystrokes at 0, 100 and 200 ms lead to a single read at
  // about 500 ms.
  searchTimer_.setSingleShot(true);
  searchTimer_.setInterval(300);
  connect(&searchTimer_, &QTimer::timeout, this, [this] { startFirstPage(); });
}

// The period and the customer name are each looked up under two names. Both a missing input and a
// scope refused by setInputs arrive here as FormatError and end in the same failed page.
void CustomerVouchersScreenState::open(const QVariantMap& p) {
  try {
    setInputs({openerText(p, "companyGuid"), openerText(p, "ledgerGuid"), openerText(p, "fromYmd", "fromDate"),
               openerText(p, "toYmd", "toDate"), std::nullopt, std::nullopt},
              openerText(p, "companyName"), openerText(p, "customerName", "customer"), customerChainRoute(p));
  } catch (const FormatError& e) {
    // An opener that gave no customer or period: the page says it cannot read, and reads nothing.
    vlog::print(QStringLiteral("[CUSTOMER VOUCHERS] not read: ") + e.userMessage());
    setShown(true);
    failWithoutRead(e.userMessage());
  }
}

void CustomerVouchersScreenState::setInputs(CustomerSnapshotScope scope, QString companyName, QString customerName,
                                            CallRoutePtr rpc) {
  // Validation comes before any member is assigned, so a refused scope leaves the earlier scope,
  // route and rows as they were.
  scope.validate();
  // A null route falls back to the cloud route here, so the comparison below and later reads work
  // with the route really used.
  const CallRoutePtr route = rpc ? rpc : cloudRoute();
  // Only the scope and the route decide whether the inputs are new. A different company or
  // customer name alone changes nothing and starts no read.
  if (opened_ && scope.sameAs(scope_) && route == rpc_) return;
  scope_ = std::move(scope);
  companyName_ = std::move(companyName);
  name_ = std::move(customerName);
  rpc_ = route;
  opened_ = true;
  // Filters belong to the previous customer or period, so they go back to their defaults before
  // startFirstPage builds a request from them.
  search_.clear();
  kind_ = QStringLiteral("all");
  sort_ = QStringLiteral("newest");
  searchTimer_.stop();
  setShown(true);
  startFirstPage();
}

void CustomerVouchersScreenState::startFirstPage() { launchAndLog(loadPage(false), QStringLiteral("[CUSTOMER VOUCHERS] ")); }

void CustomerVouchersScreenState::close() {
  searchTimer_.stop();
  setShown(false);
}

CustomerSnapshotSection CustomerVouchersScreenState::entries() const { return CustomerSnapshotSection(entries_); }

Json CustomerVouchersScreenState::request(bool more) const {
  // Starts from the scope's selections, which acceptOwnedReply later expects echoed one by one.
  // The query is trimmed only here, so " S/12 " is sent as "S/12" while search_ keeps the text as
  // typed.
  Json r = scope_.selections();
  r["query"] = json::toStd(search_.trimmed());
  r["kind"] = json::toStd(kind_);
  r["sort"] = json::toStd(sort_);
  r["activity_limit"] = 5;
  // The continuation comes from the last accepted page. A first page leaves it out, which makes
  // the server start from the top.
  if (more)
    if (const Json* c = entries().at(QStringLiteral("continuation")); c && !c->is_null()) r["activity_continuation"] = *c;
  return r;
}

// Every page read goes through here. Callers must set scope_, search_, kind_ and sort_ first,
// because the request is built at once and not re-read after the wait.
QCoro::Task<void> CustomerVouchersScreenState::loadPage(bool more) {
  // This read already carries the current search text, so a pending timer would only repeat it as
  // another first page.
  searchTimer_.stop();
  if (more && !loadMoreShown()) co_return;
  asked_ = request(more);
  // Remembered before the read so that a further page can be compared with the books version of
  // the rows already held.
  fingerprint_ = entries().text(QStringLiteral("data_fingerprint"));
  more_ = more;
  // A voucher opening overtaken by this read returns without clearing the flag, so it is cleared
  // here; otherwise rows would stay untappable.
  opening_ = false;
  // A first page drops the old rows before waiting, so rows of another filter are not shown
  // meanwhile. A further page keeps everything: its rows are appended, and a failure must leave
  // the continuation in place for retry.
  if (!more) {
    entries_.reset();
    held_.clear();
    heldGuids_.clear();
    showRows();
  }
  co_await reload();
}

QCoro::Task<Json> CustomerVouchersScreenState::fetch() {
  // The local copy belongs to this coroutine, so setInputs can replace rpc_ during the wait
  // without changing the route this call uses.
  const CallRoutePtr route = rpc_;
  co_return co_await route->call(QStringLiteral("getFinalCustomerVouchers"), asked_);
}

// Checks the whole reply first and changes the screen's state only at the end. Any mismatch
// throws, so one bad row refuses its entire page and the rows from earlier pages remain.
bool CustomerVouchersScreenState::acceptOwnedReply(Json& reply) {
  // The reply is moved from, so from here on it must be read through this section only.
  const CustomerSnapshotSection whole(std::move(reply));
  const Json asked = scope_.selections();
  if (whole.text(QStringLiteral("page_id")) != u"customer.vouchers") vouchersRefuse("The reply belongs to another customer or period");
  // Each selection of the current scope must be echoed with an equal value. Extra selections in
  // the reply are ignored.
  for (auto it = asked.begin(); it != asked.end(); ++it) {
    const Json* echo = whole.at(QStringLiteral("selections.") + QString::fromStdString(it.key()));
    if (!echo || !json::equals(*echo, it.value())) vouchersRefuse("The reply belongs to another customer or period");
  }
  // Compared with asked_, not with the live fields, because search_ can change after the request
  // was built.
  for (const char* key : {"query", "kind", "sort"}) {
    const Json* echo = whole.at(QStringLiteral("controls.") + QLatin1String(key));
    if (!echo || !json::equals(*echo, asked_[key])) vouchersRefuse("Voucher filters do not match");
  }
  const CustomerSnapshotSection identity = whole.section(QStringLiteral("sections.identity"));
  const CustomerSnapshotSection ent = whole.section(QStringLiteral("sections.entries"));
  if (!identity.available() || !ent.available()) vouchersRefuse("Customer vouchers are unavailable");
  const std::vector<CustomerSnapshotSection> page = ent.rows(QStringLiteral("rows"));
  // A copy of the guids already held, so a repeat is caught both within this page and across
  // pages, while a refusal leaves heldGuids_ unchanged. If A to E are held and the next page
  // brings E again, that page is refused.
  std::set<QString> seen = heldGuids_;
  for (const CustomerSnapshotSection& r : page) {
    const QString guid = r.text(QStringLiteral("voucher_guid"));
    const QString date = r.text(QStringLiteral("date"));
    // Dates are compared as text with both ends included, which needs one fixed-width
    // year-month-day form on all sides. For 20240401 to 20250331, the date 20250331 passes and
    // 20250401 is refused.
    if (r.text(QStringLiteral("company_guid")) != scope_.companyGuid ||
        r.text(QStringLiteral("ledger_guid")) != scope_.ledgerGuid || guid.isEmpty() || date < scope_.fromDate ||
        date > scope_.toDate || seen.count(guid) || !r.at(QStringLiteral("debit")) || !r.at(QStringLiteral("credit")))
      vouchersRefuse("Voucher is outside this selection");
    seen.insert(guid);
    r.number(QStringLiteral("debit"));
    r.number(QStringLiteral("credit"));
  }
  // Pages from two versions of the books could repeat or skip vouchers, so a further page must
  // carry the fingerprint saved by loadPage. A first page has nothing to match.
  if (more_ && ent.text(QStringLiteral("data_fingerprint")) != fingerprint_) vouchersRefuse("The books changed; refresh the list");
  // State changes begin here, after the last refusal. The name in the reply replaces the one given
  // by the opener or picker; without a string the old name stays.
  const Json* customer = identity.at(QStringLiteral("customer"));
  if (customer && customer->is_string()) name_ = json::toQString(customer->get<std::string>());
  // Replaced, not merged: the continuation, total and explanations now come from the newest page,
  // while held_ gathers the rows of all pages.
  entries_ = std::make_shared<const Json>(ent.map());
  held_.insert(held_.end(), page.begin(), page.end());
  heldGuids_ = std::move(seen);
  showRows();
  // Tells whether the list holds anything, not whether this page did: an empty further page still
  // returns true when earlier rows are held.
  return !held_.empty();
}

// The detail goes to the log only; the page gets one fixed sentence whatever the error was.
QString CustomerVouchersScreenState::failureText(const std::exception& e) {
  vlog::print(QStringLiteral("[CUSTOMER VOUCHERS] page refused: ") + QString::fromUtf8(e.what()));
  return QStringLiteral("Could not read the vouchers. Refresh or try again.");
}

void CustomerVouchersScreenState::retry() {
  // Until setInputs has accepted a scope there is nothing to read, as after an opening without a
  // customer or period.
  if (!opened_) return;
  // After a failed further page the held rows and their continuation are still there, so the same
  // page is asked for again. After a failed first page held_ is empty and the read starts over.
  launchAndLog(loadPage(!held_.empty() && loadMoreShown()), QStringLiteral("[CUSTOMER VOUCHERS] "));
}
void CustomerVouchersScreenState::refreshList() {
  if (opened_) startFirstPage();
}
void CustomerVouchersScreenState::loadMore() {
  if (!loadMoreEnabled()) return;
  launchAndLog(loadPage(true), QStringLiteral("[CUSTOMER VOUCHERS] "));
}

// Empties the list at once, so rows found for the old text do not stand under the new one, then
// leaves the read to the timer.
void CustomerVouchersScreenState::searchEdited(const QString& text) {
  search_ = text;
  searchTimer_.stop();
  more_ = opening_ = false;
  entries_.reset();
  held_.clear();
  heldGuids_.clear();
  showRows();
  searchTimer_.start();
  awaitRead();
}

void CustomerVouchersScreenState::chooseKind(int index) {
  // The range test must come first, since the index is then used to read the list. Choosing the
  // current kind again keeps the loaded pages and starts no read.
  if (index < 0 || index >= int(vouchersKinds().size()) || vouchersKinds()[size_t(index)].value == kind_) return;
  kind_ = vouchersKinds()[size_t(index)].value;
  startFirstPage();
}

void CustomerVouchersScreenState::chooseSort(int index) {
  if (index < 0 || index >= int(vouchersSorts().size()) || vouchersSorts()[size_t(index)].value == sort_) return;
  sort_ = vouchersSorts()[size_t(index)].value;
  startFirstPage();
}

void CustomerVouchersScreenState::choosePeriod() { launchAndLog(choosePeriodFlow(), QStringLiteral("[CUSTOMER VOUCHERS] ")); }

QCoro::Task<void> CustomerVouchersScreenState::choosePeriodFlow() {
  // The screen may be destroyed while the picker is open. self notices that, so stillShown(self)
  // must pass before me is used after the wait.
  QPointer<ScreenState> self(this);
  auto* me = this;
  FinalDatePickerInputs in;
  FinalDateSelection custom;
  custom.fromYmd = scope_.fromDate;
  custom.toYmd = scope_.toDate;
  // The earlier selection is reused only while its dates still match the scope, since setInputs
  // can bring another period without touching selection_. Otherwise the picker starts from the
  // scope's own dates.
  in.initial = selection_ && selection_->fromYmd == scope_.fromDate && selection_->toYmd == scope_.toDate ? *selection_ : custom;
  auto job = services_->periods->open(dialogs(), in);
  const std::optional<FinalDateSelection> chosen = co_await std::move(job);
  if (!chosen || !ScreenState::stillShown(self)) co_return;
  // Stored even when the dates are unchanged, so the next picker opens with this choice. The line
  // below then skips a needless read.
  me->selection_ = *chosen;
  if (chosen->fromYmd == me->scope_.fromDate && chosen->toYmd == me->scope_.toDate) co_return;
  me->scope_ = me->scope_.withDates(chosen->fromYmd, chosen->toYmd);
  auto read = me->loadPage(false);
  co_await std::move(read);
}

void CustomerVouchersScreenState::changeCustomer() {
  launchAndLog(changeCustomerFlow(), QStringLiteral("[CUSTOMER VOUCHERS] "));
}

QCoro::Task<void> CustomerVouchersScreenState::changeCustomerFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto job = services_->pickCustomer(scope_.companyGuid, companyName_, rpc_);
  const std::optional<QVariantMap> row = co_await std::move(job);
  if (!row || !ScreenState::stillShown(self)) co_return;
  // Only the ledger changes; the company and period stay. Search and kind are reset for the new
  // customer, while the chosen sort is kept.
  me->scope_ = me->scope_.withLedger(row->value(QStringLiteral("ledger_guid")).toString());
  me->name_ = row->value(QStringLiteral("customer")).toString();
  me->search_.clear();
  me->kind_ = QStringLiteral("all");
  auto read = me->loadPage(false);
  co_await std::move(read);
}

void CustomerVouchersScreenState::openFullLedger() { services_->openLedger(scope_, companyName_, name_, rpc_); }

void CustomerVouchersScreenState::openRow(const QString& voucherGuid) {
  launchAndLog(voucherFlow(voucherGuid), QStringLiteral("[CUSTOMER VOUCHERS] "));
}

// The guid is taken by value because the coroutine outlives the reference that openRow received.
QCoro::Task<void> CustomerVouchersScreenState::voucherFlow(QString voucherGuid) {
  if (!tappable() || voucherGuid.isEmpty()) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  // Ties this opening to the read now on screen, so that once another read has taken over, the
  // voucher is not presented, no notice appears and opening_ is left alone.
  const quint64 token = currentRequest();
  // Sends the same filters as the list together with the fingerprint of its rows, so the voucher
  // request names the exact list it was opened from.
  Json req = scope_.selections();
  req["query"] = json::toStd(search_.trimmed());
  req["kind"] = json::toStd(kind_);
  req["sort"] = json::toStd(sort_);
  req["voucher_guid"] = json::toStd(voucherGuid);
  req["parent_data_fingerprint"] = json::toStd(entries().text(QStringLiteral("data_fingerprint")));
  // Makes tappable false and progress true, so a second tap returns at the top of this method
  // until the first one ends.
  opening_ = true;
  groups_.tell(this);
  try {
    auto job = services_->openVoucher(QPointer<QObject>(this), scope_, companyName_, voucherGuid, std::move(req), rpc_,
                                      [self, token] { return ScreenState::stillShown(self, token); });
    co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[CUSTOMER VOUCHERS] voucher not opened: ") + QString::fromUtf8(e.what()));
    if (ScreenState::stillShown(self, token)) me->notify(kVouchersOpenFailed);
  }
  if (!ScreenState::stillShown(self, token)) co_return;
  me->opening_ = false;
  me->groups_.tell(me);
}

// Rebuilds the full row list from held_, so it must be called after each change to held_.
void CustomerVouchersScreenState::showRows() {
  std::vector<CustomerVoucherRow> out;
  for (const CustomerSnapshotSection& r : held_) {
    CustomerVoucherRow row;
    row.voucherGuid = r.text(QStringLiteral("voucher_guid"));
    row.title = r.text(QStringLiteral("voucher_details.voucher_type")) + QStringLiteral(" · ") +
                r.text(QStringLiteral("voucher_details.voucher_number"));
    row.dateText = OnbFmt::date(r.text(QStringLiteral("date")));
    const Json* d = r.at(QStringLiteral("debit"));
    const Json* c = r.at(QStringLiteral("credit"));
    const std::optional<double> debit = d ? customerNumber(*d) : std::nullopt;
    const std::optional<double> credit = c ? customerNumber(*c) : std::nullopt;
    const double dv = debit.value_or(0), cv = credit.value_or(0);
    // A zero voucher still gets a line. Debit 1500 and credit 0 give only Dr, 0 and 500 give only
    // Cr, 0 and 0 give a zero Dr, and two non-zero amounts give both. An amount that cannot be
    // read counts as 0.
    if (dv != 0 || cv == 0) row.debitLine = QbMoney::exact(dv) + QStringLiteral(" Dr");
    if (cv != 0) row.creditLine = QbMoney::exact(cv) + QStringLiteral(" Cr");
    out.push_back(std::move(row));
  }
  rows_->setRows(std::move(out));
}

QString CustomerVouchersScreenState::periodLine() const { return OnbFmt::window(scope_.fromDate, scope_.toDate); }

QString CustomerVouchersScreenState::countLine() const {
  // Without an accepted page there is no total to quote. Otherwise the first number is all rows
  // held so far: after two full pages of five it is 10.
  if (!entries_) return {};
  const Json* total = entries().at(QStringLiteral("total_vouchers"));
  return QStringLiteral("Showing ") + QString::number(held_.size()) + QStringLiteral(" of ") +
         QbQty::format(total ? customerNumber(*total) : std::nullopt) + QStringLiteral(" vouchers");
}

bool CustomerVouchersScreenState::loadMoreShown() const {
  const Json* c = entries().at(QStringLiteral("continuation"));
  return c && !c->is_null();
}

// Finds the position of kind_ in the list, so "receipt" gives 2; an unknown value shows the first
// choice.
int CustomerVouchersScreenState::kindIndex() const {
  for (size_t i = 0; i < vouchersKinds().size(); ++i)
    if (vouchersKinds()[i].value == kind_) return int(i);
  return 0;
}
int CustomerVouchersScreenState::sortIndex() const {
  for (size_t i = 0; i < vouchersSorts().size(); ++i)
    if (vouchersSorts()[i].value == sort_) return int(i);
  return 0;
}

void CustomerVouchersScreenState::setLayoutWidth(double w) {
  layoutWidth_ = w;
  groups_.tell(this);
}
void CustomerVouchersScreenState::setTextScale(double s) {
  textScale_ = s;
  groups_.tell(this);
}
// Both limits are inclusive and both must hold: the defaults of 390 and 1 put the amounts beside
// the text, while 390 at a scale of 1.5 does not.
bool CustomerVouchersScreenState::amountsBeside() const { return layoutWidth_ >= 320 && textScale_ <= 1.3; }

// The text is stored before the groups are told, so a reader of lastNotice woken by the signal
// gets the new one.
void CustomerVouchersScreenState::notify(const QString& text) {
  lastNotice_ = text;
  services_->notice(this, text);
  groups_.tell(this);
}

// Joins the explanations sent with the latest page in this fixed order, skipping empty ones, with
// a blank line between them.
QString CustomerVouchersScreenState::informationText() const {
  QStringList parts;
  for (const char* key : {"basis", "formula", "outputs.total_vouchers", "outputs.opening_raw",
                          "outputs.rows.running_balance_raw", "running_balance", "outputs.closing_raw", "search",
                          "exceptions"}) {
    const QString t = entries().text(QStringLiteral("info.") + QLatin1String(key));
    if (!t.isEmpty()) parts << t;
  }
  return parts.isEmpty() ? QStringLiteral("Explanation unavailable.") : parts.join(QStringLiteral("\n\n"));
}

void CustomerVouchersScreenState::showInformation() {
  launchAndLog(informationFlow(), QStringLiteral("[CUSTOMER VOUCHERS] "));
}

QCoro::Task<void> CustomerVouchersScreenState::informationFlow() {
  auto job = services_->information(dialogs(), QStringLiteral("Customer ledger amounts"), informationText());
  co_await std::move(job);
}
