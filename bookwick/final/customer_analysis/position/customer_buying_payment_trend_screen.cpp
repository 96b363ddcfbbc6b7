/*
 * Drives two linked screens: a customer's monthly sales, receipts and closing balance, and the
 * list of vouchers behind a chosen figure. In the trend, open() stores the scope, load() clears
 * old data and starts a fetch, and acceptReply() checks the answer before filling the months that
 * the bars, the headline and the month view read. Tapping a figure passes its voucher rows as JSON
 * text to the support screen, which parses them back and pages through them. Opening a row there
 * takes two server calls, with busy_ marking the voucher in progress. Geometry and label helpers
 * turn optional or non-finite numbers into drawable values.
 */
#include "final/customer_analysis/position/customer_buying_payment_trend_screen.h"

#include "core/errors.h"
#include "final/customer_analysis/kit/customer_readers.h"
#include "final/customer_analysis/kit/customer_route.h"
#include "kits/voucher_door/customer_voucher_opening.h"
#include "final/customer_analysis/position/customer_position_readers.h"
#include "final/customer_analysis/position/customer_position_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/qb_sheets.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/chart_time_axis.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace cr = customer_readers;
namespace cp = customer_position;

namespace {

std::optional<double> buyingPaymentNumberAt(const Json& map, const char* key) { return cr::number(cp::at(map, key)); }
Json buyingPaymentMapAt(const Json& map, const char* key) { return cr::map(cp::at(map, key)); }
QString buyingPaymentJsonText(const Json& v) { return QString::fromUtf8(json::dump(v)); }

// Reads back what buyingPaymentJsonText() wrote. Blank or malformed text gives a null Json instead
// of an exception, so a bad page parameter can't stop the support screen from opening.
Json buyingPaymentJsonFrom(const QVariant& v) {
  const QString text = v.toString();
  if (text.isEmpty()) return Json();
  try {
    return json::parse(text.toUtf8());
  } catch (...) {
    return Json();
  }
}

QString withSide(const QString& money, const QString& side) { return side.isEmpty() ? money : money + u' ' + side; }

}  // namespace

// ---- geometry -------------------------------------------------------------------------------------------------

int TrendMonthWindows::startForLast(int count) { return count <= 0 ? 0 : ((count - 1) / kSize) * kSize; }

// Stepping back from a start smaller than kSize lands on 0, not on a negative index. The inner max
// keeps the upper bound at 0 for an empty list, because std::clamp needs its low bound not to
// exceed its high one.
int TrendMonthWindows::earlier(int start, int count) { return std::clamp(start - kSize, 0, std::max(count - 1, 0)); }

// Gives the top offset and length of a bar that grows up or down from a middle line one unit
// thick. With barHeight 41, half is 20: a fraction of 0.5 gives {10, 10}, ending at the line, and
// -0.5 gives {21, 10}, starting just below it. Zero or a non-finite fraction gives {20, 0}.
TrendBarGeometry TrendBarGeometry::of(double fraction, double barHeight) {
  const double f = std::isfinite(fraction) ? std::clamp(fraction, -1.0, 1.0) : 0.0;
  // The max stops a bar height below 1 from producing a negative length.
  const double half = std::max(0.0, (barHeight - 1) / 2);
  if (f > 0) return {half - f * half, f * half};
  if (f < 0) return {half + 1, -f * half};
  return {half, 0};
}

// Spreads the values evenly over the width and flips them, since y grows downwards. A margin of 7
// stays free above and below: at height 50, a value of 0 lands at y 43, 0.5 at 25 and 1 at 7.
std::vector<QPointF> ClosingLineGeometry::points(const std::vector<double>& values, double width, double height) {
  std::vector<QPointF> out;
  const size_t n = values.size();
  // With a single value the step is 0 and the point sits at the left edge. The test also keeps n -
  // 1 from being evaluated for an empty list, where the unsigned subtraction would wrap.
  const double step = n > 1 ? width / double(n - 1) : 0;
  for (size_t i = 0; i < n; ++i) {
    // A non-finite value is drawn at mid-height, so the line keeps one point per input and later
    // points stay under their own months.
    const double v = std::isfinite(values[i]) ? std::clamp(values[i], 0.0, 1.0) : 0.5;
    out.emplace_back(double(i) * step, (height - 7) - v * (height - 14));
  }
  return out;
}

namespace buying_payment {

// Both of the customer's own sources share one label. An unknown source gives an empty string,
// which headline() takes as a sign to drop the habit wording altogether.
QString habitLabel(const QString& source) {
  if (source == u"ownRecent" || source == u"ownWidened") return QStringLiteral("customer habit");
  if (source == u"bookMedian") return QStringLiteral("company habit");
  return {};
}

QString fullDate(const QString& ymd) {
  const std::optional<QDate> d = cp::day(ymd.trimmed());
  return d ? OnbFmt::fullDate(*d) : OnbFmt::kMissing;
}

// A missing or non-finite fraction becomes the midpoint rather than a gap, matching the fallback
// in ClosingLineGeometry::points(). A caller can't tell it from a real 0.5.
double closingPoint(const Json& month) {
  const std::optional<double> v = buyingPaymentNumberAt(month, "closing_point_fraction");
  return v && std::isfinite(*v) ? std::clamp(*v, 0.0, 1.0) : 0.5;
}

// Unlike closingPoint(), this keeps "not known" apart from zero: nullopt means there is no usable
// figure, while 0 is a real bar without length. rebuildSlots() passes the difference on through
// salesKnown and receiptsKnown.
std::optional<double> barFraction(const Json& month, const char* key) {
  const std::optional<double> v = buyingPaymentNumberAt(month, key);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return std::clamp(*v, -1.0, 1.0);
}

}  // namespace buying_payment

