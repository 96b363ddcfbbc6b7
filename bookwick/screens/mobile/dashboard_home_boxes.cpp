/*
 * Loads the home screen's figures and turns them into the four boxes it shows. The readers at the
 * top fetch the replies; inputsFrom reduces each to a figure that is a number, unavailable or
 * failed, adds notes and dates, and boxesFor picks the boxes for the company's archetype and
 * dresses them with icon, colour, title and text. At the end, HomeProfitRead and
 * HomeCashPeriodMemo let several callers share one running read. Their state sits behind a shared
 * pointer, so copies of a handle see the same read and a waiting coroutine keeps it alive.
 */
#include "screens/mobile/dashboard_home_boxes.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "core/shared_outcome.h"
#include "final/expenses/final_expenses_dashboard_api.h"
#include "final/home/cash_bank/cash_bank_home_report.h"
#include "kits/home/final_home_receivables_api.h"
#include "kits/home/final_sales_dashboard_api.h"
#include "final/purchase/purchase_question_api.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/income_question_api.h"
#include "final/question_bank/question_api/profit_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/qb/stock_headline_api.h"
#include "kits/report/onb_period.h"
#include "period/date_utils.h"
#include "kits/base/app_brightness.h"
#include "utils/amount_formatter.h"
#include "kits/dashboard_cards/dash_card_shell.h"

#include <nlohmann/json.hpp>

#include <QColor>
#include <QStringList>
#include <cmath>

namespace {

QString dashboardHomeYmd(const QDate& d) { return DateUtils::dateToString(d); }

using json::member;
std::optional<QString> dashboardHomeTextOf(const Json& v) {
  if (!v.is_string()) return std::nullopt;
  return json::toQString(v.get_ref<const std::string&>());
}
bool oneOf(const Json& v, std::initializer_list<const char*> allowed) {
  // The match is exact, case included, and a state that is missing or not text matches nothing.
  if (!v.is_string()) return false;
  for (const char* a : allowed)
    if (v.get_ref<const std::string&>() == a) return true;
  return false;
}
// A number, or a text that reads as one; none otherwise.
std::optional<double> dashboardHomeNumberOf(const Json& v) { return QbFields::number(v); }
// Drops infinities and NaN, so that such a number ends up as an unavailable figure and not as text
// in a box.
std::optional<double> finite(std::optional<double> v) {
  if (v && std::isfinite(*v)) return v;
  return std::nullopt;
}

const char* gstName(GstBasis b) {
  switch (b) {
    case GstBasis::includes:
      return "includes";
    case GstBasis::notApplicable:
      return "notApplicable";
    case GstBasis::excludes:
      // Leaves the switch for the return below, which thus also serves a value outside the enum.
      break;
  }
  return "excludes";
}

QVariantMap metaMap(const MetricMeta& m) {
  return {{QStringLiteral("id"), m.id},
          {QStringLiteral("label"), m.label},
          {QStringLiteral("info"), m.info},
          {QStringLiteral("includes"), m.includes},
          {QStringLiteral("excludes"), m.excludes},
          {QStringLiteral("gstBasis"), QString::fromLatin1(gstName(m.gstBasis))},
          {QStringLiteral("timeBasis"),
           m.timeBasis == TimeBasis::asOn ? QStringLiteral("asOn") : QStringLiteral("periodFlow")},
          {QStringLiteral("basis"), m.basis},
          {QStringLiteral("caveats"), m.caveats}};
}

}  // namespace

QVariantMap DashboardMetricData::toMap() const {
  // Absent optionals become empty values, an empty text or an empty map, so a reader of the map
  // cannot tell a missing info from an empty one. The colour is stored as a 32-bit ARGB number and
  // becomes a QColor only here.
  return {{QStringLiteral("icon"), icon},
          {QStringLiteral("color"), QColor::fromRgba(color)},
          {QStringLiteral("title"), title},
          {QStringLiteral("value"), value},
          {QStringLiteral("unit"), unit},
          {QStringLiteral("asOnDate"), asOnDate ? dashboardHomeYmd(*asOnDate) : QString()},
          {QStringLiteral("meta"), meta ? metaMap(*meta) : QVariantMap()},
          {QStringLiteral("failed"), failed},
          {QStringLiteral("target"), target ? reportMetricId(*target) : QString()},
          {QStringLiteral("info"), info.value_or(QString())},
          {QStringLiteral("unavailable"), unavailable},
          {QStringLiteral("id"), id}};
}

