/*
 * Keeps the state of a page showing how one customer stands in a company: bills, ledger movements,
 * or credit source entries. Opening, picking, tabs, dates and search change the filter fields, and
 * load() then freezes them into one request and hands over to reload(). fetch() sends that
 * request, acceptReply() checks the answer against it and adds its rows to those held, and show()
 * turns the held reply and rows into list models. A first page clears what was held, while a
 * continuation needs the previous reply for its offset and data fingerprint. Flows that wait on a
 * dialog or voucher check that the page is still shown before touching it.
 */
#include "final/customer_analysis/bills/customer_payment_status_screen.h"

#include "core/errors.h"
#include "core/log.h"
#include "core/reply_check.h"
#include "final/customer_analysis/kit/customer_readers.h"
#include "final/customer_analysis/kit/customer_route.h"
#include "kits/voucher_door/customer_voucher_opening.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/qb/qb_bar_action.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace {

using customer_readers::clean;

const QString kOpenFailed = QStringLiteral("Could not open this voucher. Refresh and try again.");
const QString kOtherScope = QStringLiteral("Payment status belongs to another scope");
const QString kLog = QStringLiteral("[PAYMENT STATUS] ");

Json mapAt(const Json& m, const char* key) { return customer_readers::map(json::find(m, key)); }
std::vector<Json> mapsAt(const Json& m, const char* key) { return customer_readers::maps(json::find(m, key)); }
// Folds a missing value into an empty string, so callers test isEmpty() and cannot tell absent
// from blank.
QString cleanAt(const Json& m, const char* key) { return clean(json::find(m, key)).value_or(QString()); }
// The value as it travels, or null when absent: a text never equals a number.
Json valueAt(const Json& m, const char* key) {
  const Json* v = json::find(m, key);
  return v ? *v : Json(nullptr);
}
// When no number can be read the result is an invalid QVariant, not 0, so a missing amount stays
// distinguishable from a real zero.
QVariant numberAt(const Json& m, const char* key) {
  const std::optional<double> n = customer_readers::number(json::find(m, key));
  return n ? QVariant(*n) : QVariant();
}
// Declared noreturn so the compiler knows a check that calls it ends there; the exception unwinds
// validateReply() or acceptReply() before any row is stored.
[[noreturn]] void refuse(const QString& text) { throw FormatError(text); }

// Decorates another route: one call name is swapped for the receivables drill, while other names
// and the parameters of every call pass through unchanged.
class DrillRoute final : public CallRoute {
 public:
  explicit DrillRoute(CallRoutePtr inner) : inner_(std::move(inner)) {}
  // The arguments are taken by value so the coroutine frame owns them, whatever the caller does
  // with its own copies.
  QCoro::Task<Json> call(QString name, Json params) const override {
    const QString sent = name == u"getFinalCustomerVouchersVoucher" ? QStringLiteral("getFinalReceivablesDrill") : name;
    auto job = inner_->call(sent, std::move(params));
    co_return co_await std::move(job);
  }

 private:
  CallRoutePtr inner_;
};

}  // namespace

// openVoucherFlow() wraps the page's route in this, so a voucher opened from here is read through
// the receivables drill rather than the customer vouchers call.
CallRoutePtr receivablesDrillRoute(CallRoutePtr route) { return std::make_shared<DrillRoute>(std::move(route)); }

// A row without a voucher_request is acceptable and gives false. One that has it must yield a
// readable scope, name exactly this company and ledger, and carry a voucher guid. For company C1
// and ledger L1, a request for C1 and L2 returns true.
bool wrongVoucherRequest(const Json& row, const QString& companyGuid, const QString& ledgerGuid) {
  const Json request = mapAt(row, "voucher_request");
  if (request.empty()) return false;
  const std::optional<CustomerSnapshotScope> s = customer_readers::scope(request);
  return !s || s->companyGuid != companyGuid || s->ledgerGuid != ledgerGuid ||
         !clean(json::find(request, "voucher_guid"));
}

QCoro::Task<std::optional<QVariantMap>> CustomerPaymentStatusServices::pickCustomer(QString companyGuid,
                                                                                    QString companyName,
                                                                                    CallRoutePtr rpc) {
  return pickCustomerOver(ScreenIds::customerPicker, std::move(companyGuid), std::move(companyName), std::move(rpc));
}

void openCustomerDetailedLedger(const CustomerSnapshotScope& scope, const QString& companyName,
                                const QString& customerName, const CallRoutePtr& rpc) {
  openCustomerLedgerOver(ScreenIds::customerDetailedLedger, scope, companyName, customerName, rpc);
}