namespace bp = buying_payment;

QCoro::Task<std::optional<QVariantMap>> BuyingPaymentServices::pickCustomer(QString companyGuid, QString companyName,
                                                                            CallRoutePtr rpc) {
  return cp::pickCustomerOnNavigator(std::move(companyGuid), std::move(companyName), std::move(rpc));
}

void BuyingPaymentServices::openPage(QString id, QVariantMap p) { Navigator::instance().open(id, p); }

QCoro::Task<void> BuyingPaymentServices::information(DialogHost* host, QString title, QString basis, Json answer,
                                                     Json notes, QString cutoff) {
  auto job = showQbInformation(host, basis, answer, notes, cutoff, title);
  co_await std::move(job);
}

void BuyingPaymentServices::notice(QObject* context, QString text) {
  MessageHelper::show(context, MessageHelper::Kind::Error, text, std::chrono::milliseconds(4000));
}

QCoro::Task<void> BuyingPaymentServices::openVoucher(QPointer<QObject> context, CustomerSnapshotScope scope,
                                                     QString companyName, QString guid, Json request, CallRoutePtr rpc,
                                                     std::function<bool()> canPresent) {
  auto job = openCustomerVoucher(std::move(context), std::move(scope), std::move(companyName), std::move(guid),
                                 std::move(request), std::move(rpc), std::move(canPresent));
  co_await std::move(job);
}

// ---- the trend --------------------------------------------------------------------------------------------------

CustomerBuyingPaymentTrendScreenState::CustomerBuyingPaymentTrendScreenState(QObject* parent)
    : ScreenState(parent),
      slots_(new KeyedListModel<MonthSlot>({{"slotKey", &MonthSlot::key},
                                            {"axisLabel", &MonthSlot::axisLabel},
                                            {"label", &MonthSlot::label},
                                            {"index", &MonthSlot::index},
                                            {"selected", &MonthSlot::selected},
                                            {"salesKnown", &MonthSlot::salesKnown},
                                            {"receiptsKnown", &MonthSlot::receiptsKnown},
                                            {"sales", &MonthSlot::sales},
                                            {"receipts", &MonthSlot::receipts}},
                                           [](const MonthSlot& s) { return QString::number(s.position); }, this)) {
  setLogPrefix(QStringLiteral("[BUYING PAYMENT] "));
}

void CustomerBuyingPaymentTrendScreenState::open(const QVariantMap& p) {
  open(openerText(p, "companyGuid"), openerText(p, "companyName"), openerText(p, "fromYmd", "fromDate"),
       openerText(p, "toYmd", "toDate"), openerText(p, "ledgerGuid"), openerText(p, "customerName", "customer"),
       customerChainRoute(p));
}

// Loads at once when a customer is given. Without one it only stores the scope, and start() then
// asks for the customer. Trimming makes an id of nothing but spaces count as no customer.
void CustomerBuyingPaymentTrendScreenState::open(QString companyGuid, QString companyName, QString fromYmd,
                                                 QString toYmd, QString ledgerGuid, QString customerName,
                                                 CallRoutePtr rpc) {
  companyGuid_ = std::move(companyGuid);
  companyName_ = std::move(companyName);
  fromYmd_ = std::move(fromYmd);
  toYmd_ = std::move(toYmd);
  ledgerGuid_ = ledgerGuid.trimmed();
  customerName_ = customerName.trimmed();
  rpc_ = std::move(rpc);
  setShown(true);
  changed();
  if (!ledgerGuid_.isEmpty()) load();
}

// Must run after open(), because the chooser takes the company and route stored there. started_
// makes repeated calls harmless, so the chooser is not raised a second time from here.
void CustomerBuyingPaymentTrendScreenState::start() {
  if (started_) return;
  started_ = true;
  if (ledgerGuid_.isEmpty()) chooseCustomer();
}

void CustomerBuyingPaymentTrendScreenState::changed() { groups_.tell(this); }

// Drops the previous reply and months before asking again, so figures of the old customer or
// period can't be read as belonging to the new one while the call runs.
void CustomerBuyingPaymentTrendScreenState::load() {
  if (ledgerGuid_.isEmpty()) return;
  reply_.reset();
  months_.clear();
  rebuildSlots();
  launchAndLog(reload(), QStringLiteral("[BUYING PAYMENT] "));
  changed();
}

Json CustomerBuyingPaymentTrendScreenState::request() const {
  return Json{{"company_guid", json::toStd(companyGuid_)},
              {"ledger_guid", json::toStd(ledgerGuid_)},
              {"from_date", json::toStd(fromYmd_)},
              {"to_date", json::toStd(toYmd_)}};
}

