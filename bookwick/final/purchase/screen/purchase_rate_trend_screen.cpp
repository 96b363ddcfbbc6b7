/*
 * Turns a rate trend reply into what two pages show: a comparison, month rows and a chart on the
 * first, one month's vouchers on the second. Opening the first page sets the scope and starts a
 * reload; the accepted reply is held in reply_ and announced through answerChanged. The views are
 * worked out afresh from reply_ and selected_ whenever they are read, so both must be set before
 * that signal. Opening a month hands its JSON to the second page as text, and that page builds its
 * rows from it without a further load.
 */
#include "final/purchase/screen/purchase_rate_trend_screen.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/purchase/purchase_json.h"
#include "final/purchase/purchase_rate_axis.h"
#include "final/purchase/screen/purchase_views.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/chart_time_axis.h"
#include "kits/report/onb_fmt.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <nlohmann/json.hpp>

#include <QDate>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace purchase_json;
namespace ax = purchase_rate_axis;

namespace {

const QString kRateTrendLog = u"[PURCHASE] "_s;

// Only text counts as filled. A number, a null or a string of blanks makes the callers use their
// fallback wording.
bool filled(const Json& v) { return v.is_string() && !str(v).trimmed().isEmpty(); }
QString monthText(const Json& v) { return OnbFmt::month(plainText(v)); }
QString rateTrendCount(const Json& v) { return plainText(v).isEmpty() ? u"0"_s : plainText(v); }

}  // namespace