// ---- the reads ------------------------------------------------------------------------------------------

Json HomeBoxReads::salesSelection(const QString& companyGuid, const QDate& from, const QDate& to,
                                  const std::optional<QString>& syncRevision) {
  // Works out the comparison range from the period, so callers give only their own two dates. The
  // detail screens build their sales requests with this function too; a change here changes both.
  const OnbPeriod period = OnbPeriod::custom(from, to);
  Json s = Json::object();
  s["companyGuid"] = json::toStd(companyGuid);
  s["fromDate"] = json::toStd(period.from);
  s["toDate"] = json::toStd(period.to);
  s["compareFromDate"] = json::toStd(period.compareFrom);
  s["compareToDate"] = json::toStd(period.compareTo);
  // Without a revision the member is left out altogether, not sent as an empty text.
  if (syncRevision) s["syncRevision"] = json::toStd(*syncRevision);
  return s;
}

QCoro::Task<Json> HomeBoxReads::sales(QString companyGuid, QDate from, QDate to,
                                      std::optional<QString> syncRevision) const {
  // The api object is a local of the coroutine, so it stays alive while its job is awaited; the
  // other reads here follow the same pattern.
  const FinalSalesDashboardApi api(rpc_);
  auto job = api.summary(salesSelection(companyGuid, from, to, syncRevision));
  co_return co_await std::move(job);
}

QCoro::Task<Json> HomeBoxReads::purchase(QString companyGuid, QDate from, QDate to) const {
  PurchaseQuestionScope scope;
  scope.questionId = QStringLiteral("purchase.overview");
  scope.companyGuid = companyGuid;
  scope.fromDate = dashboardHomeYmd(from);
  scope.toDate = dashboardHomeYmd(to);
  const PurchaseQuestionApi api(rpc_);
  auto job = api.load(std::move(scope));
  co_return co_await std::move(job);
}

QCoro::Task<double> HomeBoxReads::receivables(QString companyGuid, QDate asOn,
                                              std::optional<QString> syncRevision) const {
  const FinalHomeReceivablesApi api(rpc_);
  // Gives a bare number, not a reply, so a failure can reach the caller only as an exception.
  auto job = api.netClosing(dashboardHomeYmd(asOn), companyGuid, syncRevision);
  co_return co_await std::move(job);
}

QCoro::Task<Json> HomeBoxReads::stock(QString companyGuid, QDate asOn) const {
  const StockHeadlineApi api(rpc_);
  auto job = api.read(dashboardHomeYmd(asOn), companyGuid);
  co_return co_await std::move(job);
}

// ---- the dashboard's loaders ----------------------------------------------------------------------------

std::shared_ptr<const DashboardHomeLoaders> DashboardHomeLoaders::standard() {
  // Created at the first call and shared from then on; C++ makes the first creation safe when two
  // threads arrive together.
  static const auto loaders = std::make_shared<const DashboardHomeLoaders>();
  return loaders;
}

QCoro::Task<Json> DashboardHomeLoaders::loadCashPeriod(QString companyGuid, QDate from, QDate to) const {
  // The cash card's own request and scope check; a fresh loader per call, so nothing is kept here.
  const CashPeriodLoader loader = cashBankHomePeriodLoader(rpc_, companyGuid, dashboardHomeYmd(from), dashboardHomeYmd(to));
  auto job = loader->load();
  co_return co_await std::move(job);
}

QCoro::Task<Json> DashboardHomeLoaders::loadRevenue(QString companyGuid, QDate from, QDate to) const {
  IncomeQuestionScope scope;
  scope.questionId = QStringLiteral("sales_income.overview");
  scope.companyGuid = companyGuid;
  scope.fromDate = dashboardHomeYmd(from);
  scope.toDate = dashboardHomeYmd(to);
  const SalesIncomeQuestionApi api(rpc_);
  auto job = api.load(std::move(scope));
  co_return co_await std::move(job);
}

