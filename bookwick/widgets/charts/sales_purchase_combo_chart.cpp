/*
 * Turns sales and purchase points into chart geometry: grouped bars, lines, filled areas,
 * horizontal rods or a two-slice pie, with their labels and touch tips. build measures both series
 * together through scaleOf, answers with the no-data text when there is nothing to draw, and
 * otherwise hands maxY, top and interval to one builder. The axis variants therefore share one
 * scale, while the pie works from sums. Amounts enter as magnitudes, so value axes start at 0.
 */
#include "widgets/charts/sales_purchase_combo_chart.h"

#include "utils/amount_formatter.h"
#include "utils/chart_period_helper.h"
#include "utils/fixed_decimal.h"
#include "widgets/charts/report_chart.h"

#include <algorithm>
#include <cmath>

namespace {

const QColor kSalesPurchaseSales(0x2D, 0x8B, 0xE0);
const QColor kSalesPurchasePurchase(0xF5, 0x9E, 0x0B);

QColor salesPurchaseFaded(QColor c, double opacity) {
  c.setAlphaF(float(opacity));
  return c;
}

ChartLayout noData() {
  ChartLayout l;
  l.message = ReportChart::kNoData;
  return l;
}

// Spreads the points from edge to edge of the plot: with 5 points, index 1 lies a quarter of the
// way across. A single point goes to the middle, which also avoids dividing by n - 1 = 0.
double lineX(const ChartLayout& l, size_t i, size_t n) {
  return n < 2 ? l.plot.center().x() : l.plot.left() + double(i) / double(n - 1) * l.plot.width();
}

}  // namespace

ComboScale SalesPurchaseComboChart::scaleOf(const std::vector<SalesPurchaseDataPoint>& points) {
  ComboScale s;
  for (const auto& p : points) s.m = std::max({s.m, std::fabs(p.sales), std::fabs(p.purchase)});
  s.interval = ReportChart::chartNiceInterval(s.m);
  // The largest magnitude is rounded up to a whole step: 230 with a step of 50 gives ceil(4.6) *
  // 50 = 250, and maxY becomes 255, leaving 2 % of room above the top label. When m is 0 the
  // division is skipped and top stays 0.
  s.top = s.m > 0 ? std::ceil(s.m / s.interval) * s.interval : 0;
  s.maxY = s.top * 1.02;
  return s;
}

ChartLayout SalesPurchaseComboChart::build(const SalesPurchaseChartData& data, ReportChartType type, const QSizeF& size) {
  const ComboScale s = scaleOf(data.points);
  // Builders reached from here have at least one point and one figure that is not 0.
  if (data.points.empty() || !(s.m > 0)) return noData();
  switch (type) {
    case ReportChartType::pie: return buildPieChart(data, size);
    case ReportChartType::line: return buildLineChart(data, size, s.maxY, s.top, s.interval, false);
    case ReportChartType::area: return buildLineChart(data, size, s.maxY, s.top, s.interval, true);
    case ReportChartType::horizontalBar: return buildHorizontalBarChart(data, size, s.maxY, s.top, s.interval);
    default: break;
  }
  return buildBarChart(data, size, s.maxY, s.top, s.interval);
}

bool SalesPurchaseComboChart::hasLegendRow(const SalesPurchaseChartData& data, ReportChartType type) {
  // Repeats the test build makes before drawing, so no legend stands under the no-data text.
  // Change the two together.
  return type != ReportChartType::pie && !data.points.empty() && scaleOf(data.points).m > 0;
}

QString SalesPurchaseComboChart::pieTotalText(const SalesPurchaseChartData& data, bool sales) {
  double total = 0;
  for (const auto& p : data.points) total += std::fabs(sales ? p.sales : p.purchase);
  return AmountFormatter::shortSpaced(total);
}

// Each row holds two rods with 2 px between them, so the pair takes 22 px for up to 5 points, 16
// for up to 8, 12 for up to 14 and 9 beyond that.
double SalesPurchaseComboChart::horizontalRodWidth(size_t points) {
  if (points <= 5) return 10;
  if (points <= 8) return 7;
  if (points <= 14) return 5;
  return 3.5;
}