// Clears the reply and months itself as well, so a fetch that doesn't come through load() also
// starts empty. The route is copied into the coroutine, which keeps using it even if open()
// replaces rpc_ during the call.
QCoro::Task<Json> CustomerBuyingPaymentTrendScreenState::fetch() {
  reply_.reset();
  months_.clear();
  const CallRoutePtr route = rpc_;
  auto job = route->call(QStringLiteral("getFinalCustomerBuyingPaymentTrend"), request());
  co_return co_await std::move(job);
}

// Checks everything before storing anything: the question and page ids, the company and ledger
// echoed in the selections, and that months is an array. A late or misrouted answer therefore
// throws and leaves the months untouched, instead of showing one customer's figures under
// another's name.
bool CustomerBuyingPaymentTrendScreenState::acceptReply(const Json& reply) {
  const QString refused = QStringLiteral("Trend belongs to another customer");
  if (!reply.is_object() || cp::textIn(reply, "question_id") != u"customer.buying_payment_trend" ||
      cp::textIn(reply, "page_id") != u"customer.buying_payment_trend")
    throw FormatError(refused);
  const Json sel = buyingPaymentMapAt(reply, "selections");
  if (cp::textIn(sel, "company_guid") != companyGuid_ || cp::textIn(sel, "ledger_guid") != ledgerGuid_ ||
      !json::array(reply, "months"))
    throw FormatError(refused);
  reply_ = reply;
  months_ = cp::mapsKept(cp::at(*reply_, "months"));
  // The dates echoed by the server replace the requested ones when present, so the period on
  // display is the one the figures cover. A blank echo keeps what was asked for.
  if (const QString f = cp::textIn(sel, "from_date"); !f.isEmpty()) fromYmd_ = f;
  if (const QString t = cp::textIn(sel, "to_date"); !t.isEmpty()) toYmd_ = t;
  const int count = int(months().size());
  // Starts on the latest month and on the window that holds it. Both fields have to be set before
  // rebuildSlots(), which reads them to pick the months and mark the selected one.
  selected_ = std::max(0, count - 1);
  windowStart_ = TrendMonthWindows::startForLast(count);
  rebuildSlots();
  return true;
}

// The exception is ignored on purpose of display: a refused reply and a failed call give the same
// sentence, and the detailed message doesn't reach this text.
QString CustomerBuyingPaymentTrendScreenState::failureText(const std::exception&) {
  return QStringLiteral("Buying and payment trend could not be read.");
}

// Falls back to a shared empty object, so readers can look up keys without first testing for a
// reply. The reference points into reply_ when there is one, so don't hold it across a load() or
// fetch(), which reset it.
const Json& CustomerBuyingPaymentTrendScreenState::reply() const {
  static const Json none = Json::object();
  return reply_ ? *reply_ : none;
}

// Returns -1 for an empty list and otherwise clamps, so a selection left from a longer list still
// points at an existing month. selectedMonth() turns the -1 into an empty object.
int CustomerBuyingPaymentTrendScreenState::selectedIndex() const {
  const int count = int(months().size());
  return count == 0 ? -1 : std::clamp(selected_, 0, count - 1);
}

Json CustomerBuyingPaymentTrendScreenState::selectedMonth() const {
  const std::vector<Json>& list = months();
  const int i = selectedIndex();
  return i < 0 ? Json::object() : list[size_t(i)];
}

// The order of the tests decides what wins. A missing customer comes before any load status, and a
// failed status is shown even if loading() is also true. Only a stored reply can lead to
// Unavailable or Report.
CustomerBuyingPaymentTrendScreenState::Body CustomerBuyingPaymentTrendScreenState::body() const {
  if (ledgerGuid_.isEmpty()) return Body::NoCustomer;
  if (status() == Status::Failed) return Body::Failed;
  if (status() == Status::Loading || loading()) return Body::Loading;
  if (!reply_) return Body::Nothing;
  if (cp::textIn(*reply_, "state") == u"unavailable") return Body::Unavailable;
  return Body::Report;
}

// The remembered selection may hold more than its two dates, so it is returned only while those
// dates match the current ones. Once a reply or a new open() has changed the period, a plain
// selection built from the dates takes its place.
FinalDateSelection CustomerBuyingPaymentTrendScreenState::periodSelection() const {
  if (selection_ && selection_->fromYmd == fromYmd_ && selection_->toYmd == toYmd_) return *selection_;
  FinalDateSelection s;
  s.fromYmd = fromYmd_;
  s.toYmd = toYmd_;
  return s;
}

void CustomerBuyingPaymentTrendScreenState::applyPeriod(const QVariantMap& period) {
  const FinalDateSelection s = finalSelectionFromMap(period);
  selection_ = s;
  // Picking the same dates again stores the selection and redraws without a server call, since the
  // figures would cover the same period.
  if (s.fromYmd == fromYmd_ && s.toYmd == toYmd_) {
    changed();
    return;
  }
  fromYmd_ = s.fromYmd;
  toYmd_ = s.toYmd;
  load();
}

