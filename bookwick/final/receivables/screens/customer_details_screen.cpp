/*
 * Holds one reply from the server for a customer and period and derives every figure, model row
 * and drill from it. Opening the page, changing the period or retrying goes through load(), which
 * drops the old reply before reading; fetch() gets the new one and acceptReply() stores it and
 * settles the chosen month. The changed() signal then rebuilds the three list models, so whatever
 * alters the reply or the month has to end in that signal. Rows carry an action word that
 * openRow() turns into a drill, and the drill's rows come back through openVoucher(), which pins
 * the scope and fingerprint of the reply held at that moment.
 */
#include "final/receivables/screens/customer_details_screen.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/receivables/screens/screen_inputs.h"
#include "kits/voucher_door/customer_voucher_opening.h"
#include "final/customer_analysis/ledger/customer_ledger_screen_ids.h"
#include "final/stories/ledger_party_month_drill.h"
#include "final/stories/stories_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

namespace {

using receivables_inputs::at;
using receivables_inputs::text;
using receivables_inputs::firstText;
using receivables_inputs::routeOf;

QString compact(const Json& v) { return QbMoney::compact(QbFields::number(v)); }

}  // namespace

// The drill's pages open by their id: each deeper level goes the same way.
void CustomerDetailsServices::drill(LedgerPartyMonthInputs inputs) {
  // Captures nothing, so storing it inside the inputs as push creates no ownership cycle. The ids
  // are declared before each navigation, since a deeper level may call this long after drill() has
  // returned.
  const auto open = [](std::shared_ptr<const LedgerPartyMonthInputs> page) {
    declareStoriesScreenIds();
    Navigator::instance().open(ScreenIds::ledgerPartyMonthDrill, {{QStringLiteral("inputs"), QVariant::fromValue(std::move(page))}});
  };
  // Has to be set before the inputs are moved into a const object, which can't be changed
  // afterwards.
  inputs.push = open;
  open(std::make_shared<const LedgerPartyMonthInputs>(std::move(inputs)));
}

QCoro::Task<void> CustomerDetailsServices::openVoucher(QPointer<QObject> context, CustomerSnapshotScope scope, QString companyName,
                                   QString voucherGuid, Json request, CallRoutePtr rpc, std::function<bool()> canPresent) {
  return openCustomerVoucher(std::move(context), std::move(scope), std::move(companyName), std::move(voucherGuid),
                             std::move(request), std::move(rpc), std::move(canPresent));
}

void CustomerDetailsServices::push(QString id, QVariantMap p) { Navigator::instance().open(id, p); }

CustomerDetailsState::CustomerDetailsState(QObject* parent)
    : ScreenState(parent),
      months_(receivables_screens::makeReportLines(this)),
      monthLines_(receivables_screens::makeReportLines(this)),
      movementLines_(receivables_screens::makeReportLines(this)) {
  setLogPrefix(QStringLiteral("[CUSTOMER-DETAILS] "));
  // Connected in the constructor, ahead of any outside listener. Qt runs direct connections in the
  // order they were made, so later listeners to changed() find the models already rebuilt. Without
  // a reply all three models are emptied.
  connect(this, &CustomerDetailsState::changed, this, [this] {
    std::vector<receivables_screens::ReportLine> months;
    if (reply_)
      for (const Json& m : debtorRows(at(*reply_, "months")))
        months.push_back({text(at(m, "key")), {}, text(at(m, "label")), {}, {}, {}, {}, {}, int(months.size())});
    months_->setRows(std::move(months));
    monthLines_->setRows(monthRows());
    movementLines_->setRows(movementRows());
  });
}

CustomerDetailsState::~CustomerDetailsState() = default;

void CustomerDetailsState::open(const QVariantMap& p) {
  const CustomerSnapshotScope scope{firstText(p, {"companyGuid"}), firstText(p, {"ledgerGuid"}), firstText(p, {"fromDate", "fromYmd"}),
                                    firstText(p, {"toDate", "toYmd"})};
  open(scope, firstText(p, {"companyName", "company"}), firstText(p, {"customer", "customerName"}), routeOf(p));
}

// The names are stored before the comparison, so a reopen with the same scope and route still
// shows a new name without another read. The scope compared is the current one, including dates
// set by changePeriod(): opened for April, switched to May and reopened for April, the page reads
// again. The route is compared by pointer, not by content.
void CustomerDetailsState::open(const CustomerSnapshotScope& scope, const QString& companyName, const QString& customer,
                                CallRoutePtr rpc) {
  companyName_ = companyName;
  customer_ = customer;
  setShown(true);
  if (started_ && scope.sameAs(scope_) && rpc == rpc_) {
    Q_EMIT changed();
    return;
  }
  started_ = true;
  scope_ = scope;
  rpc_ = std::move(rpc);
  launchAndLog(load(), QStringLiteral("[CUSTOMER-DETAILS] "));
}