ChartLayout SalesPurchaseComboChart::buildLineChart(const SalesPurchaseChartData& data, const QSizeF& size, double maxY,
                                                    double top, double interval, bool area) {
  ChartScale scale;
  scale.interval = interval;
  scale.top = top;
  scale.maxY = maxY;
  ChartLayout l = ReportChart::frame(size, scale);
  const size_t n = data.points.size();
  // Bottom labels from frame are dropped, as these must stand under the positions lineX gives.
  l.bottomLabels.clear();
  for (size_t i = 0; i < n; ++i)
    l.bottomLabels.push_back({formatChartLabel(data.points[i].label), QPointF(lineX(l, i, n) - 5, l.plot.bottom() + 20)});
  for (const bool sales : {true, false}) {
    ChartPath path;
    path.smoothness = 0.3;
    path.width = area ? 2 : 2.5;
    path.colour = sales ? kSalesPurchaseSales : kSalesPurchasePurchase;
    for (size_t i = 0; i < n; ++i)
      path.points.emplace_back(lineX(l, i, n), l.yOf(std::fabs(sales ? data.points[i].sales : data.points[i].purchase)));
    // An area has a fill fading from 30 % to 5 % opacity down to the plot's bottom; a plain line
    // has a white dot ringed in its colour at each point instead.
    if (area) {
      path.fillTop = salesPurchaseFaded(path.colour, 0.30);
      path.fillBottom = salesPurchaseFaded(path.colour, 0.05);
      path.fillTo = l.plot.bottom();
    } else {
      for (const QPointF& at : path.points) l.dots.push_back({at, 3, Qt::white, path.colour, 2});
    }
    // The path is moved away here, so the dots above must be made from its points first.
    l.paths.push_back(std::move(path));
  }
  // A touch meets both lines at its position: one item for each.
  for (size_t i = 0; i < n; ++i) {
    const auto& p = data.points[i];
    const QString label = formatChartLabel(p.label);
    // y grows downwards, so the smaller of the two values anchors the tip at the higher point.
    const QPointF at(lineX(l, i, n), std::min(l.yOf(std::fabs(p.sales)), l.yOf(std::fabs(p.purchase))));
    l.tips.push_back({QRectF(at - QPointF(10, 10), QSizeF(20, 20)), at, int(i),
                      {{label, 13, 700},
                       {QStringLiteral("Sales: ") + AmountFormatter::shortSpaced(std::fabs(p.sales)), 13, 700},
                       {label, 13, 700},
                       {QStringLiteral("Purchase: ") + AmountFormatter::shortSpaced(std::fabs(p.purchase)), 13, 700}}});
  }
  l.tipsByNearestX = true;
  return l;
}

ChartLayout SalesPurchaseComboChart::buildHorizontalBarChart(const SalesPurchaseChartData& data, const QSizeF& size,
                                                             double maxY, double top, double interval) {
  ChartLayout l;
  // The margins hold the row labels (80 on the left) and the value labels (55 above). The lower
  // bounds keep a very small box from turning the plot inside out: a width of 90 gives 0, not -6.
  l.plot = QRectF(80, 55, std::max(0.0, size.width() - 80 - 16), std::max(1.0, size.height() - 55 - 4));
  l.interval = interval;
  l.top = top;
  // xOf divides by l.maxY, so a maxY of 0 is replaced by 1.
  l.maxY = maxY > 0 ? maxY : 1;
  l.frameTop = true;
  auto xOf = [&](double v) { return l.plot.left() + v / l.maxY * l.plot.width(); };
  // Multiplying a step count avoids the rounding error that repeated adding would gather, and 1e-9
  // keeps a line that falls exactly on maxY. With maxY 255 and a step of 50 the lines stand at 0
  // to 250. The interval must be above 0 for the loop to end.
  for (double k = 0; k * interval <= l.maxY + 1e-9; k += 1) l.gridXs.push_back(xOf(k * interval));
  for (const double v : ReportChart::valueLabelsAt(0, top, interval))
    l.topLabels.push_back({ReportChart::valueLabel(v), QPointF(xOf(v), l.plot.top() - 6)});
  const size_t n = data.points.size();
  const double thick = horizontalRodWidth(n);
  for (size_t i = 0; i < n; ++i) {
    const auto& p = data.points[i];
    // Rows share the height equally and are centred in their share: 4 rows over 200 px have
    // centres 25, 75, 125 and 175 px down.
    const double centre = l.plot.top() + (double(i) + 0.5) * l.plot.height() / double(n);
    const QString label = formatChartLabel(p.label);
    l.rowLabels.push_back({label, QPointF(l.plot.left() - 4, centre)});
    const struct {
      double amount;
      double y;
      QColor colour;
      ChartBar::Role role;
      const char* name;
    } pair[] = {{std::fabs(p.sales), centre - thick - 1, kSalesPurchaseSales, ChartBar::Role::sales, "Sales: "},
                {std::fabs(p.purchase), centre + 1, kSalesPurchasePurchase, ChartBar::Role::purchase, "Purchase: "}};
    for (const auto& b : pair) {
      const QRectF r(l.plot.left(), b.y, xOf(b.amount) - l.plot.left(), thick);
      l.bars.push_back({r, b.colour, {}, 0, 0, 3, int(i), b.role});
      // The touch area reaches past the rod by 2 px above and below and 4 px at its end, so a rod
      // of zero length can still be touched.
      l.tips.push_back({r.adjusted(0, -2, 4, 2), QPointF(r.right(), r.top()), int(i),
                        {{label, 13, 700}, {QString::fromLatin1(b.name) + AmountFormatter::shortSpaced(b.amount), 13, 700}}});
    }
  }
  return l;
}