QString CustomerBuyingPaymentTrendScreenState::unavailableText() const {
  const QString reason = cp::textIn(reply(), "reason");
  return reason.isEmpty() ? QStringLiteral("This report is unavailable.") : reason;
}

// Copies the visible window of months into the row model. It has to run after any change to
// months_, selected_ or windowStart_, because the rows hold copies, including the selected flag.
void CustomerBuyingPaymentTrendScreenState::rebuildSlots() {
  const std::vector<Json>& list = months();
  const int count = int(list.size());
  std::vector<MonthSlot> out;
  const int selected = selectedIndex();
  for (int i = windowStart_; i < TrendMonthWindows::end(windowStart_, count); ++i) {
    const Json& m = list[size_t(i)];
    const QString key = cp::textIn(m, "key");
    MonthSlot s;
    s.key = QStringLiteral("buying-payment-month-") + key;
    QString axis = chartMonthLabel(key.isEmpty() ? std::nullopt : std::optional<QString>(key),
                                   cp::textIn(m, "short_label"));
    const Json* partial = cp::at(m, "partial");
    // Only a real JSON true adds the asterisk; a missing value, a string or a number doesn't. The
    // mark is explained by partialCaption in month().
    if (partial && partial->is_boolean() && partial->get<bool>()) axis += u'*';
    s.axisLabel = axis;
    s.label = cp::textIn(m, "label");
    // index counts over the whole list and is what selectMonth() expects, while position counts
    // within the window. For a window starting at 12, month 13 has index 13 and position 1.
    s.index = i;
    s.position = i - windowStart_;
    s.selected = i == selected;
    const std::optional<double> sales = bp::barFraction(m, "sales_bar_fraction");
    const std::optional<double> receipts = bp::barFraction(m, "receipts_bar_fraction");
    s.salesKnown = sales.has_value();
    s.sales = sales.value_or(0);
    s.receiptsKnown = receipts.has_value();
    s.receipts = receipts.value_or(0);
    // Months with the same or a blank key would share a slot key, so a repeat gets its list index
    // appended. A second "x" at index 13 ends in "x13", while the first keeps the plain form.
    if (std::any_of(out.begin(), out.end(), [&](const MonthSlot& o) { return o.key == s.key; })) s.key += QString::number(i);
    out.push_back(std::move(s));
  }
  slots_->setRows(std::move(out));
}

// Takes an index into the full list and ignores one out of range. The window stays where it is, so
// the call only moves the highlight and the month details.
void CustomerBuyingPaymentTrendScreenState::selectMonth(int index) {
  if (index < 0 || index >= int(months().size())) return;
  selected_ = index;
  rebuildSlots();
  changed();
}

// Paging also selects the first month of the new window; otherwise the details would describe a
// month whose bar is no longer visible. laterMonths() does the same in the other direction.
void CustomerBuyingPaymentTrendScreenState::earlierMonths() {
  if (!TrendMonthWindows::earlierEnabled(windowStart_)) return;
  windowStart_ = TrendMonthWindows::earlier(windowStart_, int(months().size()));
  selected_ = windowStart_;
  rebuildSlots();
  changed();
}

void CustomerBuyingPaymentTrendScreenState::laterMonths() {
  const int count = int(months().size());
  if (!TrendMonthWindows::laterEnabled(windowStart_, count)) return;
  windowStart_ = TrendMonthWindows::later(windowStart_);
  selected_ = windowStart_;
  rebuildSlots();
  changed();
}