void CustomerPaymentStatusServices::openLedger(CustomerSnapshotScope scope, QString companyName, QString customerName,
                                               CallRoutePtr rpc) {
  openCustomerDetailedLedger(scope, companyName, customerName, rpc);
}

QCoro::Task<void> CustomerPaymentStatusServices::openVoucher(QPointer<QObject> context, CustomerSnapshotScope scope,
                                                             QString companyName, QString guid, Json request,
                                                             CallRoutePtr rpc, std::function<bool()> canPresent) {
  auto job = openCustomerVoucher(std::move(context), std::move(scope), std::move(companyName), std::move(guid),
                                 std::move(request), std::move(rpc), std::move(canPresent));
  co_await std::move(job);
}

void CustomerPaymentStatusServices::notice(QObject* context, QString text) {
  // The error message is asked to stay for 4000 ms, that is four seconds.
  MessageHelper::show(context, MessageHelper::Kind::Error, text, std::chrono::milliseconds(4000));
}

// The page's own voucher opening, for the bill pages it opens; nothing once the page is gone.
class CustomerPaymentStatusStateVoucherOpening final : public BillVoucherOpening {
 public:
  explicit CustomerPaymentStatusStateVoucherOpening(CustomerPaymentStatusState* state) : state_(state) {}
  QCoro::Task<void> open(Json row) const override {
    const QPointer<CustomerPaymentStatusState> state = state_;
    if (!state) co_return;
    auto job = state->openVoucherFlow(std::move(row));
    co_await std::move(job);
  }

 private:
  // The page holds this object through opener_, so the back reference must not own the page.
  // QPointer also becomes null by itself when the page is destroyed.
  QPointer<CustomerPaymentStatusState> state_;
};

// Each list model is given its role names, the fields behind them and a function that supplies the
// row's key. The information list is keyed by its label, so the labels in show() have to stay
// distinct.
CustomerPaymentStatusState::CustomerPaymentStatusState(QObject* parent)
    : ScreenState(parent),
      tabs_(new KeyedListModel<PaymentStatusTab>(
          {{"key", &PaymentStatusTab::key}, {"label", &PaymentStatusTab::label}, {"selected", &PaymentStatusTab::selected}},
          [](const PaymentStatusTab& t) { return t.key; }, this)),
      heroLines_(new KeyedListModel<PaymentStatusLine>(
          {{"key", &PaymentStatusLine::key}, {"label", &PaymentStatusLine::label}, {"amount", &PaymentStatusLine::amount}},
          [](const PaymentStatusLine& l) { return l.key; }, this)),
      movementLines_(new KeyedListModel<PaymentStatusLine>(
          {{"key", &PaymentStatusLine::key}, {"label", &PaymentStatusLine::label}, {"amount", &PaymentStatusLine::amount}},
          [](const PaymentStatusLine& l) { return l.key; }, this)),
      bills_(new KeyedListModel<PaymentStatusBillRow>(
          {{"key", &PaymentStatusBillRow::key}, {"rowText", &PaymentStatusBillRow::rowText}},
          [](const PaymentStatusBillRow& r) { return r.key; }, this)),
      movements_(new KeyedListModel<PaymentStatusMovementRow>({{"key", &PaymentStatusMovementRow::key},
                                                               {"title", &PaymentStatusMovementRow::title},
                                                               {"dateText", &PaymentStatusMovementRow::dateText},
                                                               {"rowText", &PaymentStatusMovementRow::rowText},
                                                               {"amount", &PaymentStatusMovementRow::amount}},
                                                              [](const PaymentStatusMovementRow& r) { return r.key; }, this)),
      information_(new KeyedListModel<PaymentStatusInfo>(
          {{"label", &PaymentStatusInfo::label}, {"infoText", &PaymentStatusInfo::text}},
          [](const PaymentStatusInfo& i) { return i.label; }, this)) {
  setLogPrefix(kLog);
  barActions_ = QbBarAction::model(this);
  // Single shot with 300 ms makes a debounce: edits at 0, 100 and 200 ms lead to one read, at
  // about 500 ms.
  searchTimer_.setSingleShot(true);
  searchTimer_.setInterval(300);
  connect(&searchTimer_, &QTimer::timeout, this, [this] { startFirstPage(); });
  opener_.opening = std::make_shared<const CustomerPaymentStatusStateVoucherOpening>(this);
}