void CustomerDetailsState::close() { setShown(false); }

void CustomerDetailsState::retry() { launchAndLog(load(), QStringLiteral("[CUSTOMER-DETAILS] ")); }

QCoro::Task<void> CustomerDetailsState::load() {
  // Clears the figures before the read, so amounts of the previous period or customer can't appear
  // beside the new dates. The chosen month is left alone for acceptReply() to judge.
  reply_.reset();
  co_await reload();
}

QCoro::Task<Json> CustomerDetailsState::fetch() {
  const DebtorsGroupApi api(rpc_);
  auto read = api.load(scope_, true);
  std::optional<Json> got = co_await std::move(read);
  // A read that yields nothing becomes a null Json, the value acceptReply() turns away.
  co_return got ? std::move(*got) : Json();
}

QString CustomerDetailsState::failureText(const std::exception& error) {
  vlog::print(QStringLiteral("[CUSTOMER-DETAILS] read failed: ") + ::errorText(error));
  return ::errorText(error);
}

// No reply (null) leaves the page loading, as it always has.
bool CustomerDetailsState::acceptReply(const Json& reply) {
  if (reply.is_null()) return false;
  reply_ = reply;
  const std::vector<Json> months = debtorRows(at(*reply_, "months"));
  // The chosen month survives a new reply only if its key is still there; otherwise the last month
  // is taken. With B chosen, a reply of B, C keeps B, while a reply of C, D moves to D. A reply
  // without months leaves nothing chosen, so selectedIndex() gives -1 and monthRows() is empty.
  bool kept = false;
  for (const Json& m : months) kept = kept || (selected_ && text(at(m, "key")) == *selected_);
  if (!kept) selected_ = months.empty() ? std::nullopt : std::optional<QString>(text(at(months.back(), "key")));
  return true;
}

// Failure is tested first because load() has already dropped the reply: after a failed read the
// second test would report Loading.
CustomerDetailsState::Phase CustomerDetailsState::phase() const {
  if (status() == Status::Failed) return Phase::Failed;
  if (!reply_) return Phase::Loading;
  return at(*reply_, "state") == "unavailable" ? Phase::Unavailable : Phase::Loaded;
}

FinalDateSelection CustomerDetailsState::selection() const {
  FinalDateSelection s;
  s.fromYmd = scope_.fromDate;
  s.toYmd = scope_.toDate;
  return s;
}

void CustomerDetailsState::changePeriod(const QVariantMap& map) {
  const FinalDateSelection s = finalSelectionFromMap(map);
  // Company and customer stay, only the days change. The scope is replaced before load() starts,
  // so the read uses the new dates; picking the same dates again also reads again.
  scope_ = CustomerSnapshotScope{scope_.companyGuid, scope_.ledgerGuid, s.fromYmd, s.toYmd};
  launchAndLog(load(), QStringLiteral("[CUSTOMER-DETAILS] "));
}

QString CustomerDetailsState::reason() const { return reply_ ? text(at(*reply_, "reason")) : QString(); }

CustomerDetailsClosing CustomerDetailsState::closing() const {
  if (!reply_) return {};
  const Json& c = at(*reply_, "closing");
  // The date comes from the scope, not from the reply. The two agree because load() discards the
  // reply as soon as the scope changes.
  return {.label = text(at(c, "label")),
          .compact = compact(at(c, "amount")),
          .exact = QbMoney::exactText(at(c, "amount")),
          .asOn = QStringLiteral("As on ") + OnbFmt::date(scope_.toDate)};
}

CustomerDetailsChartScale CustomerDetailsState::chart() const {
  if (!reply_) return {};
  const Json& chart = at(*reply_, "chart");
  return {.max = compact(at(chart, "max_value")), .min = compact(at(chart, "min_value"))};
}

// Gives an empty array when there is no reply or no point for the month. A ratio that can't be
// read as a number becomes 0, so the painter gets a number for both ends of each bar.
Json CustomerDetailsState::bars(const QString& monthKey) const {
  Json out = Json::array();
  if (!reply_) return out;
  for (const Json& p : debtorRows(at(at(*reply_, "chart"), "points")))
    if (text(at(p, "month")) == monthKey)
      out.push_back({{"metric", at(p, "metric")},
                     {"start_ratio", QbFields::number(at(p, "start_ratio")).value_or(0)},
                     {"end_ratio", QbFields::number(at(p, "end_ratio")).value_or(0)}});
  return out;
}