// Turns the reply into ready display text. It works without a reply too, because reply() then
// gives an empty object and the optional figures stay unset.
BuyingPaymentHeadline CustomerBuyingPaymentTrendScreenState::headline() const {
  const Json& r = reply();
  const Json overdue = buyingPaymentMapAt(r, "overdue"), since = buyingPaymentMapAt(r, "sales_since_overdue");
  const QString asOn = cp::textIn(r, "as_on");
  BuyingPaymentHeadline h;
  h.asOnCaption = QStringLiteral("As on ") + bp::fullDate(asOn) + QStringLiteral(" · ") +
                                              (asOn == cp::textIn(r, "latest_book_date") ? QStringLiteral("latest book date")
                                                                                         : QStringLiteral("selected end date"));
  h.headline = cp::textIn(r, "headline");
  QString note;
  if (cp::textIn(overdue, "state") == u"unavailable") {
    note = cp::textIn(overdue, "reason");
    if (note.isEmpty()) note = QStringLiteral("The due dates or payment habit could not be checked.");
  }
  h.overdueNote = note;
  const std::optional<double> amount = buyingPaymentNumberAt(overdue, "amount");
  const std::optional<double> unassessed = buyingPaymentNumberAt(overdue, "unassessed_amount");
  // "more" appears only when there is an assessed amount for the unchecked part to add to. With
  // amount missing and 500 unassessed, the text says just that the sum could not be checked. Zero
  // or less gives no line.
  h.unassessed = unassessed && *unassessed > 0
                                             ? QbMoney::exact(unassessed) + u' ' + (amount ? QStringLiteral("more ") : QString()) +
                                                   QStringLiteral("could not be checked")
                                             : QString();
  // A missing amount and an amount of zero both hide the overdue block; only a positive one shows
  // it.
  const bool shown = amount && *amount > 0;
  h.overdueShown = shown;
  const QString habit = bp::habitLabel(cp::textIn(overdue, "habit_source"));
  const std::optional<double> days = buyingPaymentNumberAt(overdue, "habit_days");
  // Needs both the number of days and a known habit source. Days with an unknown source would
  // leave a number with no stated basis, so the line then points to the bill due basis instead.
  h.habitLine = days && !habit.isEmpty()
                                            ? QStringLiteral("Payment timing · ") + habit + QStringLiteral(": ") +
                                                  QbQty::format(days) + QStringLiteral(" days")
                                            : QStringLiteral("Overdue · see bill due basis");
  h.overdueCompact = QbMoney::compact(amount);
  h.overdueExact = QbMoney::exact(amount);
  const QString sinceYmd = cp::textIn(overdue, "overdue_since");
  h.sinceValue = sinceYmd.isEmpty() ? OnbFmt::kMissing : bp::fullDate(sinceYmd);
  const std::optional<double> elapsed = buyingPaymentNumberAt(overdue, "elapsed_days");
  h.sinceDetail = elapsed ? QbQty::format(elapsed) + QStringLiteral(" days · as on ") +
                                                        OnbFmt::date(asOn)
                                                  : QString();
  const std::optional<double> sinceSales = buyingPaymentNumberAt(since, "amount");
  // The counts drive both the button captions and their enabled state, so a button reading "Show 0
  // supporting bills" is disabled.
  const size_t sinceRows = cp::mapsKept(cp::at(since, "vouchers")).size();
  const size_t overdueRows = cp::mapsKept(cp::at(overdue, "bills")).size();
  h.salesSinceCompact = QbMoney::compact(sinceSales);
  h.salesSinceExact = QbMoney::exact(sinceSales);
  h.salesSinceButton = QStringLiteral("Show %1 supporting bills").arg(sinceRows);
  h.salesSinceEnabled = sinceRows > 0;
  h.overdueBillsButton = QStringLiteral("View %1 overdue bills").arg(overdueRows);
  h.overdueBillsEnabled = overdueRows > 0;
  const QString last = cp::textIn(r, "last_receipt_date");
  const bool partial = cp::textIn(r, "last_receipt_state") == u"partial";
  // Date and state combine into four outcomes. With a date, a partial check says "Last confirmed"
  // instead of "Last". Without one, a partial check says the timing could not be fully checked,
  // and only otherwise does the text claim there was no receipt.
  h.lastReceipt = !last.isEmpty() ? (partial ? QStringLiteral("Last confirmed") : QStringLiteral("Last")) +
                                        QStringLiteral(" cash / bank receipt · ") + bp::fullDate(last)
                  : partial ? QStringLiteral("Cash / bank receipt timing could not be fully checked")
                            : QStringLiteral("No cash / bank receipt in the available books");
  return h;
}

// Builds the details of the selected month along with the paging state. With no months,
// selectedMonth() is an empty object, so the label falls back to the missing mark.
BuyingPaymentMonth CustomerBuyingPaymentTrendScreenState::month() const {
  const Json m = selectedMonth();
  const int count = int(months().size());
  const bool any = count > 0;
  const Json* partial = cp::at(reply(), "partial_latest_month");
  const bool partialLatest = partial && partial->is_boolean() && partial->get<bool>();
  const std::optional<double> sales = buyingPaymentNumberAt(m, "sales"), receipts = buyingPaymentNumberAt(m, "receipts"),
                              closing = buyingPaymentNumberAt(m, "closing");
  // Receipt figures are shown only when their state is "available". A number sent with any other
  // state is withheld, and the exact text says that the split is unavailable.
  const bool split = cp::textIn(m, "receipts_state") == u"available";
  const QString side = cp::textIn(m, "closing_direction");
  BuyingPaymentMonth view;
  view.hasMonths = any;
  view.partialCaption = partialLatest ? QStringLiteral("* Partial month · tap a bar to select")
                                                           : QStringLiteral("Tap a bar to select a month");
  view.selectedLabel = any ? cp::textIn(m, "label") : OnbFmt::kMissing;
  view.selectedWhere = any && selectedIndex() == count - 1 ? QStringLiteral("Latest month in view")
                                                                                : QStringLiteral("Historical month");
  view.salesCompact = QbMoney::compact(sales);
  view.salesExact = QbMoney::exact(sales);
  view.receiptsCompact = split ? QbMoney::compact(receipts) : OnbFmt::kMissing;
  view.receiptsExact = split ? QbMoney::exact(receipts) : QStringLiteral("Receipt split unavailable");
  view.salesSupport = !cp::mapsKept(cp::at(m, "sales_vouchers")).empty();
  view.receiptsSupport = !cp::mapsKept(cp::at(m, "receipt_vouchers")).empty();
  view.pagingShown = TrendMonthWindows::paging(count);
  view.earlierEnabled = TrendMonthWindows::earlierEnabled(windowStart_);
  view.laterEnabled = TrendMonthWindows::laterEnabled(windowStart_, count);
  view.closingDate = QStringLiteral("As on ") + bp::fullDate(cp::textIn(m, "to_date"));
  // The side is attached only when there is a closing figure, so a missing amount doesn't carry a
  // direction.
  view.closingCompact = withSide(QbMoney::compact(closing), closing ? side : QString());
  view.closingExact = withSide(QbMoney::exact(closing), closing ? side : QString());
  return view;
}