void CustomerPaymentStatusState::open(const QVariantMap& p) {
  setInputs(openerText(p, "companyGuid"), openerText(p, "companyName"), openerText(p, "fromYmd", "fromDate"),
            openerText(p, "toYmd", "toDate"), openerText(p, "ledgerGuid"), openerText(p, "customerName", "customer"),
            openerText(p, "status"), customerChainRoute(p));
}

// Stores the filters and starts the first read when a customer is already known. The fields must
// be set before startFirstPage(), because request() reads them from the members.
void CustomerPaymentStatusState::setInputs(QString companyGuid, QString companyName, QString fromYmd, QString toYmd,
                                           QString ledgerGuid, QString customerName, QString status, CallRoutePtr rpc) {
  companyGuid_ = std::move(companyGuid);
  companyName_ = std::move(companyName);
  fromYmd_ = std::move(fromYmd);
  toYmd_ = std::move(toYmd);
  // Trimmed because an empty ledgerGuid_ is the sign for "no customer chosen" throughout this
  // class; blanks would otherwise pass as a customer.
  ledgerGuid_ = ledgerGuid.trimmed();
  customerName_ = customerName.trimmed();
  // An empty status keeps the tab already held instead of clearing it.
  if (!status.isEmpty()) status_ = std::move(status);
  period_ = FinalDateSelection();
  period_.fromYmd = fromYmd_;
  period_.toYmd = toYmd_;
  // A caller may pass no route, in which case the cloud route is used; fetch() calls through rpc_
  // without a null check, so it has to be set here.
  rpc_ = rpc ? rpc : cloudRoute();
  // Lets retry() work; before this point there are no inputs to read again.
  opened_ = true;
  setShown(true);
  if (!ledgerGuid_.isEmpty()) startFirstPage();
  groups_.tell(this);
}

void CustomerPaymentStatusState::startFirstPage() { launchAndLog(load(false), kLog); }

// Offers the picker only when the page was opened without a customer.
void CustomerPaymentStatusState::startPicking() {
  if (ledgerGuid_.isEmpty()) chooseCustomer();
}

void CustomerPaymentStatusState::close() {
  // A search still waiting in the timer would otherwise start a read after the page is hidden.
  searchTimer_.stop();
  setShown(false);
}

// Finds the cursor for the list on screen. A non-empty credit_context has its own paging, which
// takes precedence over the reply's top-level one; with no reply the result is an empty object.
Json CustomerPaymentStatusState::currentPaging() const {
  if (!reply_) return Json::object();
  const Json credit = mapAt(*reply_, "credit_context");
  return credit.empty() ? mapAt(*reply_, "paging") : mapAt(credit, "paging");
}

// Builds the request from the current filters. A continuation takes its offset from the held
// reply's next_offset; a first page, or one with no numeric next_offset, starts at 0.
Json CustomerPaymentStatusState::request(bool more) const {
  std::int64_t offset = 0;
  const Json paging = currentPaging();
  if (more)
    if (const Json* next = json::find(paging, "next_offset"); next && next->is_number())
      offset = std::int64_t(next->get<double>());
  // The as_on date repeats the end date. The limit follows from the offset: offset 0 asks for 5
  // rows, and a continuation at offset 5 asks for 10. validateReply() compares the echoed
  // selections with these same keys, so a change here needs a matching change there.
  return Json{{"company_guid", json::toStd(companyGuid_)},
              {"ledger_guid", json::toStd(ledgerGuid_)},
              {"from_date", json::toStd(fromYmd_)},
              {"to_date", json::toStd(toYmd_)},
              {"as_on", json::toStd(toYmd_)},
              {"report_id", "B4"},
              {"search", json::toStd(search_.trimmed())},
              {"status", json::toStd(status_)},
              {"offset", offset},
              {"limit", offset == 0 ? 5 : 10}};
}