// Counts over the same debtorRows() sequence that fills the months model, so the result matches
// that model's line index, starting at 0.
int CustomerDetailsState::selectedIndex() const {
  if (!reply_ || !selected_) return -1;
  int i = 0;
  for (const Json& m : debtorRows(at(*reply_, "months"))) {
    if (text(at(m, "key")) == *selected_) return i;
    ++i;
  }
  return -1;
}

// Returns a pointer into reply_, valid only until the reply is replaced or reset. It walks the
// stored array itself because debtorRows() hands out copies, and a pointer into those would
// dangle.
const Json* CustomerDetailsState::month() const {
  if (!reply_ || !selected_) return nullptr;
  const Json& months = at(*reply_, "months");
  if (!months.is_array()) return nullptr;
  for (const Json& m : months)
    if (text(at(m, "key")) == *selected_) return &m;
  return nullptr;
}

std::vector<receivables_screens::ReportLine> CustomerDetailsState::monthRows() const {
  const Json* m = month();
  if (!m) return {};
  // The last text of each row is its action: openRow() compares it and adds "_rows" to find the
  // vouchers, so "sales" leads to "sales_rows". Renaming one means changing both places.
  return {{QStringLiteral("customer-amount-Sales"), {}, QStringLiteral("Sales"), {}, QbMoney::exactText(at(*m, "sales")), {}, {},
           QStringLiteral("sales"), 0},
          {QStringLiteral("customer-amount-Receipts"), {}, QStringLiteral("Receipts"), {}, QbMoney::exactText(at(*m, "receipts")), {}, {},
           QStringLiteral("receipts"), 1}};
}

std::vector<receivables_screens::ReportLine> CustomerDetailsState::movementRows() const {
  if (!reply_) return {};
  const Json& r = *reply_;
  std::vector<receivables_screens::ReportLine> out;
  // The index is the size before the row is added, so the four rows get 0 to 3. Opening and
  // closing pass an empty action, which openRow() ignores. The key includes the label: an opening
  // label "X" gives "customer-amount-Opening · X".
  const auto row = [&](const QString& label, const Json& amount, const QString& action) {
    out.push_back({QStringLiteral("customer-amount-") + label, {}, label, {}, QbMoney::exactText(amount), {}, {}, action, int(out.size())});
  };
  row(QStringLiteral("Opening · ") + text(at(at(r, "opening"), "label")), at(at(r, "opening"), "amount"), {});
  row(QStringLiteral("+ Debit entries"), at(r, "debit"), QStringLiteral("debit"));
  row(QStringLiteral("− Credit entries"), at(r, "credit"), QStringLiteral("credit"));
  row(QStringLiteral("Closing · ") + text(at(at(r, "closing"), "label")), at(at(r, "closing"), "amount"), {});
  return out;
}

// Needs no new read, as the reply already holds each month's figures. The key isn't checked; an
// unknown one gives index -1 and no month rows.
void CustomerDetailsState::selectMonth(const QString& key) {
  selected_ = key;
  Q_EMIT changed();
}

namespace {
// The debit or credit entries of the reply held when the drill loads (by kind), or a month's rows as given;
// each voucher opened through the page while it is there.
class DetailsDrillRows final : public LedgerPartyMonthSource {
 public:
  // With a kind, the rows are looked up in the page's reply at each call and the given rows are
  // ignored; without one, the given rows are served unchanged. The page is held weakly, so a drill
  // that outlives it gets an empty list for a kind.
  DetailsDrillRows(CustomerDetailsState* page, std::optional<std::string> kind, Json rows = Json::array())
      : page_(page), kind_(std::move(kind)), rows_(std::move(rows)) {}
  QCoro::Task<Json> rows() const override {
    if (!kind_) co_return Json(rows_);  // a copy: co_return moves
    Json rows = Json::array();
    if (page_ && page_->reply())
      for (Json& r : debtorRows(at(at(*page_->reply(), "groups"), kind_->c_str()))) rows.push_back(std::move(r));
    co_return rows;
  }
  QCoro::Task<void> openVoucher(Json row) const override {
    const QPointer<CustomerDetailsState> self = page_;
    if (!self) co_return;
    auto opened = self->openVoucher(std::move(row));
    co_await std::move(opened);
  }

 private:
  QPointer<CustomerDetailsState> page_;
  std::optional<std::string> kind_;
  Json rows_;
};
}  // namespace