// Covers the full list of months, not just the visible window, with one value per month in list
// order. Months without a fraction contribute 0.5, so positions still match month indexes.
QList<qreal> CustomerBuyingPaymentTrendScreenState::closingValues() const {
  QList<qreal> out;
  for (const Json& m : months()) out << bp::closingPoint(m);
  return out;
}

// Signals only when layout_ answers true, which spares listeners an update for the other width
// reports. setTextScale() follows the same pattern.
void CustomerBuyingPaymentTrendScreenState::setLayoutWidth(double w) {
  if (layout_.setWidth(w)) Q_EMIT layoutChanged();
}

void CustomerBuyingPaymentTrendScreenState::setTextScale(double s) {
  if (layout_.setTextScale(s)) Q_EMIT layoutChanged();
}

// The pick replaces only the customer. Company, route and period stay, so the new customer is
// loaded for the same dates.
void CustomerBuyingPaymentTrendScreenState::chooseCustomer() {
  auto chosen = [this](QString ledgerGuid, QString customerName) {
    ledgerGuid_ = std::move(ledgerGuid);
    customerName_ = std::move(customerName);
    load();
  };
  launchAndLog(cp::chooseCustomer(this, services_->pickCustomer(companyGuid_, companyName_, rpc_), std::move(chosen)),
               QStringLiteral("[BUYING PAYMENT] "));
}

// Accepts "sales", "receipts" and "since"; any other value opens the overdue bills. The first two
// read the selected month, the others the reply as a whole, and only overdue bills carry a
// settlement note.
void CustomerBuyingPaymentTrendScreenState::openSupport(const QString& which) {
  if (!reply_) return;
  const Json m = selectedMonth();
  QString title, note;
  Json rows;
  if (which == u"sales") {
    title = QStringLiteral("Supporting bills");
    rows = m.value("sales_vouchers", Json::array());
  } else if (which == u"receipts") {
    title = QStringLiteral("Supporting receipts");
    rows = m.value("receipt_vouchers", Json::array());
  } else if (which == u"since") {
    title = QStringLiteral("Sales since overdue");
    rows = buyingPaymentMapAt(reply(), "sales_since_overdue").value("vouchers", Json::array());
  } else {
    title = QStringLiteral("Overdue bills");
    const Json overdue = buyingPaymentMapAt(reply(), "overdue");
    rows = overdue.value("bills", Json::array());
    note = cp::textIn(overdue, "settlement_note");
  }
  // The value() default covers an absent key only. A key that holds null or another type comes
  // through as it is, so the array test is needed as well as the empty one.
  if (!rows.is_array() || rows.empty()) return;
  // Rows travel as JSON text and the route as a QVariant, and BuyingPaymentSupportState::open()
  // turns both back. The parameter names here must match the ones read there.
  services_->openPage(ScreenIds::customerBuyingPaymentSupport, {{QStringLiteral("title"), title},
                                                                {QStringLiteral("companyName"), companyName_},
                                                                {QStringLiteral("companyGuid"), companyGuid_},
                                                                {QStringLiteral("ledgerGuid"), ledgerGuid_},
                                                                {QStringLiteral("note"), note},
                                                                {QStringLiteral("rows"), buyingPaymentJsonText(rows)},
                                                                {QStringLiteral("rpc"), customerRouteValue(rpc_)}});
}

// Closing follows the same rule as in month(): the direction is added only beside a known amount.
void CustomerBuyingPaymentTrendScreenState::showMonthDetails() {
  if (!reply_ || months().empty()) return;
  const Json m = selectedMonth();
  const QString side = cp::textIn(m, "closing_direction");
  const std::optional<double> closing = buyingPaymentNumberAt(m, "closing");
  const QString body = QStringLiteral("Sales · incl. GST: ") + QbMoney::exact(buyingPaymentNumberAt(m, "sales")) +
                       QStringLiteral("\nCash / bank received: ") + QbMoney::exact(buyingPaymentNumberAt(m, "receipts")) +
                       QStringLiteral("\nClosing outstanding: ") + withSide(QbMoney::exact(closing), closing ? side : QString());
  launchAndLog(
      services_->information(dialogs(), cp::textIn(m, "label"), body, Json::object(), Json::object(), QString()),
      QStringLiteral("[BUYING PAYMENT] "));
}