// Confirms that a reply answers the request that was sent, throwing at the first mismatch. It
// changes no state, so a refused reply leaves the held rows as they were.
void CustomerPaymentStatusState::validateReply(const Json& reply, const Json& q) const {
  if (cleanAt(reply, "report_id") != u"B4") refuse(kOtherScope);
  // A missing or null mode stands for an unavailable report, which is allowed but must then come
  // without rows or tabs. A mode that is present has to be bills or ledger.
  const Json* mode = json::find(reply, "mode");
  const bool hasMode = mode && !mode->is_null();
  if (hasMode && cleanAt(reply, "mode") != u"bills" && cleanAt(reply, "mode") != u"ledger") refuse(kOtherScope);
  const Json sel = mapAt(reply, "selections");
  for (const char* key : {"company_guid", "ledger_guid", "from_date", "to_date", "as_on", "search"})
    if (!json::equals(valueAt(sel, key), q[key])) refuse(kOtherScope);
  // The status asked for is looked up first as requested_status, because selections.status may
  // name a different tab that acceptReply() then adopts. Asked for "open", a reply with
  // requested_status "open" and another status still passes.
  const Json* echoed = json::find(sel, "requested_status");
  if (!echoed) echoed = json::find(sel, "status");
  if (!echoed || !json::equals(*echoed, q["status"])) refuse(kOtherScope);
  if (hasMode) {
    const Json paging = mapAt(reply, "paging");
    // Compared when the reply carries top-level paging; a different offset or limit would put
    // these rows at the wrong place in the list.
    if (!paging.empty() && (!json::equals(valueAt(paging, "offset"), q["offset"]) || !json::equals(valueAt(paging, "limit"), q["limit"])))
      refuse(QStringLiteral("Payment status page does not match"));
  } else if (!mapsAt(reply, "rows").empty() || !mapsAt(reply, "tabs").empty()) {
    refuse(QStringLiteral("Unavailable payment status contains rows"));
  }
  const auto check = [this](const Json& row) {
    if (wrongVoucherRequest(row, companyGuid_, ledgerGuid_)) refuse(QStringLiteral("Payment row belongs to another customer"));
  };
  for (const Json& row : mapsAt(reply, "rows")) {
    check(row);
    // A bill's events can carry voucher requests of their own, so they are held to the same
    // customer as the bill itself.
    for (const Json& e : mapsAt(row, "events")) check(e);
  }
  for (const Json& row : mapsAt(mapAt(reply, "credit_context"), "rows")) check(row);
}

// Starts a read, either of the first page or of the next one. It does nothing without a customer,
// or when a continuation is asked for while one is already running.
QCoro::Task<void> CustomerPaymentStatusState::load(bool more) {
  if (ledgerGuid_.isEmpty() || (more && loadingMore())) co_return;
  // The request built below already includes the latest search text, so a pending timer would only
  // repeat this read.
  searchTimer_.stop();
  if (more) {
    const Json paging = currentPaging();
    const Json* next = json::find(paging, "next_offset");
    // Without a numeric next_offset, request(true) would fall back to offset 0 and fetch rows
    // already shown, so the continuation ends here.
    if (!next || !next->is_number()) {
      dropRequest();
      co_return;
    }
  }
  more_ = more;
  // Kept as a member so that fetch() sends, and acceptReply() compares, the same object even if
  // the filters change in between.
  asked_ = request(more);
  // openVoucherFlow() leaves this flag alone once its request token is out of date, so a new read
  // has to release it or later vouchers would stay blocked.
  openingVoucher_ = false;
  // Taken from the reply now held, so a continuation is compared with the page accepted just
  // before it; for a first page the value is not used.
  fingerprint_ = reply_ ? clean(json::find(*reply_, "data_fingerprint")) : std::optional<QString>();
  // A first page replaces the list, so the old reply and both row lists go together; leaving one
  // would mix rows of two different filters.
  if (!more) {
    reply_.reset();
    pageRows_.clear();
    creditRows_.clear();
  }
  co_await reload();
}

QCoro::Task<Json> CustomerPaymentStatusState::fetch() {
  // The local shared pointer keeps the route alive for the whole wait, even if rpc_ is replaced
  // meanwhile.
  const CallRoutePtr route = rpc_;
  co_return co_await route->call(QStringLiteral("getFinalReceivablesReport"), asked_);
}