ChartLayout SalesPurchaseComboChart::buildPieChart(const SalesPurchaseChartData& data, const QSizeF& size) {
  double sales = 0, purchase = 0;
  for (const auto& p : data.points) {
    sales += std::fabs(p.sales);
    purchase += std::fabs(p.purchase);
  }
  const double total = sales + purchase;
  // This builder can be called without build, and the shares below divide by total, so the test is
  // made here too.
  if (!(total > 0)) return noData();
  ChartLayout l;
  l.plot = QRectF(QPointF(0, 0), size);
  const QPointF centre = l.plot.center();
  const double inner = 30, outer = 30 + 55;
  // Converts a 2 px gap into an angle at the ring's middle radius: 2 / 57.5 * 180 / π is about
  // 1.99 degrees.
  const double gapDegrees = 2 / ((inner + outer) / 2) * 180 / M_PI;
  double start = 0;
  const struct {
    double part;
    QColor colour;
  } slices[] = {{sales, kSalesPurchaseSales}, {purchase, kSalesPurchasePurchase}};
  const int shown = (sales > 0) + (purchase > 0);
  for (const auto& sl : slices) {
    const double sweep = sl.part / total * 360;
    if (sweep > 0) {
      // A lone slice keeps its full 360 degrees, since there is no neighbour to part from. With
      // two, a share narrower than the gap is drawn with no sweep instead of a negative one.
      const double drawn = shown > 1 ? std::max(0.0, sweep - gapDegrees) : sweep;
      const double mid = (start + sweep / 2) * M_PI / 180;
      const double at = inner + 0.45 * (outer - inner);
      // Half the gap comes off each end, so the slice stays centred on its share and on its label.
      // Sales of 300 against purchases of 100 give sweeps of 270 and 90 degrees, drawn as about
      // 268 and 88.
      l.slices.push_back({centre, inner, outer, start + (sweep - drawn) / 2, drawn, sl.colour,
                          fixed_decimal::text(sl.part / total * 100, 1) + QStringLiteral("%"),
                          centre + QPointF(std::cos(mid) * at, std::sin(mid) * at), 11});
    }
    // The next slice starts after the full sweep, not the drawn one; otherwise it would slide back
    // into the gap.
    start += sweep;
  }
  return l;
}

void SalesPurchaseComboChart::comboBarTitlesData(ChartLayout& l, const std::vector<SalesPurchaseDataPoint>& points,
                                                 double top, double interval) {
  // The labels are placed by the plot and its scale, so frame must have set both before this is
  // called; label sets already there are replaced.
  l.leftLabels.clear();
  for (const double v : ReportChart::valueLabelsAt(0, top, interval))
    l.leftLabels.push_back({ReportChart::valueLabel(v), QPointF(l.plot.left() - 4, l.yOf(v))});
  l.bottomLabels.clear();
  for (size_t i = 0; i < points.size(); ++i)
    l.bottomLabels.push_back({formatChartLabel(points[i].label),
                              QPointF(ReportChart::groupCentre(l, i, points.size()) - 5, l.plot.bottom() + 20)});
}

ChartLayout SalesPurchaseComboChart::buildBarChart(const SalesPurchaseChartData& data, const QSizeF& size,
                                                   double maxY, double top, double interval) {
  ChartScale scale;
  scale.interval = interval;
  scale.top = top;
  scale.maxY = maxY;
  ChartLayout l = ReportChart::frame(size, scale);
  comboBarTitlesData(l, data.points, top, interval);
  l.tipsInside = false;
  const size_t n = data.points.size();
  const double width = ReportChart::barWidths(n).salesPurchaseBar;
  for (size_t i = 0; i < n; ++i) {
    const auto& p = data.points[i];
    // Centres the pair on its group: bars 8 wide make a pair of 18, starting 9 px left of the
    // centre, with purchase starting 1 px right of it.
    const double left = ReportChart::groupCentre(l, i, n) - (2 * width + 2) / 2;
    const struct {
      double amount;
      double x;
      QColor colour;
      ChartBar::Role role;
      const char* name;
    } pair[] = {{std::fabs(p.sales), left, kSalesPurchaseSales, ChartBar::Role::sales, "Sales: "},
                {std::fabs(p.purchase), left + width + 2, kSalesPurchasePurchase, ChartBar::Role::purchase, "Purchase: "}};
    for (const auto& b : pair) {
      const double y = l.yOf(b.amount);
      // The bar hangs from its value down to the zero line. A zero amount gives a flat bar, which
      // still has a touch area 4 px high.
      const QRectF r(b.x, y, width, l.yOf(0) - y);
      l.bars.push_back({r, b.colour, {}, 3, 0, 0, int(i), b.role});
      l.tips.push_back({r.adjusted(-2, -4, 2, 0), QPointF(r.center().x(), r.top()), int(i),
                        {{formatChartLabel(p.label), 13, 700},
                         {QString::fromLatin1(b.name) + AmountFormatter::shortSpaced(b.amount), 13, 700}}});
    }
  }
  return l;
}