namespace purchase_rate_views {

QString rate(const Json& value, const Json& unit) {
  const std::optional<double> n = purchaseNumber(value);
  // The parsed number only decides between a figure and a dash. A value sent as text is passed on
  // as that text, so "12.50" does not go through a double. A value with no finite number and the
  // unit kg gives "— / kg".
  const QString money = n && std::isfinite(*n) ? QbMoney::exactText(value.is_string() ? value : Json(*n)) : u"—"_s;
  const QString u = unit.is_null() ? QString() : plainText(unit);
  return u.isEmpty() ? money : money + u" / "_s + u;
}

PurchaseRateComparison comparison(const Json& reply) {
  const Json& c = at(reply, "comparison");
  PurchaseRateComparison m;
  m.headline = str(at(c, "message"));
  // Each step runs only while the headline is empty: the comparison's message, its own reason, the
  // reply's reason, then a fixed sentence. Even an empty reply therefore gets a headline.
  if (m.headline.isEmpty()) m.headline = str(at(c, "missing_reason"));
  if (m.headline.isEmpty()) m.headline = str(at(reply, "missing_reason"));
  if (m.headline.isEmpty()) m.headline = u"No comparable purchases in these dates."_s;
  m.available = isText(at(c, "state"), "available");
  if (m.available) {
    m.latest = rate(at(c, "latest_rate"), at(c, "unit"));
    m.latestMonth = u"Latest month · "_s + monthText(at(c, "latest_month"));
    m.change = u"Change: "_s + rate(at(c, "delta"), at(c, "unit")) + u" · "_s + QbMoney::share(QbFields::number(at(c, "percent_change")));
    m.earlier = u"Earlier: "_s + rate(at(c, "first_rate"), at(c, "unit")) + u" · "_s + monthText(at(c, "first_month"));
  }
  m.basis = filled(at(reply, "basis")) ? str(at(reply, "basis")) : u"Before GST · weighted monthly purchase rate"_s;
  m.hasInfo = at(reply, "info").is_object();
  return m;
}

QVariantList months(const Json& reply) {
  QVariantList out;
  const Json& series = at(reply, "series");
  if (!series.is_array()) return out;
  for (size_t i = 0; i < series.size(); ++i) {
    const Json& m = series[i];
    // Entries are not skipped, so the index is the position in the series and openMonth can use it
    // directly.
    out << QVariantMap{{u"key"_s, u"purchase-rate-month-"_s + plainText(at(m, "month"))},
                       {u"index"_s, int(i)},
                       {u"month"_s, monthText(at(m, "month"))},
                       {u"rate"_s, rate(at(m, "rate"), at(m, "unit"))},
                       {u"message"_s, filled(at(m, "message")) ? str(at(m, "message")) : QString()},
                       {u"vouchers"_s, rateTrendCount(at(m, "bill_count")) + u" vouchers  ›"_s}};
  }
  return out;
}

PurchaseRateChartBlock chart(const Json& series, std::optional<int> remembered, double available, double textScale) {
  const std::vector<int> usable = ax::usableMonths(series);
  using State = PurchaseRateTrendScreenState;
  if (usable.empty()) return {.mode = State::NoChart, .message = u"No complete purchase rates to plot."_s};
  const ax::UnitCheck unit = ax::oneUnit(series, usable);
  if (!unit.single)
    return {.mode = State::MixedUnits, .message = u"Different quantity units cannot share one rate scale. See each month below."_s};
  const int n = int(series.size());
  // The remembered month counts only if it is among the usable ones, and the binary search needs
  // those in ascending order. With usable months 0, 2 and 3, a remembered 1 falls back to 3.
  const int selected = remembered && std::binary_search(usable.begin(), usable.end(), *remembered) ? *remembered : usable.back();
  const ax::Axis axis = ax::axisFor(series, usable);
  // The order matters: the label column is measured from the axis top, the chart width needs that
  // column, and the plot takes what is left. tapChart repeats these steps and must match them, or
  // a tap would pick a different month from the one drawn there.
  const double left = ax::leftLabelWidth(available, textScale, QbMoney::exactText(Json(axis.top)));
  const double width = ax::chartWidth(available, n, textScale, left);
  const double height = ax::chartHeight(textScale);
  const ax::Plot plot{left, width - left, height - ax::bottomLabelHeight(textScale), n, axis};
  QVariantList grid, labels, points;
  for (double t : axis.ticks()) grid << QVariantMap{{u"y"_s, plot.y(t)}, {u"label"_s, QbMoney::exactText(Json(t))}};
  for (int p : ax::bottomLabels(n))
    labels << QVariantMap{{u"x"_s, plot.x(p)}, {u"text"_s, chartMonthLabel(plainText(at(series[size_t(p)], "month")))}};
  for (int p = 0; p < n; ++p) {
    // Months without a rate stay in the list, so positions match the series. Their y of 0.0 is
    // only a filler, which the painter passes over because usable is false.
    const std::optional<double> r = ax::rateOf(series[size_t(p)]);
    points << QVariantMap{{u"x"_s, plot.x(p)}, {u"y"_s, r ? plot.y(*r) : 0.0}, {u"usable"_s, r.has_value()},
                          {u"selected"_s, p == selected}};
  }
  const Json& row = series[size_t(selected)];
  return {.mode = State::Chart,
          .unitLine = u"Monthly weighted rate · ₹ / "_s + unit.unit,
          .swipe = ax::swipes(n, textScale),
          .selected = selected,
          .tile = {monthText(at(row, "month")), rate(at(row, "rate"), at(row, "unit")),
                   rateTrendCount(at(row, "bill_count")) + u" purchase vouchers  ›"_s},
          .geometry = {width, height, left, plot.height, grid, labels, points}};
}

QStringList info(const Json& reply) {
  QStringList out;
  const Json& i = at(reply, "info");
  if (!i.is_object()) return out;
  for (auto it = i.begin(); it != i.end(); ++it)
    if (it.value().is_string()) out << json::toQString(it.value().get<std::string>());
  return out;
}

PurchaseRateMonthPage monthPage(const Json& month) {
  QVariantList bills;
  const Json& list = at(month, "bills");
  if (list.is_array())
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& b = list[i];
      const QString guid = plainText(at(b, "voucher_guid"));
      const QString unit = plainText(at(b, "quantity_unit"));
      // The index is the position in the month's own bills array, the one openBill reads. A blank
      // unit is passed as no unit at all, not as empty text.
      bills << QVariantMap{
          {u"key"_s, u"purchase-rate-voucher-"_s + guid},
          {u"index"_s, int(i)},
          {u"supplier"_s, filled(at(b, "supplier_name")) ? str(at(b, "supplier_name")) : u"Party unavailable"_s},
          {u"rate"_s, rate(at(b, "purchase_rate"), at(b, "quantity_unit"))},
          {u"message"_s, filled(at(b, "rate_message")) ? str(at(b, "rate_message")) : QString()},
          {u"quantity"_s, u"Quantity: "_s + QbQty::withUnit(purchaseNumber(at(b, "actual_quantity")),
                                                             unit.isEmpty() ? std::nullopt : std::optional<QString>(unit))},
          {u"date"_s, OnbFmt::fullDate(plainText(at(b, "voucher_date")))},
          {u"voucher"_s, u"Voucher "_s + (filled(at(b, "voucher_number")) ? str(at(b, "voucher_number")) : u"—"_s) + u"  ›"_s}};
    }
  return {OnbFmt::fullDate(plainText(at(month, "from_date"))) + u" to "_s + OnbFmt::fullDate(plainText(at(month, "to_date"))),
          rate(at(month, "rate"), at(month, "unit")),
          filled(at(month, "message")) ? str(at(month, "message")) : QString(),
          bills.isEmpty() ? u"No purchase vouchers in this month."_s : QString(),
          bills};
}

}  // namespace purchase_rate_views