// Checks first and stores afterwards: each refusal is thrown before the first member is changed,
// so a bad continuation cannot leave half a page behind.
bool CustomerPaymentStatusState::acceptReply(const Json& given) {
  Json reply = given;
  validateReply(reply, asked_);
  // Applies when the previous page had a fingerprint. A continuation that then comes without one
  // also differs and is refused.
  if (more_ && fingerprint_ && clean(json::find(reply, "data_fingerprint")) != fingerprint_)
    refuse(QStringLiteral("The books changed; refresh the report"));
  // A continuation repeating a bill or entry already shown is another version of the list.
  if (more_) {
    std::set<QString> seen;
    // Identifies a row by the first non-empty of three fields. Rows with none of them give an
    // empty key and are left out of the duplicate test.
    const auto keyOf = [](const Json& r) {
      QString k = cleanAt(r, "invoice_key");
      if (k.isEmpty()) k = cleanAt(r, "bill_key");
      if (k.isEmpty()) k = cleanAt(r, "voucher_guid");
      return k;
    };
    for (const Json& r : pageRows_) seen.insert(keyOf(r));
    for (const Json& r : creditRows_) seen.insert(keyOf(r));
    std::vector<Json> fresh = mapsAt(reply, "rows");
    for (const Json& r : mapsAt(mapAt(reply, "credit_context"), "rows")) fresh.push_back(r);
    // insert() reports false in second for a key already present, and fresh keys join the set as
    // they are read. With A and B shown, a page of B and C is refused at B, and a page holding C
    // twice is refused too.
    for (const Json& r : fresh)
      if (const QString k = keyOf(r); !k.isEmpty() && !seen.insert(k).second)
        refuse(QStringLiteral("The books changed; refresh the report"));
  }
  const Json sel = mapAt(reply, "selections");
  // The tab follows the status named in the reply, so the selected tab in show() can differ from
  // the one that was pressed.
  if (const Json* s = json::find(sel, "status"); s && s->is_string()) status_ = json::toQString(s->get<std::string>());
  if (const Json* n = json::find(reply, "customer_name"); n && n->is_string())
    customerName_ = json::toQString(n->get<std::string>()).trimmed();
  // mapsAt() returns its own vector, so moving rows out of it leaves the reply intact for the
  // assignment below.
  for (Json& r : mapsAt(reply, "rows")) pageRows_.push_back(std::move(r));
  for (Json& r : mapsAt(mapAt(reply, "credit_context"), "rows")) creditRows_.push_back(std::move(r));
  // The newest reply replaces the earlier one, so summary and paging come from the last page,
  // while the rows of earlier pages live on in the two row lists.
  reply_ = std::move(reply);
  return true;
}

// The actual reason goes to the log; the user gets one fixed sentence, which makes clear that a
// failed read is not a zero balance.
QString CustomerPaymentStatusState::failureText(const std::exception& e) {
  vlog::print(kLog + QStringLiteral("reply refused: ") + QString::fromUtf8(e.what()));
  return QStringLiteral("Payment status is unavailable. Nothing has been shown as zero.");
}

void CustomerPaymentStatusState::retry() {
  if (opened_) startFirstPage();
}

void CustomerPaymentStatusState::loadMore() { launchAndLog(load(true), kLog); }

// Drops the running request at once, since it was made for the old text, and restarts the delay.
// The read itself starts when the timer fires.
void CustomerPaymentStatusState::searchEdited(const QString& text) {
  search_ = text;
  dropRequest();
  searchTimer_.stop();
  searchTimer_.start();
  groups_.tell(this);
}

void CustomerPaymentStatusState::chooseTab(const QString& key) {
  // Pressing the current tab must not clear the list and read it again.
  if (key == status_) return;
  status_ = key;
  startFirstPage();
}

void CustomerPaymentStatusState::choosePeriod() { launchAndLog(choosePeriodFlow(), kLog); }

// Waits for the date dialog and reads again only if the dates really changed.
QCoro::Task<void> CustomerPaymentStatusState::choosePeriodFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  FinalDatePickerInputs in;
  in.initial = period_;
  auto job = services_->periods->open(dialogs(), in);
  const std::optional<FinalDateSelection> chosen = co_await std::move(job);
  // The page may have gone while the dialog was open. The raw pointer is used only after this
  // check has passed, and a dismissed dialog changes nothing.
  if (!chosen || !ScreenState::stillShown(self)) co_return;
  me->period_ = *chosen;
  // The selection can differ while its dates are the same, so it is stored and announced without
  // another read.
  if (chosen->fromYmd == me->fromYmd_ && chosen->toYmd == me->toYmd_) {
    me->groups_.tell(me);
    co_return;
  }
  me->fromYmd_ = chosen->fromYmd;
  me->toYmd_ = chosen->toYmd;
  auto read = me->load(false);
  co_await std::move(read);
}

void CustomerPaymentStatusState::chooseCustomer() { launchAndLog(chooseCustomerFlow(), kLog); }

// Switches the page to another customer while keeping the period. A dismissed picker, or a row
// without a ledger guid, leaves the present customer in place.
QCoro::Task<void> CustomerPaymentStatusState::chooseCustomerFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto job = services_->pickCustomer(companyGuid_, companyName_, rpc_);
  const std::optional<QVariantMap> row = co_await std::move(job);
  if (!row || !ScreenState::stillShown(self)) co_return;
  const QString guid = row->value(QStringLiteral("ledger_guid")).toString().trimmed();
  if (guid.isEmpty()) co_return;
  me->ledgerGuid_ = guid;
  me->customerName_ = row->value(QStringLiteral("customer")).toString().trimmed();
  // Search text and tab belonged to the previous customer, so both are reset; otherwise the new
  // list could start out filtered to nothing.
  me->search_.clear();
  me->searchTimer_.stop();
  me->status_ = QStringLiteral("open");
  auto read = me->load(false);
  co_await std::move(read);
}