QCoro::Task<FinalQuestionAnswer> DashboardHomeLoaders::loadExpenses(QString companyGuid, QDate from, QDate to) const {
  const FinalExpensesDashboardApi api(rpc_ ? std::make_shared<const FinalQuestionApi>(rpc_) : nullptr);
  auto job = api.summary(companyGuid, dashboardHomeYmd(from), dashboardHomeYmd(to));
  co_return co_await std::move(job);
}

QCoro::Task<Json> DashboardHomeLoaders::loadProfit(QString companyGuid, QDate from, QDate to) const {
  const ProfitQuestionApi api(rpc_);
  auto job = api.load(companyGuid, dashboardHomeYmd(from), dashboardHomeYmd(to));
  co_return co_await std::move(job);
}

// ---- archetype, figures and boxes -----------------------------------------------------------------------

namespace dashboard_home_boxes {

CompanyArchetype archetypeFromProfit(const Json* profitAnswer) {
  // A null answer, or one without a map of figures, counts as a goods company. So does one whose
  // books do not settle the question: archetypeFromBooks then gives none and the fallback at the
  // end applies.
  const Json* figures = profitAnswer ? &member(*profitAnswer, "figures") : nullptr;
  if (!figures || !figures->is_object()) return CompanyArchetype::goods;
  // A figure that is missing or unreadable counts as 0 in the archetype decision, it does not stop
  // it.
  const auto figure = [figures](const char* key) { return dashboardHomeNumberOf(member(*figures, key)).value_or(0); };
  return archetypeFromBooks(figure("closing_stock"), figure("direct_expenses"), figure("indirect_expenses"),
                            figure("purchases"))
      .value_or(CompanyArchetype::goods);
}

std::optional<CompanyArchetype> archetypeOfType(CompanyType type) {
  switch (type) {
    case CompanyType::trading:
      return CompanyArchetype::goods;
    case CompanyType::manufacturing:
      return CompanyArchetype::making;
    case CompanyType::services:
      return CompanyArchetype::services;
  }
  // Reached only for a value outside the three named types.
  return std::nullopt;
}

HomeBoxFigure revenueFigure(const Json* reply, bool failed) {
  // The failure flag is tested first, so a failed read shows as failed even if a reply is at hand.
  // A null reply, another state or a missing amount is unavailable instead.
  if (failed) return HomeBoxFigure::failedFigure();
  // "no_activity" and "empty" are accepted because their amount is a true figure: state "empty"
  // with amount 0 shows 0, while "available" without an amount is unavailable.
  if (!reply || !oneOf(member(*reply, "state"), {"available", "no_activity", "empty"}))
    return HomeBoxFigure::unavailableFigure();
  const std::optional<double> amount = finite(dashboardHomeNumberOf(member(member(*reply, "hero"), "amount")));
  return amount ? HomeBoxFigure::of(*amount) : HomeBoxFigure::unavailableFigure();
}

HomeBoxFigure operatingCostFigure(const FinalQuestionAnswer* answer, bool failed, const QString& companyGuid) {
  if (failed) return HomeBoxFigure::failedFigure();
  const std::optional<double> total = FinalExpensesDashboardApi::completeTotal(answer, companyGuid);
  return total ? HomeBoxFigure::of(*total) : HomeBoxFigure::unavailableFigure();
}

HomeBoxFigure netProfitFigure(const Json* reply, bool failed) {
  if (failed) return HomeBoxFigure::failedFigure();
  // Stricter than revenueFigure: only "available" gives a figure here, so a "no_activity" answer
  // is unavailable. A state that is not text compares as different too.
  if (!reply || member(*reply, "state") != "available") return HomeBoxFigure::unavailableFigure();
  const std::optional<double> net = finite(dashboardHomeNumberOf(member(member(*reply, "figures"), "net_profit")));
  return net ? HomeBoxFigure::of(*net) : HomeBoxFigure::unavailableFigure();
}

std::optional<MetricMeta> purchaseMeta(const Json* purchaseReply) {
  // Without a usable reply there are no notes of its own, and the box falls back to the standing
  // ones for its id.
  if (!home_boxes::homePurchaseUsable(purchaseReply)) return std::nullopt;
  MetricMeta m;
  m.id = QStringLiteral("net_purchase");
  m.label = QStringLiteral("Net Purchase");
  m.info = dashboardHomeTextOf(member(*purchaseReply, "info")).value_or(QString());
  m.basis = dashboardHomeTextOf(member(*purchaseReply, "basis")).value_or(QString());
  m.gstBasis = GstBasis::excludes;
  m.timeBasis = TimeBasis::periodFlow;
  // Up to two caveats, coverage first and then the reason for what is unresolved; one that is
  // missing or not text adds no entry.
  if (auto caveat = dashboardHomeTextOf(member(*purchaseReply, "coverage_caveat"))) m.caveats << *caveat;
  if (auto reason = dashboardHomeTextOf(member(member(*purchaseReply, "unresolved"), "reason"))) m.caveats << *reason;
  return m;
}

std::optional<MetricMeta> operatingCostMeta(const FinalQuestionAnswer& expenses) {
  const Json& line = member(expenses.presentation().map(), "basis_line");
  // A missing basis line is an error, an empty one is not: the empty text gives no notes, and the
  // box then uses the standing ones. The error also leaves inputsFrom, so its caller gets no
  // inputs at all.
  if (!line.is_string()) throw HomeBoxTypeError(QStringLiteral("The expenses answer has no basis line."));
  const QString text = json::toQString(line.get_ref<const std::string&>());
  if (text.isEmpty()) return std::nullopt;
  MetricMeta m;
  m.id = QStringLiteral("operating_cost");
  m.label = QStringLiteral("Operating Cost");
  m.info = text;
  m.basis = text;
  m.gstBasis = GstBasis::notApplicable;
  m.timeBasis = TimeBasis::periodFlow;
  return m;
}

HomeBoxInputs inputsFrom(CompanyArchetype archetype, const HomeBoxReplies& r, const QString& companyGuid,
                         const QDate& to, const QDate& stockAsOn) {
  HomeBoxInputs in;
  in.archetype = archetype;
  in.sales = home_boxes::homeSalesFigure(r.sales.get(), r.sales.failed);
  in.purchase = home_boxes::homePurchaseFigure(r.purchase.get(), r.purchase.failed);
  // The failure flag outranks a reply that may still be held: the notes are dropped with the
  // figure, so text from one read does not stand beside a failed number. The stock information
  // below follows the same rule.
  in.purchaseMeta = r.purchase.failed ? std::nullopt : purchaseMeta(r.purchase.get());
  in.stock = home_boxes::homeStockFigure(r.stock.get(), r.stock.failed);
  if (const Json* stock = r.stock.failed ? nullptr : r.stock.get())
    in.stockInfo = dashboardHomeTextOf(member(*stock, "information"));
  // The net amount is a plain number behind a pointer; it is copied into an optional only when the
  // read succeeded and has delivered.
  in.receivables = home_boxes::homeReceivablesFigure(
      r.receivables.failed || !r.receivables.get() ? std::nullopt : std::optional<double>(*r.receivables.get()),
      r.receivables.failed);
  in.receivablesAsOn = to;
  in.stockAsOn = stockAsOn;
  // Revenue, operating cost and profit are worked out only for a services company, the one
  // archetype whose boxes show them.
  if (archetype == CompanyArchetype::services) {
    in.revenue = revenueFigure(r.revenue.get(), r.revenue.failed);
    in.operatingCost = operatingCostFigure(r.expenses.get(), r.expenses.failed, companyGuid);
    if (!r.expenses.failed && r.expenses.get()) in.operatingCostMeta = operatingCostMeta(*r.expenses.get());
    in.profit = netProfitFigure(r.profit.get(), r.profit.failed);
  } else {
    // Marked as failed and not left at their defaults, so a later use outside a services company
    // would not pass for a real figure.
    in.revenue = in.operatingCost = in.profit = HomeBoxFigure::failedFigure();
  }
  return in;
}

std::pair<QString, QString> boxValue(const HomeBoxFigure& figure) {
  // An unavailable figure has no unit, just "NA". A failed one without a value goes on as 0 and is
  // formatted like any number; the box's `failed` flag is what tells it from a true zero.
  if (figure.unavailable) return {QStringLiteral("NA"), QString()};
  const double number = figure.value.value_or(0);
  const QMap<QString, QString> parts = AmountFormatter::format(number);
  const QString value = parts.value(QStringLiteral("value"));
  // The minus sign is put in front here, so the formatter's value part is expected to come without
  // one. For -1500 the text is "-" followed by that part, with the unit unchanged.
  return {number < 0 ? QStringLiteral("-") + value : value, parts.value(QStringLiteral("unit"))};
}

namespace {

// What a box looks like: the shapes inside its SVG icon, the icon's line colour, and the box
// colour for the light and the dark theme, all colours as ARGB.
struct BoxLook {
  const char* markup;
  quint32 stroke;
  quint32 light;
  quint32 dark;
};

const BoxLook kBars{"<path d=\"M6 20V14\"/><path d=\"M12 20V9\"/><path d=\"M18 20V4\"/>", 0xFF2D8BE0, 0xFFEBF5FF,
                    0xFF1E3A5F};
const BoxLook kCard{"<rect x=\"2\" y=\"5\" width=\"20\" height=\"14\" rx=\"2\"/><path d=\"M2 10h20\"/>", 0xFFF59E0B,
                    0xFFFFFBEB, 0xFF4D3A1A};
const BoxLook kReceipt{
    "<path d=\"M5 3l2 2 2-2 2 2 2-2 2 2 2-2 2 2v16l-2-2-2 2-2-2-2 2-2-2-2 2-2-2V3z\"/>"
    "<path d=\"M9 9h6\"/><path d=\"M9 13h6\"/>",
    0xFFF59E0B, 0xFFFFFBEB, 0xFF4D3A1A};
const BoxLook kUpArrow{"<circle cx=\"12\" cy=\"12\" r=\"10\"/><path d=\"M12 16V8\"/><path d=\"M8 12l4-4 4 4\"/>",
                       0xFF16A34A, 0xFFECFDF5, 0xFF1A4D32};
const BoxLook kPeople{
    "<circle cx=\"9\" cy=\"7\" r=\"4\"/><path d=\"M3 21v-2a4 4 0 0 1 4-4h4a4 4 0 0 1 4 4v2\"/>"
    "<path d=\"M16 3.1a4 4 0 0 1 0 7.8\"/><path d=\"M21 21v-2a4 4 0 0 0-3-3.9\"/>",
    0xFF16A34A, 0xFFECFDF5, 0xFF1A4D32};
const BoxLook kCube{"<path d=\"M21 8l-9-5-9 5v8l9 5 9-5V8z\"/><path d=\"M3 8l9 5 9-5\"/><path d=\"M12 13v8\"/>",
                    0xFF8B5CF6, 0xFFFEF2F2, 0xFF4D1F1F};

// What box() needs for one box. `look` and `figure` are borrowed: the figure lies in the
// HomeBoxInputs given to boxesFor, so a spec must not outlive that call.
struct BoxSpec {
  const BoxLook* look;
  const char* id;
  const HomeBoxFigure* figure;
  std::optional<QDate> asOnDate;
  std::optional<QString> info;
  std::optional<MetricMeta> meta;
  std::optional<ReportMetric> target;
};

DashboardMetricData box(const BoxSpec& s, bool dark) {
  DashboardMetricData d;
  d.icon = dashIconSvg(QString::fromLatin1(s.look->markup), QColor::fromRgba(s.look->stroke));
  d.color = dark ? s.look->dark : s.look->light;
  d.id = QString::fromLatin1(s.id);
  // Notes that came with the answer win over the standing ones for the id. The title is taken from
  // whichever was found, and if neither exists the bare id is shown.
  d.meta = s.meta ? s.meta : metricMetaById(d.id);
  d.title = d.meta ? d.meta->label : d.id;
  // Fills value and unit from the returned pair in one step.
  std::tie(d.value, d.unit) = boxValue(*s.figure);
  d.failed = s.figure->failed;
  d.unavailable = s.figure->unavailable;
  d.asOnDate = s.asOnDate;
  d.info = s.info;
  d.target = s.target;
  return d;
}

}  // namespace

std::vector<DashboardMetricData> boxesFor(const HomeBoxInputs& in, bool dark) {
  // Built once for both branches, since receivables is the last box of either set.
  const BoxSpec receivables{&kPeople,     "receivables", &in.receivables,         in.receivablesAsOn,
                            std::nullopt, std::nullopt,  ReportMetric::receivable};
  if (in.archetype == CompanyArchetype::services) {
    // The order of the list is the order of the boxes. Net profit is the one box without a target,
    // so its map carries an empty one.
    return {box({&kBars, "revenue", &in.revenue, std::nullopt, std::nullopt, std::nullopt, ReportMetric::sales}, dark),
            box({&kCard, "operating_cost", &in.operatingCost, std::nullopt, std::nullopt, in.operatingCostMeta,
                 ReportMetric::purchase},
                dark),
            box({&kUpArrow, "net_profit", &in.profit, std::nullopt, std::nullopt, std::nullopt, std::nullopt}, dark),
            box(receivables, dark)};
  }
  return {
      box({&kBars, "net_sales", &in.sales, std::nullopt, std::nullopt, std::nullopt, ReportMetric::sales}, dark),
      box({&kReceipt, "net_purchase", &in.purchase, std::nullopt, std::nullopt, in.purchaseMeta,
           ReportMetric::purchase},
          dark),
      box({&kCube, "closing_stock", &in.stock, in.stockAsOn, in.stockInfo, std::nullopt, ReportMetric::stock}, dark),
      box(receivables, dark)};
}

std::vector<DashboardMetricData> boxesFor(const HomeBoxInputs& in) {
  // The theme is read at the moment of the call and its colour is stored in the boxes; after a
  // theme change they have to be built again.
  return boxesFor(in, AppBrightness::instance().dark());
}

}  // namespace dashboard_home_boxes