// The rate page.

PurchaseRateTrendScreenState::PurchaseRateTrendScreenState(QObject* parent)
    : ScreenState(parent),
      months_(new KeyedListModel<PurchaseRowItem>(
          {{"row", &PurchaseRowItem::view}}, [](const PurchaseRowItem& r) { return r.key; }, this)) {
  setLogPrefix(kRateTrendLog);
  // The month rows follow the answer, keyed by their month.
  connect(this, &PurchaseRateTrendScreenState::answerChanged, this, [this] {
    // The rows are rebuilt on each answerChanged, so clearing reply_ and emitting the signal also
    // empties the model.
    std::vector<PurchaseRowItem> rows;
    for (const QVariant& m : months()) rows.push_back({m.toMap().value(u"key"_s).toString(), m.toMap()});
    months_->setRows(std::move(rows));
  });
}

void PurchaseRateTrendScreenState::open(const QVariantMap& p) {
  setShown(true);
  const QDate today = Clock::instance().indiaToday();
  QString from = p.value(u"fromYmd"_s).toString(), to = p.value(u"toYmd"_s).toString();
  if (to.isEmpty()) to = today.toString(u"yyyyMMdd"_s);
  // Without a start date the range begins on 1 April of the running April to March year. A day in
  // June gives April of the same year, and a day in February gives April of the year before.
  if (from.isEmpty()) from = QDate(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1).toString(u"yyyyMMdd"_s);
  api_ = p.contains(u"api"_s) ? p.value(u"api"_s) : p.value(u"call"_s);
  route_ = purchaseCallRoute(api_);
  dates_ = route_ ? std::make_shared<FinalDateApi>(route_) : nullptr;
  companyName_ = p.value(u"companyName"_s).toString();
  itemName_ = p.contains(u"itemLabel"_s) ? p.value(u"itemLabel"_s).toString() : p.value(u"itemName"_s).toString();
  scope_ = {p.value(u"companyGuid"_s).toString(), p.value(u"itemGuid"_s).toString(), from, to};
  period_ = FinalDateSelection{.fromYmd = from, .toYmd = to};
  period_.key = u"custom"_s;
  period_.description.clear();
  Q_EMIT inputsChanged();
  launchAndLog(reload(), kRateTrendLog);
}

FinalDateSelection PurchaseRateTrendScreenState::period() const { return period_; }