void CustomerPaymentStatusState::openFullLedger() {
  if (!ledgerGuid_.isEmpty())
    services_->openLedger({companyGuid_, ledgerGuid_, fromYmd_, toYmd_, std::nullopt, std::nullopt}, companyName_,
                          customerName_, rpc_);
}

// Opens the voucher behind a row, one at a time. The row needs a voucher_request and a voucher
// guid, taken from the row or, failing that, from the request.
QCoro::Task<void> CustomerPaymentStatusState::openVoucherFlow(Json row) {
  if (openingVoucher_ || ledgerGuid_.isEmpty()) co_return;
  const Json request = mapAt(row, "voucher_request");
  QString guid = cleanAt(row, "voucher_guid");
  if (guid.isEmpty()) guid = cleanAt(request, "voucher_guid");
  if (guid.isEmpty() || request.empty()) co_return;
  const std::optional<CustomerSnapshotScope> scope = customer_readers::scope(request);
  // Rows also arrive from bill pages through the voucher opening object, so the scope is tested
  // here again and not just when a reply is accepted. The guid in the row must also match the one
  // in the request.
  if (!scope || scope->companyGuid != companyGuid_ || scope->ledgerGuid != ledgerGuid_ ||
      cleanAt(request, "voucher_guid") != guid) {
    vlog::print(kLog + QStringLiteral("Voucher request belongs to another scope"));
    co_return;
  }
  QPointer<ScreenState> self(this);
  auto* me = this;
  // Ties this opening to the read on screen, so that a voucher arriving after the list has been
  // read again is not presented and its failure not announced.
  const quint64 token = currentRequest();
  openingVoucher_ = true;
  groups_.tell(this);
  try {
    auto job = services_->openVoucher(QPointer<QObject>(this), *scope, companyName_, guid, request,
                                      receivablesDrillRoute(rpc_),
                                      [self, token] { return ScreenState::stillShown(self, token); });
    co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(kLog + QStringLiteral("voucher not opened: ") + QString::fromUtf8(e.what()));
    if (ScreenState::stillShown(self, token)) {
      me->lastNotice_ = kOpenFailed;
      me->services_->notice(me, kOpenFailed);
    }
  }
  // When the token is out of date, load() has already cleared the flag and a newer opening may
  // have set it. If A is overtaken by a read and B is then opened, A finishing late must not
  // release B's lock.
  if (!ScreenState::stillShown(self, token)) co_return;
  me->openingVoucher_ = false;
  me->groups_.tell(me);
}

// The order decides: a missing customer comes before loading, and loading before failure. With no
// reply and nothing running, such as while a search delay runs, the page still counts as loading.
// A reply whose mode is neither bills nor ledger is unavailable.
CustomerPaymentStatusState::Phase CustomerPaymentStatusState::phase() const {
  if (ledgerGuid_.isEmpty()) return Phase::NoCustomer;
  if (loadingFirst()) return Phase::Loading;
  if (failed()) return Phase::Failed;
  if (!reply_) return Phase::Loading;
  const QString mode = cleanAt(*reply_, "mode");
  if (mode == u"bills") return Phase::Bills;
  if (mode == u"ledger") return Phase::Ledger;
  return Phase::Unavailable;
}

QString CustomerPaymentStatusState::dateBasis() const {
  // Bills are counted up to the end date whenever they began, so the start date is left out;
  // movements belong to a window and name both dates.
  if (reply_ && cleanAt(*reply_, "mode") == u"bills")
    return QStringLiteral("All recorded bills up to ") + OnbFmt::date(toYmd_);
  return QStringLiteral("Ledger movements · ") + OnbFmt::window(fromYmd_, toYmd_);
}

QString CustomerPaymentStatusState::searchHint() const {
  if (phase() == Phase::Ledger) return QStringLiteral("Search all movements…");
  return creditShownContext() ? QStringLiteral("Search all movements / source entries…") : QStringLiteral("Search all bills…");
}

PaymentStatusHero CustomerPaymentStatusState::hero() const {
  if (!reply_) return {};
  const Json summary = mapAt(*reply_, "summary");
  const std::optional<double> amount = customer_readers::number(json::find(summary, "amount"));
  QString label = cleanAt(summary, "label");
  PaymentStatusHero hero;
  hero.label = label.isEmpty() ? u"Payment status"_qs : label;
  hero.compact = QbMoney::compact(amount);
  // A missing amount stays an invalid QVariant and is also passed to the compact text as an empty
  // optional, not as zero.
  hero.amount = amount ? QVariant(*amount) : QVariant();
  hero.reason = cleanAt(*reply_, "reason");
  hero.partial = cleanAt(*reply_, "state") == u"partial";
  return hero;
}