// ---- the profit read of one load ------------------------------------------------------------------------

struct HomeProfitRead::State {
  DashboardHomeLoadersPtr loaders;
  QString guid;
  QDate from, to;
  // Not valid until the first get() starts the read; from then on it holds the running or finished
  // read for every later caller.
  SharedOutcome<Json> outcome;
};

HomeProfitRead::HomeProfitRead(DashboardHomeLoadersPtr loaders, QString companyGuid, QDate from, QDate to)
    : s_(std::make_shared<State>(State{std::move(loaders), std::move(companyGuid), from, to, {}})) {}

QCoro::Task<Json> HomeProfitRead::get() const {
  // Own copy of the pointer, so the state survives the wait even if the HomeProfitRead that was
  // asked is gone.
  const std::shared_ptr<State> s = s_;
  // The first caller starts the read and later ones join it. The outcome is not reset anywhere in
  // this class, so a failed read stays failed; trying again takes a new HomeProfitRead.
  if (!s->outcome.valid()) {
    auto read = s->loaders->loadProfit(s->guid, s->from, s->to);
    s->outcome = SharedOutcome<Json>::start(std::move(read));
  }
  auto shared = s->outcome.get();
  co_return co_await std::move(shared);
}

namespace {

// A coroutine of its own, holding its read by value: the function that starts it may go first.
QCoro::Task<std::optional<Json>> answerOrNone(HomeProfitRead read) {
  // Any failure becomes none, so the waiter needs no handler of its own. The shared outcome keeps
  // the error, and a direct get() on the same read still throws it.
  try {
    auto answer = read.get();
    co_return co_await std::move(answer);
  } catch (...) {
    co_return std::nullopt;
  }
}

}  // namespace

