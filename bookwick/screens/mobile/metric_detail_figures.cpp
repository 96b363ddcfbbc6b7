/*
 * Turns analytics answers into the texts, colours and fractions the metric detail page draws, with
 * no reads and no state beyond two constant statics. Titles, tones and icons come from one table
 * indexed by the metric, so the chart legend and the icon colours agree with it. An absent number
 * stays absent all the way through: it becomes "NA", a dropped point or an empty optional, never a
 * zero amount. The larger builders reuse the small ones, as salesView does with value, changeText
 * and row, and the screen's loader calls them after its awaits.
 */
#include "screens/mobile/metric_detail_figures.h"

#include "kits/qb/qb_widgets.h"
#include "kits/report/chart_time_axis.h"
#include "utils/amount_formatter.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>

namespace metric_detail {

namespace {

// The table holds only the inner shapes of each icon, in plain ASCII. The screen's iconSvg() adds
// the surrounding svg element and the stroke colour.
QString svg(const char* body) { return QString::fromLatin1(body); }

// Rows are found by position, so their order has to follow the numeric values of ReportMetric;
// moving a row or adding one in the middle gives other metrics the wrong title and colours. The
// table is built once and lives until the program ends, so references to its rows stay valid
// across awaits.
const std::vector<MetricStyle>& styles() {
  static const std::vector<MetricStyle> table = {
      {"Sales", "Sales", 0xFF2D8BE0, 0xFF2D8BE0, 0xFFEBF5FF, 0xFF1E3A5F,
       svg("<line x1='6' y1='20' x2='6' y2='14'/><line x1='12' y1='20' x2='12' y2='9'/><line x1='18' y1='20' x2='18' y2='4'/>")},
      {"Net Purchase", "Net Purchase", 0xFFF59E0B, 0xFFF59E0B, 0xFFFFFBEB, 0xFF4D3A1A,
       svg("<path d='M5 2v20l2.3-1.5L9.7 22l2.3-1.5 2.3 1.5 2.4-1.5L19 22V2l-2.3 1.5L14.3 2 12 3.5 9.7 2 7.3 3.5z'/>"
           "<line x1='9' y1='9' x2='15' y2='9'/><line x1='9' y1='13' x2='15' y2='13'/>")},
      {"Gross Profit", "Gross Profit", 0xFF16A34A, 0xFF16A34A, 0xFFECFDF5, 0xFF1A4D32,
       svg("<circle cx='12' cy='12' r='10'/><polyline points='8 12 12 8 16 12'/><line x1='12' y1='16' x2='12' y2='8'/>")},
      {"Receivables", "Receivables", 0xFF16A34A, 0xFF16A34A, 0xFFECFDF5, 0xFF1A4D32,
       svg("<path d='M17 21v-2a4 4 0 0 0-4-4H5a4 4 0 0 0-4 4v2'/><circle cx='9' cy='7' r='4'/>"
           "<path d='M23 21v-2a4 4 0 0 0-3-3.87'/><path d='M16 3.13a4 4 0 0 1 0 7.75'/>")},
      {"Payables", "Payables", 0xFFEF4444, 0xFFEF4444, 0xFFFEF2F2, 0xFF4D1F1F,
       svg("<rect x='4' y='2' width='16' height='20' rx='2'/><line x1='9' y1='22' x2='9' y2='17'/>"
           "<line x1='15' y1='22' x2='15' y2='17'/><line x1='8' y1='6' x2='8.01' y2='6'/><line x1='12' y1='6' x2='12.01' y2='6'/>"
           "<line x1='16' y1='6' x2='16.01' y2='6'/><line x1='8' y1='11' x2='8.01' y2='11'/><line x1='16' y1='11' x2='16.01' y2='11'/>")},
      {"Receipts", "Receipts", 0xFF16A34A, 0xFF16A34A, 0xFFECFDF5, 0xFF1A4D32,
       svg("<polyline points='22 7 13.5 15.5 8.5 10.5 2 17'/><polyline points='16 7 22 7 22 13'/>")},
      {"Payments", "Payments", 0xFFEF4444, 0xFFF59E0B, 0xFFFEF2F2, 0xFF4D1F1F,
       svg("<rect x='2' y='5' width='20' height='14' rx='2'/><line x1='2' y1='10' x2='22' y2='10'/>")},
      {"GST", "GST", 0xFFF59E0B, 0xFFF59E0B, 0xFFFFFBEB, 0xFF4D3A1A,
       svg("<path d='M5 2v20l2.3-1.5L9.7 22l2.3-1.5 2.3 1.5 2.4-1.5L19 22V2l-2.3 1.5L14.3 2 12 3.5 9.7 2 7.3 3.5z'/>"
           "<line x1='9' y1='9' x2='15' y2='9'/><line x1='9' y1='13' x2='15' y2='13'/>")},
      {"Stock", "Closing Stock", 0xFF8B5CF6, 0xFF8B5CF6, 0xFFF5F3FF, 0xFF2D2150,
       svg("<path d='M21 8l-9-5-9 5v8l9 5 9-5z'/><polyline points='3 8 12 13 21 8'/><line x1='12' y1='22' x2='12' y2='13'/>")},
  };
  return table;
}

// Fifteen significant digits hide binary rounding noise and drop trailing zeros: 12.0 gives "12"
// and 2.5 gives "2.5".
QString countText(double n) { return QString::number(n, 'g', 15); }

}  // namespace

// The index is not range checked, so the metric must have a row in the table.
const MetricStyle& metricStyle(ReportMetric metric) { return styles()[size_t(metric)]; }

QColor iconBgColor(ReportMetric metric, bool dark) {
  const MetricStyle& s = metricStyle(metric);
  return QColor::fromRgba(dark ? s.iconBgDark : s.iconBgLight);
}

QString reportMetricText(ReportMetric metric) { return QStringLiteral("ReportMetric.") + reportMetricId(metric); }

// Tries each value from 0 up to stock, which relies on the values being contiguous and on stock
// being the last. An unknown or empty id gives none, and the screen's open() then falls back to
// sales.
std::optional<ReportMetric> reportMetricFromId(const QString& id) {
  for (int i = 0; i <= int(ReportMetric::stock); ++i)
    if (reportMetricId(ReportMetric(i)) == id) return ReportMetric(i);
  return std::nullopt;
}

// January to March belong to the year that began the April before: 15 February 2025 gives 1 April
// 2024, while 1 April 2025 gives itself.
QDate fyStart(const QDate& day) { return QDate(day.month() >= 4 ? day.year() : day.year() - 1, 4, 1); }

// The month, quarter and year to date are worked out from `now` and ignore the dates stored in the
// period; only a custom period uses its own start and end.
std::pair<QDate, QDate> loadDates(const DateRangeFilter& period, const QDateTime& now) {
  const QDate today = now.date();
  switch (period.type()) {
    case DateRangeType::mtd:
      return {QDate(today.year(), today.month(), 1), today};
    case DateRangeType::ytd:
      return {fyStart(today), today};
    case DateRangeType::qtd: {
      const int m = today.month();
      // The first month of the quarter that holds m: May (5) gives 4, December (12) gives 10 and
      // February (2) gives 1.
      const int first = m >= 10 ? 10 : m >= 7 ? 7 : m >= 4 ? 4 : 1;
      return {QDate(today.year(), first, 1), today};
    }
    case DateRangeType::custom:
      break;
  }
  const QDate from = period.start().date();
  // A custom end in the future is cut to today. On 10 June, 1 April to 30 June reads 1 April to 10
  // June.
  QDate to = (period.end() > now ? now : period.end()).date();
  // Cutting the end can put it before a start that is itself in the future, so the range then
  // shrinks to the start day alone and never runs backwards.
  if (to < from) to = from;
  return {from, to};
}

// A negative number brings its own minus sign, so only the plus is added: 12.34 gives "+12.3%" and
// -4.56 gives "-4.6%".
QString changeText(double pct) {
  return (pct >= 0 ? QStringLiteral("+") : QString()) + QString::number(pct, 'f', 1) + QStringLiteral("%");
}

ReportValue value(double amount, const QString& label, std::optional<double> changePct) {
  // The formatter gets the size without its sign, and the minus is put back in front of the value
  // text below.
  const auto split = AmountFormatter::format(std::abs(amount));
  ReportValue v;
  v.value = (amount < 0 ? QStringLiteral("-") : QString()) + split.value(QStringLiteral("value"));
  v.unitLabel = split.value(QStringLiteral("unit"));
  v.subtitle = label;
  v.change = changePct ? changeText(*changePct) : QString();
  // The change decides the direction when there is one, and the amount's own sign only when there
  // is none: 500 with a change of -3 is not positive, while 500 without a change is.
  v.isPositive = changePct.value_or(amount) >= 0;
  return v;
}

ReportValue naValue(const QString& label) { return ReportValue{QStringLiteral("NA"), QString(), label, QString(), true}; }

ReportValue startingValue() {
  return ReportValue{QStringLiteral("—"), QString(), QStringLiteral("Loading..."), QString(), true};
}

// A point without a value is left out, not drawn as zero, so the result can be shorter than the
// input.
std::vector<ChartDataPoint> points(const std::vector<AnalyticsPoint>& in) {
  std::vector<ChartDataPoint> out;
  for (const AnalyticsPoint& p : in)
    if (p.value) out.push_back({p.label, *p.value});
  return out;
}

ReportChartData chart(std::vector<ChartDataPoint> pts, const QString& title, ReportChartType type, ReportMetric metric) {
  const MetricStyle& s = metricStyle(metric);
  return ReportChartData{std::move(pts), type, title, {ChartLegendItem{s.title, QColor::fromRgba(s.tone)}}};
}

std::optional<SalesPurchaseChartData> combo(const std::vector<AnalyticsPoint>& sales,
                                            const std::vector<AnalyticsPoint>& purchase) {
  // \z matches only at the very end, whereas $ would also accept a newline after the six digits.
  static const QRegularExpression sixDigits(QStringLiteral("\\A\\d{6}\\z"));
  // One bad key gives up the whole chart. Passing this check is also what allows *p.key to be read
  // without a test in the loop further down.
  for (const AnalyticsPoint& p : sales)
    if (!p.key || !sixDigits.match(*p.key).hasMatch()) return std::nullopt;
  std::map<QString, double> bought;
  // When a month comes twice in the purchases, the later value replaces the earlier one.
  for (const AnalyticsPoint& p : purchase)
    if (p.key && p.value) bought[*p.key] = *p.value;
  SalesPurchaseChartData out{QStringLiteral("Sales vs Purchase"), {}};
  // Keeps the order of the sales points and only the months with a value on both sides; a month
  // found on one side is skipped, not paired with zero.
  for (const AnalyticsPoint& p : sales) {
    if (!p.value) continue;
    const auto it = bought.find(*p.key);
    if (it == bought.end()) continue;
    out.points.push_back({chartMonthLabel(*p.key), *p.value, it->second});
  }
  if (out.points.empty()) return std::nullopt;
  return out;
}

TopRow row(const AnalyticsRow& r, int index, const std::optional<QString>& units, const std::optional<QString>& change) {
  TopRow t;
  t.rank = index + 1;
  t.name = r.name;
  t.units = units.value_or(QStringLiteral("NA"));
  // The exact amount is preferred to the rounded double, but `amount` decides whether there is a
  // figure at all: without it the row says "NA" even if an exact amount came.
  t.value = !r.amount ? QStringLiteral("NA") : QbMoney::exactText(r.exactAmount ? *r.exactAmount : Json(*r.amount));
  t.change = change.value_or(QStringLiteral("NA"));
  // A missing change counts as 0 and so as positive, even though the text beside it reads "NA".
  t.positive = r.changePct.value_or(0) >= 0;
  return t;
}

QString defaultTopTitle(ReportMetric metric) {
  switch (metric) {
    case ReportMetric::sales: return QStringLiteral("Top Selling Items");
    case ReportMetric::purchase: return QStringLiteral("Top Purchased Items");
    case ReportMetric::stock: return QStringLiteral("Top Stock Items");
    default: return QStringLiteral("Top Items");
  }
}

// Called with no comparison while last year is still being read, and again when that read has
// ended. A withheld headline leaves the exact text and the comparison line unset, but the top rows
// are still built.
SalesView salesView(const AnalyticsHeadline& headline, const AnalyticsSalesCompared* comparison,
                    const QString& noComparisonText, const AnalyticsSalesItems* items) {
  SalesView v;
  v.withheld = !headline.value;
  const std::optional<double> change = comparison ? comparison->headline.changePct : std::nullopt;
  v.value = v.withheld ? naValue(QStringLiteral("Sales")) : value(*headline.value, QStringLiteral("Sales"), change);
  if (!v.withheld) {
    v.exactText = QbMoney::exactText(headline.exactValue ? *headline.exactValue : Json(nullptr));
    if (comparison) {
      if (!comparison->lastYear) {
        v.comparisonLine = comparison->comparisonReason.value_or(QStringLiteral("Last year is not available."));
      } else {
        // Reads as "vs", the short amount, the exact amount in brackets and then the label if one
        // came.
        QString line = QStringLiteral("vs ") + AmountFormatter::currencyShort(*comparison->lastYear) + QStringLiteral(" (") +
                       QbMoney::exactText(Json(*comparison->lastYear)) + QStringLiteral(")");
        if (comparison->comparisonLabel) line += QStringLiteral(" · ") + *comparison->comparisonLabel;
        v.comparisonLine = line;
      }
    } else {
      v.comparisonLine = noComparisonText;
    }
  }
  // The comparison's rows win whenever there is a comparison, even if they are empty; `items` is
  // used only without one.
  const std::vector<AnalyticsRow>* rows = comparison ? &comparison->items : items ? &items->rows : nullptr;
  const QString title = comparison ? comparison->itemsTitle : items ? items->title : QString();
  v.topTitle = defaultTopTitle(ReportMetric::sales);
  if (rows && !rows->empty()) {
    for (size_t i = 0; i < rows->size(); ++i) {
      const AnalyticsRow& r = (*rows)[i];
      const QString units = r.count ? countText(*r.count) + QStringLiteral(" bills") : QStringLiteral("NA");
      QString change;
      // No percentage can be worked out from zero. A row that went from 0 to 500 says "from ₹0",
      // and other rows without a percentage say "NA".
      if (!r.changePct && r.previousAmount && *r.previousAmount == 0 && r.amount.value_or(0) > 0)
        change = QStringLiteral("from ₹0");
      else if (!r.changePct)
        change = QStringLiteral("NA");
      else
        change = changeText(*r.changePct);
      v.topRows.push_back(row(r, int(i), units, change));
    }
    // The plain title "Items" keeps the default heading; another title, such as "Groups", gives
    // "Top Groups".
    if (title != QLatin1String("Items")) v.topTitle = QStringLiteral("Top ") + title;
  }
  return v;
}

std::vector<HeadBar> headBars(const std::optional<std::vector<AnalyticsProfitHead>>& heads) {
  std::vector<HeadBar> out;
  if (!heads) return out;
  // Holds pointers into `heads`, which stays unchanged until the bars are built. The keys set the
  // order, and a head without an amount gets no bar.
  std::vector<const AnalyticsProfitHead*> shown;
  for (const char* key : {"trade_income", "cost_of_sales", "gross_profit", "running_expenses", "net_profit"})
    for (const AnalyticsProfitHead& h : *heads)
      if (h.head == QLatin1String(key) && h.amount) shown.push_back(&h);
  double scale = 0;
  // The largest size, whatever its sign, fills the track: 1000, 600 and -200 give fractions 1, 0.6
  // and 0.2, and the -200 bar is red.
  for (const auto* h : shown) scale = std::max(scale, std::abs(*h->amount));
  for (const auto* h : shown) {
    HeadBar b;
    b.head = h->head;
    b.label = h->label;
    b.amountText = AmountFormatter::currencyShort(*h->amount);
    b.fraction = scale > 0 ? std::abs(*h->amount) / scale : 0;
    b.colour = *h->amount < 0 ? 0xFFEF4444
               : (h->head == QLatin1String("net_profit") || h->head == QLatin1String("gross_profit")) ? 0xFF16A34A
                                                                                                       : 0xFF2D8BE0;
    out.push_back(b);
  }
  return out;
}

// Unlike the bars, a head without a percentage keeps its ring, which shows "NA" with a fraction of
// 0.
std::vector<MarginRing> marginRings(const std::optional<std::vector<AnalyticsProfitHead>>& heads) {
  std::vector<MarginRing> out;
  if (!heads) return out;
  for (const char* key : {"gross_profit", "running_expenses", "net_profit"})
    for (const AnalyticsProfitHead& h : *heads) {
      if (h.head != QLatin1String(key)) continue;
      MarginRing m;
      m.label = h.head == QLatin1String("running_expenses") ? QStringLiteral("Running expenses") : h.label;
      const auto pct = h.percentOfTradeIncome;
      m.na = !pct;
      m.percentText = pct ? QString::number(*pct, 'f', 2) + QStringLiteral("%") : QStringLiteral("NA");
      // The ring shows size and leaves the sign to the colour: -25 gives 0.25 in red, and 150 is
      // held at a full ring.
      m.fraction = pct ? std::clamp(std::abs(*pct) / 100.0, 0.0, 1.0) : 0;
      m.colour = pct && *pct < 0 ? 0xFFEF4444 : 0xFF16A34A;
      out.push_back(m);
    }
  return out;
}

}  // namespace metric_detail