QString CustomerPaymentStatusState::unavailableReason() const {
  const QString r = reply_ ? cleanAt(*reply_, "reason") : QString();
  return r.isEmpty() ? QStringLiteral("Payment status is unavailable.") : r;
}

bool CustomerPaymentStatusState::creditShown() const { return !creditRows_.empty(); }
// True when the reply has a credit context even if that holds no rows, whereas creditShown() needs
// rows. emptyLine() relies on the difference to report that there are no source entries.
bool CustomerPaymentStatusState::creditShownContext() const {
  return reply_ && !mapAt(*reply_, "credit_context").empty();
}
QString CustomerPaymentStatusState::creditBasis() const {
  return reply_ ? cleanAt(mapAt(*reply_, "credit_context"), "basis") : QString();
}

// Gives the text for an empty list, or nothing when there are rows. For ledger movements and bills
// the reply's own reason wins over the default; for a credit context the wording depends on
// whether a search is in force.
QString CustomerPaymentStatusState::emptyLine() const {
  if (!reply_) return {};
  const QString reason = cleanAt(*reply_, "reason");
  if (phase() == Phase::Ledger)
    return pageRows_.empty() ? (reason.isEmpty() ? u"No ledger movements in this period."_qs : reason) : QString();
  if (creditShown()) return {};
  if (!creditShownContext()) return pageRows_.empty() ? (reason.isEmpty() ? u"No bills in this view."_qs : reason) : QString();
  return search_.trimmed().isEmpty() ? QStringLiteral("No recorded source entries.") : QStringLiteral("No matching source entries.");
}

QString CustomerPaymentStatusState::explanation() const {
  const QString e = reply_ ? cleanAt(mapAt(*reply_, "movement"), "explanation") : QString();
  return e.isEmpty() ? QStringLiteral("Individual bills are not marked paid or unpaid because bill-wise tracking is off.") : e;
}

bool CustomerPaymentStatusState::loadMoreShown() const {
  const Json paging = currentPaging();
  const Json* next = json::find(paging, "next_offset");
  // Uses the same next_offset test as load(true), so the action is offered when pressing it would
  // send a request.
  return !loadingMore() && next && next->is_number();
}

QString CustomerPaymentStatusState::loadMoreLabel() const {
  const QString l = cleanAt(currentPaging(), "load_more_label");
  return l.isEmpty() ? QStringLiteral("Load more") : l;
}