void CustomerBuyingPaymentTrendScreenState::showInformation() {
  if (!reply_) return;
  // Wraps each explanation in an object with an "info" member, the form handed to the information
  // dialog. An entry "x": "text" becomes "x": {"info": "text"}. Without field_info the notes stay
  // an empty object.
  Json notes = Json::object();
  if (const Json* info = json::object(reply(), "field_info"))
    for (auto it = info->begin(); it != info->end(); ++it) notes[it.key()] = Json{{"info", it.value()}};
  launchAndLog(
      services_->information(dialogs(), QStringLiteral("Buying & payment trend"), cp::textIn(reply(), "basis_line"),
                             reply(), notes, cp::textIn(reply(), "book_cutoff_note")),
      QStringLiteral("[BUYING PAYMENT] "));
}

// ---- the supporting vouchers --------------------------------------------------------------------------------

BuyingPaymentSupportState::BuyingPaymentSupportState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<SupportRow>({{"rowKey", &SupportRow::key},
                                            {"viewKey", &SupportRow::viewKey},
                                            {"guid", &SupportRow::guid},
                                            {"title", &SupportRow::title},
                                            {"amount", &SupportRow::amount},
                                            {"dateLine", &SupportRow::dateLine},
                                            {"openable", &SupportRow::openable},
                                            {"busy", &SupportRow::busy},
                                            {"journey", &SupportRow::journey},
                                            {"journeyAsOn", &SupportRow::journeyAsOn},
                                            {"journeyAmount", &SupportRow::journeyAmount},
                                            {"party", &SupportRow::party},
                                            {"billLabel", &SupportRow::billLabel},
                                            {"index", &SupportRow::index}},
                                           [](const SupportRow& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("[BUYING PAYMENT SUPPORT] "));
}

void BuyingPaymentSupportState::open(const QVariantMap& p) {
  const auto text = [&p](const char* k) { return p.value(QString::fromLatin1(k)).toString(); };
  open(text("title"), text("companyName"), text("companyGuid"), text("ledgerGuid"), text("note"),
       buyingPaymentJsonFrom(p.value(QStringLiteral("rows"))), customerChainRoute(p));
}

// Starts again with five rows for each new list. visible_ has to be reset before show(), or the
// page count reached in an earlier list would carry over.
void BuyingPaymentSupportState::open(QString title, QString companyName, QString companyGuid, QString ledgerGuid,
                                     QString note, const Json& rows, CallRoutePtr rpc) {
  title_ = std::move(title);
  companyName_ = std::move(companyName);
  companyGuid_ = std::move(companyGuid);
  ledgerGuid_ = std::move(ledgerGuid);
  note_ = note.trimmed();
  all_ = cp::mapsKept(&rows);
  rpc_ = std::move(rpc);
  visible_ = 5;
  setShown(true);
  show();
}

// Rebuilds the visible rows from all_, and is called whenever visible_ or busy_ changes. The clamp
// matters because loadMore() can push visible_ past the end of the list.
void BuyingPaymentSupportState::show() {
  std::vector<SupportRow> out;
  const int shown = std::clamp(visible_, 0, int(all_.size()));
  for (int i = 0; i < shown; ++i) {
    const Json& r = all_[size_t(i)];
    SupportRow row;
    row.guid = cp::textIn(r, "voucher_guid");
    row.viewKey = QStringLiteral("buying-payment-voucher-") + row.guid;
    // The same voucher can back more than one row, so the list index is added to keep row keys
    // apart. viewKey stays without it and can repeat.
    row.key = row.viewKey + u'#' + QString::number(i);
    QString kind = cp::textIn(r, "kind");
    if (kind.isEmpty()) kind = QStringLiteral("Voucher");
    QString number = cp::textIn(r, "voucher_number");
    // The title prefers the voucher number and falls back to the reference, while billLabel
    // further down prefers the reference. A row with both can therefore show two different
    // numbers.
    if (number.isEmpty()) number = cp::textIn(r, "reference");
    row.title = (kind + u' ' + number).trimmed();
    row.amount = QbMoney::exact(buyingPaymentNumberAt(r, "amount"));
    QStringList line{bp::fullDate(cp::textIn(r, "date"))};
    for (const char* key : {"basis_label", "reason"})
      if (const QString t = cp::textIn(r, key); !t.isEmpty()) line << t;
    row.dateLine = line.join(QStringLiteral(" · "));
    row.openable = cp::textIn(r, "state") == u"available" && !row.guid.isEmpty();
    // The first test keeps rows without a guid from looking busy when nothing is opening, as both
    // strings would then be empty. Rows that share the busy guid are marked together.
    row.busy = !busy_.isEmpty() && busy_ == row.guid;
    const Json journey = buyingPaymentMapAt(r, "due_date_journey");
    // Journey fields are filled only when the row brings a due date journey; otherwise they keep
    // their defaults. The amount is passed on in its JSON text form, not in the display format
    // used for the row.
    if (!journey.empty()) {
      row.journey = buyingPaymentJsonText(journey);
      row.journeyAsOn = cp::textIn(journey, "as_on");
      const Json* amount = cp::at(r, "amount");
      row.journeyAmount = amount ? json::textForm(*amount) : QString();
      row.party = cp::textIn(r, "customer_name");
      QString label = cp::textIn(r, "reference");
      if (label.isEmpty()) label = cp::textIn(r, "voucher_number");
      row.billLabel = label.isEmpty() ? QStringLiteral("Bill") : label;
    }
    row.index = i;
    out.push_back(std::move(row));
  }
  rows_->setRows(std::move(out));
  Q_EMIT changed();
}