void PurchaseRateTrendScreenState::dateChanged(const QVariantMap& selection) {
  const FinalDateSelection next = finalSelectionFromMap(selection);
  // Only the two bounds count. A selection that differs just in its key or description is ignored,
  // and period_ keeps what it had.
  if (next.fromYmd == period_.fromYmd && next.toYmd == period_.toYmd) return;
  period_ = next;
  scope_ = scope_.withDates(next.fromYmd, next.toYmd);
  // The earlier period's answer is no longer shown.
  reply_.reset();
  selected_.reset();
  Q_EMIT inputsChanged();
  Q_EMIT answerChanged();
  launchAndLog(reload(), kRateTrendLog);
}

void PurchaseRateTrendScreenState::attachPeriodControl(QObject* control) {
  // The control gets a plain pointer while dates_ keeps the ownership. open replaces dates_, so
  // the control has to be attached after it.
  if (auto* single = qobject_cast<FinalDateControlState*>(control)) single->setApi(dates_.get());
}

QCoro::Task<Json> PurchaseRateTrendScreenState::fetch() {
  // The old answer and pick are cleared before the wait, so they are not shown as the result of
  // the new scope. The local api lives in the coroutine's frame until the load has finished.
  reply_.reset();
  selected_.reset();
  Q_EMIT answerChanged();
  const PurchaseRateTrendApi api(route_);
  co_return co_await api.load(scope_);
}

bool PurchaseRateTrendScreenState::acceptReply(const Json& reply) {
  // Nothing is emitted here; statusSettled does that. The pick is dropped because it is an index,
  // and the same index in the new series may be another month.
  reply_ = std::make_shared<const Json>(reply);
  selected_.reset();
  return true;  // the comparison card shows even without months
}

void PurchaseRateTrendScreenState::statusSettled() {
  if (status() == Status::Failed) reply_.reset();
  Q_EMIT answerChanged();
}

PurchaseRateComparison PurchaseRateTrendScreenState::comparison() const {
  return reply_ ? purchase_rate_views::comparison(*reply_) : PurchaseRateComparison();
}
QVariantList PurchaseRateTrendScreenState::months() const {
  return reply_ ? purchase_rate_views::months(*reply_) : QVariantList();
}
QStringList PurchaseRateTrendScreenState::info() const { return reply_ ? purchase_rate_views::info(*reply_) : QStringList(); }
PurchasePalette PurchaseRateTrendScreenState::colours() { return purchase_views::colours(); }

PurchaseRateChartBlock PurchaseRateTrendScreenState::chart(double available, double textScale) const {
  if (!reply_) return {};
  return purchase_rate_views::chart(at(*reply_, "series"), selected_, available, textScale);
}

void PurchaseRateTrendScreenState::tapChart(double x, double available, double textScale) {
  if (!reply_) return;
  const Json& series = at(*reply_, "series");
  const std::vector<int> usable = ax::usableMonths(series);
  if (usable.empty() || !ax::oneUnit(series, usable).single) return;
  const ax::Axis axis = ax::axisFor(series, usable);
  const double left = ax::leftLabelWidth(available, textScale, QbMoney::exactText(Json(axis.top)));
  const double width = ax::chartWidth(available, int(series.size()), textScale, left);
  const ax::Plot plot{left, width - left, ax::chartHeight(textScale) - ax::bottomLabelHeight(textScale), int(series.size()), axis};
  // A tap that hits no usable month, or the one already picked, changes nothing and emits nothing.
  if (const std::optional<int> hit = ax::hitTest(plot, x, usable); hit && hit != selected_) {
    selected_ = hit;
    Q_EMIT answerChanged();
  }
}