// Holds a copy of this handle, which points at the same state: calling it joins a read already
// started through get() and does not start a second one.
HomeProfitOnce HomeProfitRead::once() const { return HomeProfitOnce(*this); }

QCoro::Task<std::optional<Json>> HomeProfitOnce::operator()() const { return answerOrNone(read_); }

// True from the moment the read starts, also while it is still waiting and after it has failed.
bool HomeProfitRead::started() const { return s_->outcome.valid(); }

// ---- the memoised cash-and-bank period read -------------------------------------------------------------

struct HomeCashPeriodMemo::State {
  // What makes two requests the same. The generation is part of it, so a refresh with the same
  // company and dates counts as a new request and reads again.
  struct Key {
    QString guid, fromYmd, toYmd;
    int generation = 0;
    bool operator==(const Key&) const = default;
  };
  // None means nothing is kept. There is room for one entry: reading A, then B, then A again
  // starts three reads.
  std::optional<Key> key;
  SharedOutcome<Json> outcome;
  int serial = 0;  // raised by every read started, so a failure clears only its own entry
  int started = 0;
};

HomeCashPeriodMemo::HomeCashPeriodMemo() : s_(std::make_shared<State>()) {}

QCoro::Task<Json> HomeCashPeriodMemo::read(DashboardHomeLoadersPtr loaders, QString companyGuid, QDate from, QDate to,
                                           int refreshGeneration) const {
  const State::Key key{companyGuid, dashboardHomeYmd(from), dashboardHomeYmd(to), refreshGeneration};
  const std::shared_ptr<State> s = s_;
  // A match covers a read still running as well as a finished one, so two cards asking together
  // cause one call. The loaders are not part of the comparison: on a match those passed in are not
  // used.
  if (s->key == key && s->outcome.valid()) {
    auto shared = s->outcome.get();
    co_return co_await std::move(shared);
  }
  // The number and the key are set before the read starts, because a task runs at once up to its
  // first wait. A failure in that stretch must already find its own number to clear the key.
  const int serial = ++s->serial;
  ++s->started;
  s->key = key;
  // The state holds the outcome of the read, so the read keeps only a weak pointer back; a strong
  // one would let the two keep each other alive while it runs.
  const std::weak_ptr<State> weak = s;
  // The lambda captures nothing and takes all it needs as parameters, which are copied into the
  // coroutine. The lambda object is gone after this statement, so a capture used after the first
  // wait would dangle.
  const SharedOutcome<Json> outcome =
      SharedOutcome<Json>::start([](DashboardHomeLoadersPtr loaders, QString guid, QDate from, QDate to,
                                    std::weak_ptr<State> weak, int serial) -> QCoro::Task<Json> {
        try {
          auto job = loaders->loadCashPeriod(guid, from, to);
          co_return co_await std::move(job);
        } catch (...) {
          // Forget a failed read unless a newer one took its place; the error still reaches every waiter.
          if (const auto state = weak.lock(); state && state->serial == serial) {
            state->outcome = SharedOutcome<Json>();
            state->key.reset();
          }
          throw;
        }
      }(std::move(loaders), companyGuid, from, to, weak, serial));
  // A read that failed before it first waited has already cleared the key: it is not kept.
  if (s->serial == serial && s->key) s->outcome = outcome;
  // Waits on the local outcome and not on the one in the state, which a failure, a clear() or a
  // newer read may have replaced.
  auto mine = outcome.get();
  co_return co_await std::move(mine);
}

void HomeCashPeriodMemo::clear() const {
  s_->key.reset();
  s_->outcome = SharedOutcome<Json>();
  // A running read is not cancelled and its waiters still get their answer. Raising the number
  // cuts it off from the memo: if read 4 is running, clear() makes it 5 and the next read is 6, so
  // when 4 fails it no longer matches and the entry of 6 stays.
  ++s_->serial;
}

// Counts the reads really started, not the requests answered from the memo, and clear() does not
// set it back.
int HomeCashPeriodMemo::started() const { return s_->started; }