// Names the size of the next step, at most 10. With 18 rows, 5 are visible and the label offers
// 10; after one loadMore() 15 are visible and it offers 3; after the next it is empty.
QString BuyingPaymentSupportState::moreLabel() const {
  const int hidden = int(all_.size()) - std::clamp(visible_, 0, int(all_.size()));
  return hidden > 0 ? QStringLiteral("Load %1 more").arg(std::min(10, hidden)) : QString();
}

QVariant BuyingPaymentSupportState::route() const { return customerRouteValue(rpc_); }

void BuyingPaymentSupportState::loadMore() {
  visible_ += 10;
  show();
}

void BuyingPaymentSupportState::openRow(int index) {
  launchAndLog(openFlow(index), QStringLiteral("[BUYING PAYMENT SUPPORT] "));
}

// Opens a voucher in two steps: it first asks for the customer's voucher list to get a data
// fingerprint, then asks for the voucher with that fingerprint attached. Rows lacking a guid,
// scope or available state are ignored, and so is any tap while another voucher is opening.
QCoro::Task<void> BuyingPaymentSupportState::openFlow(int index) {
  if (index < 0 || index >= int(all_.size()) || !busy_.isEmpty()) co_return;
  // This reference points into all_, which open() can replace during a wait. The guid and scope
  // are therefore copied out now, and r must not be used after the first co_await.
  const Json& r = all_[size_t(index)];
  const QString guid = cp::textIn(r, "voucher_guid");
  const Json scopeMap = buyingPaymentMapAt(r, "voucher_scope");
  if (guid.isEmpty() || scopeMap.empty() || cp::textIn(r, "state") != u"available") co_return;
  CustomerSnapshotScope scope{cp::textIn(scopeMap, "company_guid"), cp::textIn(scopeMap, "ledger_guid"),
                              cp::textIn(scopeMap, "from_date"), cp::textIn(scopeMap, "to_date")};
  // A row opens only inside this screen's company and customer: a row of another scope fails silently.
  if (scope.companyGuid != companyGuid_ || scope.ledgerGuid != ledgerGuid_) co_return;
  // An invalid scope ends the flow before busy_ is set, so there is no state to undo and no notice
  // to show.
  try {
    scope.validate();
  } catch (const FormatError&) {
    co_return;
  }
  // The screen may be destroyed while the coroutine is suspended. The weak pointer lets the code
  // after each wait find out before it touches a member.
  QPointer<BuyingPaymentSupportState> self(this);
  // Set before the first wait, so a second tap is turned away by the check at the top. show() then
  // makes the busy mark visible.
  busy_ = guid;
  show();
  bool failed = false;
  try {
    Json req = scope.selections();
    req["query"] = "";
    req["kind"] = "all";
    req["sort"] = "newest";
    // One entry is enough, because only the page id and the fingerprint of this answer are used.
    req["activity_limit"] = 1;
    const CallRoutePtr route = rpc_;
    auto parent = route->call(QStringLiteral("getFinalCustomerVouchers"), req);
    const Json page = co_await std::move(parent);
    const Json entries = page.is_object() ? buyingPaymentMapAt(buyingPaymentMapAt(page, "sections"), "entries") : Json::object();
    const Json* fp = cp::at(entries, "data_fingerprint");
    // A fingerprint of any type but string counts as missing, which makes the check below throw
    // and ends in the notice.
    const QString fingerprint = fp && fp->is_string() ? cp::textIn(entries, "data_fingerprint") : QString();
    if (!page.is_object() || cp::textIn(page, "page_id") != u"customer.vouchers" || fingerprint.isEmpty())
      throw FormatError(QStringLiteral("Voucher is outside this report scope"));
    // From here on members are read again, so the screen has to be alive and showing. If it isn't,
    // no second request is sent.
    if (!ScreenState::stillShown(QPointer<ScreenState>(self.data()))) co_return;
    Json ask = scope.selections();
    ask["query"] = "";
    ask["kind"] = "all";
    ask["sort"] = "newest";
    ask["voucher_guid"] = json::toStd(guid);
    ask["parent_data_fingerprint"] = json::toStd(fingerprint);
    auto job = services_->openVoucher(QPointer<QObject>(this), scope, companyName_, guid, std::move(ask), route,
                                      [self, guid] { return self && self->isShown() && self->busy_ == guid; });
    co_await std::move(job);
  } catch (...) {
    // Only a local flag is set here, because the screen may already be gone. The notice waits
    // until the stillShown() check below has passed.
    failed = true;
  }
  if (!ScreenState::stillShown(QPointer<ScreenState>(self.data()))) co_return;
  if (failed) {
    self->lastNotice_ = QStringLiteral("Could not open this voucher. Try again.");
    self->services_->notice(self.data(), self->lastNotice_);
  }
  // Success and failure both end here while the screen is shown. Clearing busy_ lets rows be
  // opened again, and show() removes the busy mark.
  self->busy_.clear();
  self->show();
}