void PurchaseRateTrendScreenState::openMonth(int index) {
  if (!reply_) return;
  const Json& series = at(*reply_, "series");
  if (!series.is_array() || index < 0 || size_t(index) >= series.size()) return;
  const QVariantMap p{{u"companyGuid"_s, scope_.companyGuid}, {u"companyName"_s, companyName_}, {u"itemName"_s, itemName_},
                      {u"month"_s, QString::fromStdString(series[size_t(index)].dump())}, {u"call"_s, api_}};
  // The services and the properties are passed as parameters, not captured. A coroutine copies its
  // parameters into its own frame, while captures would vanish with the temporary lambda as soon
  // as the push is suspended.
  launchAndLog(
      [](PurchaseQuestionServicesPtr s, QVariantMap props) -> QCoro::Task<void> {
        co_await s->push(u"purchaseRateMonthBills"_s, std::move(props));
      }(services_, p),
      kRateTrendLog);
}

void PurchaseRateTrendScreenState::openSelected() {
  if (!reply_) return;
  const Json& series = at(*reply_, "series");
  const std::vector<int> usable = ax::usableMonths(series);
  if (usable.empty()) return;
  // The fallback is the same as in chart, so the month opened is the one shown as selected.
  openMonth(selected_ && std::binary_search(usable.begin(), usable.end(), *selected_) ? *selected_ : usable.back());
}

// The month page.

PurchaseRateMonthBillsState::PurchaseRateMonthBillsState(QObject* parent) : ScreenState(parent) {}

void PurchaseRateMonthBillsState::open(const QVariantMap& p) {
  setShown(true);
  companyGuid_ = p.value(u"companyGuid"_s).toString();
  companyName_ = p.value(u"companyName"_s).toString();
  itemName_ = p.value(u"itemName"_s).toString();
  route_ = purchaseCallRoute(p.value(u"call"_s));
  // The month starts as an empty object and stays so if the text does not parse or is not an
  // object. The page then shows a dash for the rate and the sentence for a month without vouchers.
  month_ = Json::object();
  try {
    Json parsed = json::parse(p.value(u"month"_s).toString().toUtf8());
    if (parsed.is_object()) month_ = std::move(parsed);
  } catch (const std::exception&) {
  }
  page_ = purchase_rate_views::monthPage(month_);
  Q_EMIT changed();
}

PurchasePalette PurchaseRateMonthBillsState::colours() { return purchase_views::colours(); }

void PurchaseRateMonthBillsState::openBill(int index) {
  const Json& bills = at(month_, "bills");
  if (opening_ || !bills.is_array() || index < 0 || size_t(index) >= bills.size()) return;
  // The bill is handed over by value, so the task owns its copy even if the page is opened on
  // another month during the wait.
  launchAndLog(openTask(bills[size_t(index)]), kRateTrendLog);
}

QCoro::Task<void> PurchaseRateMonthBillsState::openTask(Json bill) {
  if (opening_) co_return;
  // This is set before the first wait, so a second tap is refused while a voucher is opening.
  opening_ = true;
  error_.clear();
  Q_EMIT changed();
  // The page can be destroyed while the voucher loads. The guarded pointer turns null then, so
  // after the wait self is checked before a member is touched, and a hidden page gets no error
  // text.
  QPointer<PurchaseRateMonthBillsState> self(this);
  // The month's bills passed its bounds and the request carries this page's company: no proof is asked.
  UniversalVoucherRequest request{companyGuid_, companyName_, plainText(at(bill, "voucher_guid"))};
  const auto api = std::make_shared<const PurchaseQuestionApi>(route_);
  try {
    VoucherDrilldownOptions options;
    options.load = voucherDetailsOf(api);
    options.snapshotRpc = api->rpc();
    options.canPresent = [self] { return self && self->isShown(); };
    co_await services_->voucher(this, request, std::move(options));
  } catch (const std::exception& e) {
    if (self && self->isShown()) {
      vlog::print(kRateTrendLog + u"voucher failed: "_s + ::errorText(e));
      error_ = u"This purchase voucher could not open. Please retry."_s;
    }
  }
  if (!self || !self->isShown()) co_return;
  opening_ = false;
  Q_EMIT changed();
}