// Rebuilds the models from the held reply and rows. Without a reply the local lists stay empty,
// and so every list is cleared. Bills are the exception to rebuilding: new ones are appended.
void CustomerPaymentStatusState::show() {
  std::vector<PaymentStatusTab> tabs;
  std::vector<PaymentStatusLine> hero, movement;
  std::vector<PaymentStatusBillRow> bills;
  std::vector<PaymentStatusMovementRow> moves;
  std::vector<PaymentStatusInfo> info;
  bool billsShown = false;
  if (reply_) {
    const Json& r = *reply_;
    for (const Json& t : mapsAt(r, "tabs")) {
      const QString key = customer_readers::text(json::find(t, "key"));
      tabs.push_back({key,
                      cleanAt(t, "label") + QStringLiteral(" (") + customer_readers::text(json::find(t, "count")) +
                          QStringLiteral(")"),
                      key == status_});
    }
    const Json summary = mapAt(r, "summary");
    const std::pair<const char*, const char*> heroKeys[] = {
        {"gross_open", "Gross open bills"}, {"unapplied_credit", "Unapplied credit"}, {"unlinked_balance", "Unlinked ledger balance"}};
    // A balance that is absent or null gets no line, while a zero does.
    for (const auto& [key, label] : heroKeys)
      if (const Json* v = json::find(summary, key); v && !v->is_null())
        hero.push_back({QString::fromLatin1(key), QString::fromUtf8(label), numberAt(summary, key)});
    const Json mv = mapAt(r, "movement");
    // The reply nests a second movement object in the first: opening and closing balances are read
    // from the outer one, period debits and credits from the inner one.
    const Json inner = mapAt(mv, "movement");
    if (json::find(mv, "opening_owes"))
      movement.push_back({u"opening"_qs, u"Opening balance"_qs, numberAt(mv, "opening_owes")});
    if (json::find(inner, "period_debit"))
      movement.push_back({u"debit"_qs, u"Debit movements"_qs, numberAt(inner, "period_debit")});
    if (json::find(inner, "period_credit"))
      movement.push_back({u"credit"_qs, u"Credit movements"_qs, numberAt(inner, "period_credit")});
    if (json::find(mv, "closing_owes"))
      movement.push_back({u"closing"_qs, u"Closing balance"_qs, numberAt(mv, "closing_owes")});
    const bool ledger = cleanAt(r, "mode") == u"ledger";
    // In ledger mode the page rows are themselves the movements; otherwise the movement list shows
    // the credit rows, which may be none.
    const std::vector<Json>& moving = ledger ? pageRows_ : creditRows_;
    for (size_t i = 0; i < moving.size(); ++i) {
      const Json& m = moving[i];
      QString title = cleanAt(m, "label");
      if (title.isEmpty()) title = cleanAt(m, "voucher_label");
      if (title.isEmpty()) title = QStringLiteral("Ledger entry");
      QString date = cleanAt(m, "date_label");
      // The position serves as key, which stays stable because continuations are added at the end.
      // The whole row travels along as JSON text.
      moves.push_back({QString::number(i), title, date.isEmpty() ? u"Date unavailable"_qs : date,
                       json::toQString(m.dump()), numberAt(m, "amount")});
    }
    billsShown = !ledger && creditRows_.empty() && mapAt(r, "credit_context").empty();
    // The rows held only grow until the first page is read again: a continuation's rows are appended, and the
    // rows already made are neither written out again nor compared.
    if (billsShown && bills_->rows().size() > pageRows_.size()) bills_->setRows({});
    // Starts after the rows the model already has: with 5 shown and 15 held, rows 5 to 14 are made
    // and appended.
    if (billsShown)
      for (size_t i = bills_->rows().size(); i < pageRows_.size(); ++i)
        bills.push_back({QString::number(i), json::toQString(pageRows_[i].dump())});
    const Json information = mapAt(mapAt(r, "metadata"), "information");
    static const std::pair<const char*, const char*> kInfo[] = {
        {"summary.amount", "Customer balance"},
        {"summary.gross_open", "Original open bills"},
        {"summary.unapplied_credit", "Unapplied credit"},
        {"summary.unlinked_balance", "Unlinked ledger balance"},
        {"movement.opening_owes", "Opening balance"},
        {"movement.movement.period_debit", "Debit movements"},
        {"movement.movement.period_credit", "Credit movements"},
        {"movement.closing_owes", "Closing balance"},
        {"rows.original_principal", "Original amount"},
        {"rows.later_debit_additions", "Later debits"},
        {"rows.settled_or_adjusted_total", "Settled against bill"},
        {"rows.remaining_principal", "Balance remaining"},
        {"rows.bill_age_label", "Bill age"},
        {"rows.due_label", "Due date"},
        {"rows.events.amount", "Bill history movement"},
        {"rows.events.source.cash_bank_received", "Cash / bank received"}};
    // The dotted names are passed whole to the lookup. An entry may be plain text or an object
    // with the text under info, and one without usable text is skipped.
    for (const auto& [key, label] : kInfo) {
      const Json* v = json::find(information, key);
      if (v && v->is_object()) v = json::find(*v, "info");
      if (const std::optional<QString> t = clean(v)) info.push_back({QString::fromUtf8(label), *t});
    }
  }
  tabs_->setRows(std::move(tabs));
  heroLines_->setRows(std::move(hero));
  movementLines_->setRows(std::move(movement));
  // Outside the bills view, which includes having no reply, the model is emptied, so that the next
  // list of bills is built from row 0.
  if (billsShown)
    bills_->appendRows(std::move(bills));
  else
    bills_->setRows({});
  movements_->setRows(std::move(moves));
  // Read before the list is moved into its model, after which its contents can no longer be relied
  // on.
  const bool withInfo = !info.empty();
  information_->setRows(std::move(info));
  auto* actions = static_cast<KeyedListModel<QbBarAction>*>(barActions_);
  // The action is replaced when information appears or disappears, not on each call, so an
  // unchanged bar is left alone.
  if (withInfo != !actions->rows().empty())
    actions->setRows(withInfo ? std::vector<QbBarAction>{{QStringLiteral("payment-status-information"),
                                                          QStringLiteral("How these figures are read"), QStringLiteral("info")}}
                              : std::vector<QbBarAction>{});
  // Announced last, when the models already hold the new rows, so that whatever reads the page now
  // sees one consistent state.
  groups_.tell(this);
}