LedgerPartyMonthInputs CustomerDetailsState::drillInputs(const QString& label) const {
  LedgerPartyMonthInputs in;
  in.companyName = companyName_;
  in.ledgerName = customer_;
  in.fromDate = scope_.fromDate;
  in.toDate = scope_.toDate;
  in.movementLabel = label;
  in.compactRows = true;
  return in;
}

// Debit and credit cover the whole period and need only a reply. Sales and receipts also need a
// chosen month, and start at level 2 with that month's rows already copied, so a later reply
// doesn't alter them.
void CustomerDetailsState::openRow(const QString& action) {
  if (!reply_) return;
  if (action == u"debit" || action == u"credit") {
    LedgerPartyMonthInputs in = drillInputs(action == u"debit" ? QStringLiteral("Debit entries") : QStringLiteral("Credit entries"));
    const std::string kind = json::toStd(action);
    // The rows of the reply held when the drill loads.
    in.source = std::make_shared<const DetailsDrillRows>(this, kind);
    services_->drill(std::move(in));
  } else if (const Json* m = month(); m && (action == u"sales" || action == u"receipts")) {
    LedgerPartyMonthInputs in = drillInputs(action == u"sales" ? QStringLiteral("Sales") : QStringLiteral("Receipts"));
    in.drillLevel = 2;
    in.monthLabel = text(at(*m, "label"));
    Json rows = Json::array();
    for (Json& r : debtorRows(at(*m, (json::toStd(action) + "_rows").c_str()))) rows.push_back(std::move(r));
    in.source = std::make_shared<const DetailsDrillRows>(this, std::nullopt, std::move(rows));
    services_->drill(std::move(in));
  }
}

CallRoutePtr CustomerDetailsState::voucherRoute(const CustomerSnapshotScope& scope, const QString& voucherGuid,
                                                const QString& fingerprint) const {
  const DebtorsGroupApi api(rpc_);
  // Everything is captured by value, so the route doesn't depend on the page or its later scope.
  // The captures live in the lambda rather than in the coroutine frame, and scope is read after
  // the await, so the route must outlive a call in progress.
  return makeCallRoute([api, scope, voucherGuid, fingerprint](QString name, Json request) -> QCoro::Task<Json> {
    // The incoming request is not used for this call: scope, voucher and fingerprint were fixed
    // when the route was made. The scope's company and ledger ids are then written into the reply,
    // replacing any it had.
    if (name == u"getFinalCustomerVouchersVoucher") {
      auto read = api.voucher(scope, voucherGuid, fingerprint);
      Json reply = co_await std::move(read);
      reply["company_guid"] = json::toStd(scope.companyGuid);
      reply["ledger_guid"] = json::toStd(scope.ledgerGuid);
      co_return reply;
    }
    auto read = api.call(std::move(name), std::move(request));
    co_return co_await std::move(read);
  });
}

QCoro::Task<void> CustomerDetailsState::openVoucher(Json row) {
  if (!reply_) co_return;
  // Token, scope and fingerprint are taken together before the await, since changePeriod() may
  // replace the page's scope and reply while the voucher is opening. The callback uses the token
  // and a weak pointer to refuse presentation once the page is gone or its request is no longer
  // current.
  const quint64 token = currentRequest();
  const CustomerSnapshotScope scope = scope_;
  const QString guid = text(at(row, "voucher_guid"));
  const QString fingerprint = text(at(*reply_, "data_fingerprint"));
  Json request = scope.selections();
  request["voucher_guid"] = json::toStd(guid);
  QPointer<CustomerDetailsState> self(this);
  auto opened = services_->openVoucher(this, scope, companyName_, guid, std::move(request), voucherRoute(scope, guid, fingerprint),
                                       [self, token] { return self && self->isCurrent(token); });
  co_await std::move(opened);
}

// Works without a reply, since it passes only the scope and names. The route is added only when
// one is set, so the ledger page never receives a null "rpc" entry.
void CustomerDetailsState::openLedger() {
  QVariantMap p{{QStringLiteral("companyGuid"), scope_.companyGuid}, {QStringLiteral("ledgerGuid"), scope_.ledgerGuid},
                {QStringLiteral("fromDate"), scope_.fromDate},       {QStringLiteral("toDate"), scope_.toDate},
                {QStringLiteral("companyName"), companyName_},       {QStringLiteral("customerName"), customer_}};
  if (rpc_) p.insert(QStringLiteral("rpc"), QVariant::fromValue(rpc_));
  declareCustomerLedgerScreenIds();
  services_->push(ScreenIds::customerLedger, p);
}
