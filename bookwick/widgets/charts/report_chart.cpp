/*
 * Turns report points into a ChartLayout of shapes, labels and tip targets placed for a given
 * size; nothing is painted here. build answers an empty list with a message, then picks the
 * builder for the chart type. The axis charts keep one order: find the largest value m, stop with
 * a message unless it is above 0, derive the scale, fix the plot and axis, and only then place
 * shapes, since positions depend on both. Bar, line, area, step and range line charts plot signed
 * values, the other axis charts absolute ones. The pie has no axis and shares out the total.
 */
#include "widgets/charts/report_chart.h"

#include "utils/amount_formatter.h"
#include "utils/chart_period_helper.h"
#include "utils/fixed_decimal.h"

#include <algorithm>
#include <cmath>

namespace {

const QColor kGreen(0x16, 0xA3, 0x4A);
const QColor kRed(0xEF, 0x44, 0x44);
const QColor kAmber(0xF5, 0x9E, 0x0B);
const QColor kBlue(0x2D, 0x8B, 0xE0);

QColor faded(QColor c, double opacity) {
  // Scales the alpha the colour already has: 0.5 faded by 0.6 becomes 0.3.
  c.setAlphaF(float(c.alphaF() * opacity));
  return c;
}

// A rectangle between two values of the axis, `width` wide from `left`.
QRectF between(const ChartLayout& l, double left, double width, double from, double to) {
  // The ends may come in either order: the larger value gives the top edge, so a bar from 0 to -40
  // still gets a positive height, hanging down from the zero line.
  const double y1 = l.yOf(std::max(from, to)), y2 = l.yOf(std::min(from, to));
  return QRectF(left, y1, width, y2 - y1);
}

// Thin bars are hard to hit: the target is the bar grown by 4 on every side, at least 16 wide.
QRectF hitOf(const QRectF& r) {
  // A bar 5 wide grows to 13 by the margin, then by 1.5 on either side to reach 16. The centre
  // stays where it was.
  QRectF hit = r.adjusted(-4, -4, 4, 4);
  if (hit.width() < 16) hit.adjust(-(16 - hit.width()) / 2, 0, (16 - hit.width()) / 2, 0);
  return hit;
}

std::vector<ChartTipLine> labelAndAmount(const QString& label, const QString& amount) {
  return {{formatChartLabel(label), 12, 500}, {amount, 13, 700}};
}

// Gives 0 when there are no points or all are zero, which the builders test before dividing by it.
// A NaN value is passed over, because the comparison inside std::max fails for it.
double largestAbsolute(const std::vector<ChartDataPoint>& points) {
  double m = 0;
  for (const auto& p : points) m = std::max(m, std::fabs(p.value));
  return m;
}

void placeGroupLabels(ChartLayout& l, const std::vector<ChartDataPoint>& points) {
  for (size_t i = 0; i < points.size(); ++i) {
    // Uses the thinning rule of positionLabel: above 10 points the odd positions come back empty
    // and get no label.
    const QString text = ReportChart::positionLabel(points, double(i), true);
    if (!text.isEmpty()) l.bottomLabels.push_back({text, QPointF(ReportChart::groupCentre(l, i, points.size()) - 5,
                                                                 l.plot.bottom() + 20)});
  }
}

// Points run from edge to edge of the plot: 5 points over a width of 200 stand at 0, 50, 100, 150
// and 200 from its left. A lone point goes to the centre, which also avoids dividing by n - 1 = 0.
double linePointX(const ChartLayout& l, size_t i, size_t n) {
  if (n < 2) return l.plot.center().x();
  return l.plot.left() + double(i) / double(n - 1) * l.plot.width();
}

// Titles of the line kinds at whole positions: the left labels of the rule given, a bottom label under every
// position the rule keeps, placed by `xOf`.
template <typename XOf>
void titlesAt(ChartLayout& l, const std::vector<ChartDataPoint>& points, double top, double interval, bool zeroWhenBelow,
              bool evenOnly, XOf xOf) {
  // frame has already filled the left labels with its own rule, so they are cleared first;
  // otherwise both sets would be kept.
  l.leftLabels.clear();
  for (const double v : ReportChart::valueLabelsAt(l.minY, top, interval, zeroWhenBelow))
    l.leftLabels.push_back({ReportChart::valueLabel(v), QPointF(l.plot.left() - 4, l.yOf(v))});
  l.bottomLabels.clear();
  for (size_t i = 0; i < points.size(); ++i) {
    const QString text = ReportChart::positionLabel(points, double(i), evenOnly);
    if (!text.isEmpty()) l.bottomLabels.push_back({text, QPointF(xOf(i) - 5, l.plot.bottom() + 20)});
  }
}

ChartLayout message(const QString& text) {
  ChartLayout l;
  l.message = text;
  return l;
}

}  // namespace

const QString ReportChart::kNoData = QStringLiteral("No data for selected period");
const QString ReportChart::kTooFewCandles = QStringLiteral("Not enough data for candlestick");

ReportChart::Builder ReportChart::builderOf(ReportChartType type) {
  switch (type) {
    case ReportChartType::bar: return Builder::barChart;
    case ReportChartType::line: return Builder::lineChart;
    case ReportChartType::area: return Builder::areaChart;
    case ReportChartType::pie: return Builder::pieChart;
    case ReportChartType::horizontalBar: return Builder::horizontalBarChart;
    case ReportChartType::scatter: return Builder::scatterChart;
    case ReportChartType::stepLine: return Builder::stepLineChart;
    case ReportChartType::rangeLine: return Builder::rangeLineChart;
    case ReportChartType::gradientBar: return Builder::gradientBarChart;
    case ReportChartType::lollipop: return Builder::lollipopChart;
    case ReportChartType::candlestick: return Builder::candlestickChart;
  }
  // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
  // when a new kind lacks its case.
  return Builder::barChart;
}

ChartLayout ReportChart::build(const ReportChartData& data, const QSizeF& size) {
  // The one check for an empty list that covers all kinds, ahead of any code that reads the first
  // or last point.
  if (data.points.empty()) return message(kNoData);
  switch (builderOf(data.type)) {
    case Builder::barChart: return barChart(data, size);
    case Builder::lineChart: return lineKinds(data, size, ReportChartType::line);
    case Builder::areaChart: return lineKinds(data, size, ReportChartType::area);
    case Builder::pieChart: return pieChart(data, size);
    case Builder::horizontalBarChart: return horizontalBarChart(data, size);
    case Builder::scatterChart: return scatterChart(data, size);
    case Builder::stepLineChart: return lineKinds(data, size, ReportChartType::stepLine);
    case Builder::rangeLineChart: return rangeLineChart(data, size);
    case Builder::gradientBarChart: return gradientBarChart(data, size);
    case Builder::lollipopChart: return lollipopChart(data, size);
    case Builder::candlestickChart: return candlestickChart(data, size);
  }
  return message(kNoData);
}

// Rounds a quarter of the maximum up to 1, 2, 5 or 10 times a power of ten. For 950 the quarter is
// 237.5, the magnitude 100 and n 2.375, so the step is 500; for 3000 it is 750, n is 7.5 and the
// step 1000. The result is at least 1, also for zero, negative or non-finite input, so loops that
// walk the axis by this step move forward.
double ReportChart::chartNiceInterval(double maxValue) {
  if (!std::isfinite(maxValue) || maxValue <= 0) return 1;
  const double raw = maxValue / 4;
  const double a = std::fabs(raw);
  // Digits before the point of |raw|: the whole part written out.
  const int digits = a < 1 ? 1 : int(QString::number(std::floor(a), 'f', 0).size());
  const double magnitude = std::pow(10.0, digits - 1);
  const double n = raw / magnitude;
  if (n <= 1) return magnitude;
  if (n <= 2) return 2 * magnitude;
  if (n <= 5) return 5 * magnitude;
  return 10 * magnitude;
}

// The top is the first multiple of the step at or above m, and maxY adds 2% so that the highest
// grid line does not lie on the edge. For 950 the step is 500, top 1000 and maxY 1020. With m at 0
// both top and maxY are 0, which frame widens.
ChartScale ReportChart::valueScale(double m) {
  ChartScale s;
  s.interval = chartNiceInterval(m);
  s.top = m > 0 ? std::ceil(m / s.interval) * s.interval : 0;
  s.maxY = s.top * 1.02;
  return s;
}

// Rounds the least value down to a whole step, so the lower end falls on a grid line: -130 with a
// step of 100 gives -200. Without a negative value the axis starts at 0.
double ReportChart::adjustedMinY(const std::vector<ChartDataPoint>& points, double interval) {
  double least = 0;
  for (const auto& p : points) least = std::min(least, p.value);
  if (!(least < 0) || !(interval > 0)) return 0;
  return std::floor(least / interval) * interval;
}

// The more points, the narrower the shapes, in four fixed bands: 8 points still use the second
// set, 9 the third. The widths do not depend on the plot's width.
ChartBarWidths ReportChart::barWidths(size_t points) {
  if (points <= 5) return {16, 24, 12, 24, 20};
  if (points <= 8) return {12, 16, 8, 16, 14};
  if (points <= 14) return {8, 10, 6, 10, 10};
  return {5, 6, 4, 6, 6};
}

// Makes candles from single values: a candle opens at the previous point's absolute value and
// closes at its own. The wick reaches 30% of the difference beyond both ends, so 100 followed by
// 140 gives open 100, close 140, high 152 and low 88. The low is held at 0: from 10 to 100 it
// would be -17. The first candle has no predecessor and opens where it closes, so it has no
// height.
std::vector<CandleData> ReportChart::candles(const std::vector<ChartDataPoint>& points) {
  std::vector<CandleData> out;
  out.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    CandleData c;
    c.label = points[i].label;
    c.open = std::fabs(points[i == 0 ? 0 : i - 1].value);
    c.close = std::fabs(points[i].value);
    const double diff = std::fabs(c.open - c.close);
    c.high = std::max(c.open, c.close) + 0.3 * diff;
    c.low = std::max(0.0, std::min(c.open, c.close) - 0.3 * diff);
    out.push_back(c);
  }
  return out;
}

std::vector<QColor> ReportChart::pointColours(const std::vector<ChartDataPoint>& points,
                                              const std::vector<ChartLegendItem>& legend) {
  const QColor base = legend.empty() ? kBlue : legend.front().colour;
  // Legend colours go to single points only when there is one entry per point. Three entries for
  // five points would not match up, so all five take the first colour.
  const bool own = legend.size() > 1 && legend.size() == points.size();
  std::vector<QColor> out;
  for (size_t i = 0; i < points.size(); ++i) out.push_back(own ? legend[i].colour : base);
  return out;
}

// Lists the multiples of the step from minY up to top. For minY -206, top 300 and step 100 that is
// -200, -100, 100, 200 and 300; 0 is added only with zeroWhenBelow and a minY below 0.
std::vector<double> ReportChart::valueLabelsAt(double minY, double top, double interval, bool zeroWhenBelow) {
  std::vector<double> out;
  // The loop below divides by the step and moves on by it, so a step of zero, a negative one or
  // NaN must stop here.
  if (!(interval > 0)) return out;
  // Counts whole steps and multiplies, so rounding errors do not add up along the axis. The 1e-9
  // keeps a first multiple that rounding has put just above a whole number.
  for (double k = std::ceil(minY / interval - 1e-9);; k += 1) {
    const double v = k * interval;
    if (v > top + 0.01) break;
    if (k != 0 || (zeroWhenBelow && minY < 0)) out.push_back(v);
  }
  return out;
}

QString ReportChart::valueLabel(double value) { return AmountFormatter::shortForm(value); }

// The largest absolute value sets the step and the top even when it is a loss. For 250 and -130
// the step is 100, the top 300 and maxY 306; the floor is -200, and 2% of the top below it makes
// minY -206. Points of -400 and 50 therefore still get an axis up to 400.
ChartScale ReportChart::signedScale(const std::vector<ChartDataPoint>& points) {
  ChartScale s = valueScale(largestAbsolute(points));
  const double floor = adjustedMinY(points, s.interval);
  s.minY = floor < 0 ? floor - 0.02 * s.top : 0;
  return s;
}

QColor ReportChart::seriesColour(const std::vector<ChartLegendItem>& legend) {
  return legend.empty() ? kBlue : legend.front().colour;
}

const std::vector<QColor>& ReportChart::piePalette() {
  static const std::vector<QColor> palette{
      QColor(0x2D, 0x8B, 0xE0), QColor(0x16, 0xA3, 0x4A), QColor(0xF5, 0x9E, 0x0B), QColor(0xEF, 0x44, 0x44),
      QColor(0x8B, 0x5C, 0xF6), QColor(0x00, 0x96, 0x88), QColor(0x3F, 0x51, 0xB5), QColor(0xE9, 0x1E, 0x63),
      QColor(0x00, 0xBC, 0xD4), QColor(0xFF, 0x57, 0x22), QColor(0xCD, 0xDC, 0x39), QColor(0x79, 0x55, 0x48)};
  return palette;
}

QString ReportChart::pieSliceText(double value, double total) {
  if (!(total > 0)) return {};
  const double p = std::fabs(value) / total * 100;
  // A slice under 9% gets an empty text, as it has little room for one: 8 of 100 stays bare, 9 of
  // 100 is labelled.
  return p >= 9 ? fixed_decimal::text(p, 1) + QStringLiteral("%") : QString();
}

std::vector<PieLegendRow> ReportChart::pieLegend(const std::vector<ChartDataPoint>& points) {
  std::vector<PieLegendRow> out;
  const auto& palette = piePalette();
  for (size_t i = 0; i < points.size(); ++i)
    out.push_back({palette[i % palette.size()],
                   formatChartLabel(points[i].label) + QLatin1Char(' ') + AmountFormatter::shortForm(points[i].value)});
  return out;
}

// Runs from 4 for a zero value to 16 for the largest; half the largest gives 10.
double ReportChart::scatterRadius(double value, double m) { return m > 0 ? 4 + 12 * std::fabs(value) / m : 4; }

std::vector<ChartTipLine> ReportChart::lineTip(const std::vector<ChartDataPoint>& points, double position, double value) {
  // Asks for the label without thinning, so a point whose axis title was left out is still named
  // in its tip.
  return {{positionLabel(points, position, false), 13, 700}, {AmountFormatter::shortSpaced(value), 13, 700}};
}

QString ReportChart::signedShortSpaced(double value) {
  return (value < 0 ? QStringLiteral("-") : QString()) + AmountFormatter::shortSpaced(value);
}

// A position between two points belongs to the left one: 2.7 reads point 2. With evenOnly, odd
// positions come back empty once there are more than 10 points, so 10 points keep all their titles
// and 11 keep six.
QString ReportChart::positionLabel(const std::vector<ChartDataPoint>& points, double position, bool evenOnly) {
  // Written as a negated test so that NaN is refused too. Both range checks must come before the
  // cast to size_t, which is undefined for values out of its range.
  if (!(position >= 0)) return {};
  const double whole = std::trunc(position);
  if (whole >= double(points.size())) return {};
  const size_t i = size_t(whole);
  if (evenOnly && points.size() > 10 && i % 2 == 1) return {};
  return formatChartLabel(points[i].label);
}

// Builds the plot, the axis limits, the horizontal grid and the left labels shared by the upright
// charts. The interval must be above 0, or the grid loop would not end; chartNiceInterval gives at
// least 1. Very small sizes leave a plot of width 0 and height 1 rather than negative ones.
ChartLayout ReportChart::frame(const QSizeF& size, const ChartScale& scale, double rightRoom) {
  ChartLayout l;
  l.plot = QRectF(kLeftAxis, kTopRoom, std::max(0.0, size.width() - kLeftAxis - rightRoom),
                  std::max(1.0, size.height() - kTopRoom - kBottomAxis));
  l.interval = scale.interval;
  l.top = scale.top;
  l.minY = scale.minY;
  // Keeps the axis span above zero when the scale has none, as with a maxY and minY both 0, which
  // become 0 to 1.
  l.maxY = scale.maxY > scale.minY ? scale.maxY : scale.minY + 1;
  // The grid includes the zero line, unlike the labels below, which may leave 0 out.
  for (double k = std::ceil(l.minY / l.interval - 1e-9); k * l.interval <= l.maxY + 1e-9; k += 1)
    l.gridYs.push_back(l.yOf(k * l.interval));
  for (const double v : valueLabelsAt(l.minY, l.top, l.interval))
    l.leftLabels.push_back({valueLabel(v), QPointF(l.plot.left() - 4, l.yOf(v))});
  return l;
}

// Splits the plot into n equal cells and takes the middle of cell i: 4 points over a width of 200
// stand at 25, 75, 125 and 175. Unlike linePointX, this leaves half a cell free at both edges.
double ReportChart::groupCentre(const ChartLayout& layout, size_t i, size_t n) {
  return layout.plot.left() + (double(i) + 0.5) * layout.plot.width() / double(std::max<size_t>(1, n));
}

void ReportChart::buildTitlesData(ChartLayout& l, const std::vector<ChartDataPoint>& points, double top,
                                  double interval) {
  titlesAt(l, points, top, interval, false, false, [&](size_t i) { return linePointX(l, i, points.size()); });
}

QString ReportChart::rangeBand(double value, double m) {
  if (value >= 0.66 * m) return QStringLiteral("High");
  if (value >= 0.33 * m) return QStringLiteral("Medium");
  return QStringLiteral("Low");
}

QColor ReportChart::rangeColour(double ratio) {
  if (ratio >= 0.66) return kGreen;
  if (ratio >= 0.33) return kAmber;
  return kRed;
}

ChartDot ReportChart::rangeDot(const QPointF& centre, double value, double m) {
  return {centre, 5, rangeColour(m > 0 ? value / m : 0), Qt::white, 2};
}

std::vector<ChartTipLine> ReportChart::rangeTip(const std::vector<ChartDataPoint>& points, double position,
                                                double m) {
  const QString label = positionLabel(points, position, false);
  // Repeats the bounds check of positionLabel, since an empty label does not stop the value from
  // being read; outside the points the tip shows 0.
  const bool inside = position >= 0 && std::trunc(position) < double(points.size());
  const double value = inside ? points[size_t(std::trunc(position))].value : 0;
  return {{label, 13, 700},
          {AmountFormatter::shortSpaced(value) + QStringLiteral(" (") + rangeBand(value, m) + QStringLiteral(")"), 13, 700}};
}

ChartLayout ReportChart::candlestickChart(const ReportChartData& data, const QSizeF& size) {
  // The first candle opens at its own close, so a single point would show no movement at all.
  if (data.points.size() < 2) return message(kTooFewCandles);
  const auto cs = candles(data.points);
  double m = 0;
  // Scales by the highest wick, not by the largest close: 100 followed by 140 reaches 152 and
  // would otherwise run past the plot.
  for (const auto& c : cs) m = std::max(m, c.high);
  if (!(m > 0)) return message(kNoData);
  ChartLayout l = frame(size, valueScale(m));
  placeGroupLabels(l, data.points);
  const double body = barWidths(cs.size()).candleBody;
  // A group is the wick of 1.5, a gap of 2 and the body, side by side and centred together; the
  // body therefore starts 3.5 from the left.
  const double group = 1.5 + 2 + body;
  for (size_t i = 0; i < cs.size(); ++i) {
    const CandleData& c = cs[i];
    const QColor colour = c.close >= c.open ? kGreen : kRed;
    const double left = groupCentre(l, i, cs.size()) - group / 2;
    l.bars.push_back({between(l, left, 1.5, c.low, c.high), faded(colour, 0.6), {}, 0, 0, 0, int(i), ChartBar::Role::wick});
    double lo = std::min(c.open, c.close), hi = std::max(c.open, c.close);
    const double least = 0.015 * l.maxY;
    // A body is drawn at least 1.5% of the axis tall so that a flat candle stays visible. With
    // maxY 1020 that is 15.3: open 505 and close 500 are drawn from 492.35 to 507.65, around the
    // close. Near zero the lower end stops at 0. The tip still gives the real close.
    if (hi - lo < least) {
      lo = std::max(0.0, c.close - least / 2);
      hi = c.close + least / 2;
    }
    const QRectF bodyRect = between(l, left + 3.5, body, lo, hi);
    l.bars.push_back({bodyRect, colour, {}, 1, 1, 0, int(i), ChartBar::Role::body});
    l.tips.push_back({hitOf(bodyRect), QPointF(bodyRect.center().x(), bodyRect.top()), int(i),
                      labelAndAmount(c.label, AmountFormatter::shortSpaced(c.close))});
  }
  return l;
}

ChartLayout ReportChart::lollipopChart(const ReportChartData& data, const QSizeF& size) {
  const double m = largestAbsolute(data.points);
  if (!(m > 0)) return message(kNoData);
  ChartLayout l = frame(size, valueScale(m));
  placeGroupLabels(l, data.points);
  const auto colours = pointColours(data.points, data.legend);
  // The stick of 2, a gap of 2 and the head of 14 stand side by side, so the head starts 4 from
  // the left.
  const double group = 2 + 2 + 14;
  for (size_t i = 0; i < data.points.size(); ++i) {
    const double v = std::fabs(data.points[i].value);
    const double left = groupCentre(l, i, data.points.size()) - group / 2;
    const QRectF stick = between(l, left, 2, 0, v);
    const double head = 0.03 * l.maxY;
    // The head covers the last 3% of the axis below the value: with maxY 1020 that is 30.6, so 500
    // gets a head from 469.4 to 500. A value of 20 is smaller than the head and fills 0 to 20
    // instead of reaching below the axis.
    const QRectF headRect = between(l, left + 4, 14, v <= head ? 0 : v - head, v);
    l.bars.push_back({stick, faded(colours[i], 0.5), {}, 0, 0, 0, int(i), ChartBar::Role::stick});
    l.bars.push_back({headRect, colours[i], {}, 7, 7, 0, int(i), ChartBar::Role::head});
    // The shape is drawn from the absolute value, so the sign appears only in the tip's amount.
    const auto lines = labelAndAmount(data.points[i].label, signedShortSpaced(data.points[i].value));
    const QPointF anchor(left + group / 2, headRect.top());
    // Stick and head get separate targets with the same index, anchor and lines, so touching
    // either gives the same tip.
    l.tips.push_back({hitOf(stick), anchor, int(i), lines});
    l.tips.push_back({hitOf(headRect), anchor, int(i), lines});
  }
  return l;
}

ChartLayout ReportChart::gradientBarChart(const ReportChartData& data, const QSizeF& size) {
  const double m = largestAbsolute(data.points);
  if (!(m > 0)) return message(kNoData);
  ChartLayout l = frame(size, valueScale(m));
  placeGroupLabels(l, data.points);
  const auto colours = pointColours(data.points, data.legend);
  const double width = barWidths(data.points.size()).gradientBar;
  for (size_t i = 0; i < data.points.size(); ++i) {
    const QRectF r =
        between(l, groupCentre(l, i, data.points.size()) - width / 2, width, 0, std::fabs(data.points[i].value));
    l.bars.push_back({r, colours[i], faded(colours[i], 0.3), 6, 0, 0, int(i), ChartBar::Role::bar});
    l.tips.push_back({hitOf(r), QPointF(r.center().x(), r.top()), int(i),
                      labelAndAmount(data.points[i].label, signedShortSpaced(data.points[i].value))});
  }
  return l;
}

ChartLayout ReportChart::rangeLineChart(const ReportChartData& data, const QSizeF& size) {
  const double m = largestAbsolute(data.points);
  if (!(m > 0)) return message(kNoData);
  ChartScale s = valueScale(m);
  const double b = adjustedMinY(data.points, s.interval);
  // Leaves the same 2% below the lowest step as signedScale does, so a low point does not sit on
  // the plot's edge.
  s.minY = b != 0 ? b - 0.02 * s.top : 0;
  ChartLayout l = frame(size, s, 10);
  // Replaces the labels made by frame with titles under all points, without thinning.
  buildTitlesData(l, data.points, s.top, s.interval);
  const size_t n = data.points.size();
  std::vector<QPointF> at;
  for (size_t i = 0; i < n; ++i) at.emplace_back(linePointX(l, i, n), l.yOf(data.points[i].value));
  for (size_t i = 0; i + 1 < n; ++i) {
    // A segment takes the colour of the mean of its ends: 80 and 40 with m = 100 give 0.6, the
    // Medium colour, though one end is High.
    const double r = (data.points[i].value + data.points[i + 1].value) / 2 / m;
    l.segments.push_back({at[i], at[i + 1], rangeColour(r), 3});
  }
  l.area = at;
  // Closes the outline along the bottom, right corner first and then left; the other order would
  // make the sides cross. Reading back and front needs at least one point, which m above 0
  // guarantees.
  l.area.emplace_back(at.back().x(), l.plot.bottom());
  l.area.emplace_back(at.front().x(), l.plot.bottom());
  l.areaColour = faded(kBlue, 0.06);
  for (size_t i = 0; i < n; ++i) {
    l.dots.push_back(rangeDot(at[i], data.points[i].value, m));
    l.tips.push_back({QRectF(at[i] - QPointF(10, 10), QSizeF(20, 20)), at[i], int(i), rangeTip(data.points, double(i), m)});
  }
  // The two lines lie on the limits used by rangeBand, so a dot's place against them matches the
  // word in its tip.
  l.references.push_back({l.yOf(0.66 * m), faded(kGreen, 0.4), QStringLiteral("High")});
  l.references.push_back({l.yOf(0.33 * m), faded(kAmber, 0.4), QStringLiteral("Medium")});
  l.tipsByNearestX = true;
  return l;
}

ChartLayout ReportChart::barChart(const ReportChartData& data, const QSizeF& size) {
  const double m = largestAbsolute(data.points);
  if (!(m > 0)) return message(kNoData);
  const ChartScale s = signedScale(data.points);
  ChartLayout l = frame(size, s);
  const size_t n = data.points.size();
  // Titles sit under the bar centres rather than at linePointX. Zero is labelled when the axis
  // goes below it, and odd titles drop out above 10 points.
  titlesAt(l, data.points, s.top, s.interval, true, true, [&](size_t i) { return groupCentre(l, i, n); });
  const auto colours = pointColours(data.points, data.legend);
  const double width = barWidths(n).bar;
  for (size_t i = 0; i < n; ++i) {
    const double v = data.points[i].value;
    // Starts at the zero line, so a negative value hangs below it. Its colour is then red whatever
    // the legend says.
    const QRectF r = between(l, groupCentre(l, i, n) - width / 2, width, 0, v);
    l.bars.push_back({r, v < 0 ? kRed : colours[i], {}, v < 0 ? 0.0 : 4.0, v < 0 ? 4.0 : 0.0, 0, int(i), ChartBar::Role::bar});
    l.tips.push_back({hitOf(r), QPointF(r.center().x(), r.top()), int(i),
                      labelAndAmount(data.points[i].label, AmountFormatter::shortSpaced(v))});
  }
  return l;
}

// One builder for line, area and step line, which share scale, points and tips and differ in path
// style, titles and dots. The plotted values keep their sign, and the fill goes down to the plot's
// bottom edge, not to the zero line.
ChartLayout ReportChart::lineKinds(const ReportChartData& data, const QSizeF& size, ReportChartType type) {
  const double m = largestAbsolute(data.points);
  if (!(m > 0)) return message(kNoData);
  const ChartScale s = signedScale(data.points);
  ChartLayout l = frame(size, s);
  const size_t n = data.points.size();
  const bool line = type == ReportChartType::line;
  // The same flag turns on two rules for the line kind alone: a zero title when the axis goes
  // below 0, and thinned bottom titles. Area and step line label all positions and leave 0 out.
  titlesAt(l, data.points, s.top, s.interval, line, line, [&](size_t i) { return linePointX(l, i, n); });
  const QColor colour = seriesColour(data.legend);
  ChartPath path;
  for (size_t i = 0; i < n; ++i) path.points.emplace_back(linePointX(l, i, n), l.yOf(data.points[i].value));
  path.colour = colour;
  path.fillTo = l.plot.bottom();
  if (type == ReportChartType::line) {
    path.smoothness = 0.3;
    path.width = 2.5;
    path.fillTop = path.fillBottom = faded(colour, 0.10);
  } else if (type == ReportChartType::area) {
    path.smoothness = 0.3;
    path.width = 2;
    path.fillTop = faded(colour, 0.40);
    path.fillBottom = faded(colour, 0.05);
  } else {
    path.stepped = true;
    path.width = 2.5;
    path.fillTop = faded(colour, 0.30);
    path.fillBottom = faded(colour, 0.05);
  }
  for (size_t i = 0; i < n; ++i) {
    const QPointF at = path.points[i];
    // The area kind shows no dots, but its points still get tips below.
    if (type != ReportChartType::area) l.dots.push_back({at, 3, Qt::white, colour, 2});
    l.tips.push_back({QRectF(at - QPointF(10, 10), QSizeF(20, 20)), at, int(i),
                      lineTip(data.points, double(i), data.points[i].value)});
  }
  // Must stay after the loop above, which reads path.points; the move hands them over to the
  // layout.
  l.paths.push_back(std::move(path));
  l.tipsByNearestX = true;
  return l;
}

ChartLayout ReportChart::scatterChart(const ReportChartData& data, const QSizeF& size) {
  const double m = largestAbsolute(data.points);
  if (!(m > 0)) return message(kNoData);
  const ChartScale s = valueScale(m);
  ChartLayout l = frame(size, s);
  const size_t n = data.points.size();
  titlesAt(l, data.points, s.top, s.interval, false, false, [&](size_t i) { return groupCentre(l, i, n); });
  const auto colours = pointColours(data.points, data.legend);
  for (size_t i = 0; i < n; ++i) {
    const double v = std::fabs(data.points[i].value);
    // Height and size both come from the absolute value, so a larger amount is higher and bigger,
    // and a loss looks like a gain of the same size.
    const QPointF at(groupCentre(l, i, n), l.yOf(v));
    const double r = scatterRadius(v, m);
    l.dots.push_back({at, r, faded(colours[i], 0.7), colours[i], 2});
    // The target is the dot's box grown by 4 on all sides, 40 wide for the largest radius of 16.
    // The tip is anchored at the dot's upper edge, not its centre.
    l.tips.push_back({QRectF(at - QPointF(r + 4, r + 4), QSizeF(2 * r + 8, 2 * r + 8)), at - QPointF(0, r), int(i),
                      lineTip(data.points, double(i), v)});
  }
  return l;
}

ChartLayout ReportChart::horizontalBarChart(const ReportChartData& data, const QSizeF& size) {
  const double m = largestAbsolute(data.points);
  if (!(m > 0)) return message(kNoData);
  const ChartScale s = valueScale(m);
  // Fills the layout without frame, because here values run along x and points along y.
  ChartLayout l;
  // Point titles take 80 on the left, value titles 50 along the top; the last value title needs room to the right.
  l.plot = QRectF(80, 50, std::max(0.0, size.width() - 80 - 16), std::max(1.0, size.height() - 50 - 4));
  l.interval = s.interval;
  l.top = s.top;
  l.minY = 0;
  l.maxY = s.maxY;
  l.frameTop = true;
  // Captures the layout by reference, so plot and maxY must be set before the first call. maxY is
  // above 0 here, since m is.
  auto xOf = [&](double v) { return l.plot.left() + v / l.maxY * l.plot.width(); };
  // The grid has a line at 0, while the value titles begin with the first step.
  for (double k = 0; k * l.interval <= l.maxY + 1e-9; k += 1) l.gridXs.push_back(xOf(k * l.interval));
  for (const double v : valueLabelsAt(0, s.top, s.interval)) l.topLabels.push_back({valueLabel(v), QPointF(xOf(v), l.plot.top() - 6)});
  const size_t n = data.points.size();
  const auto colours = pointColours(data.points, data.legend);
  const double thick = barWidths(n).horizontalBar;
  for (size_t i = 0; i < n; ++i) {
    // Rows share the height equally, the first point at the top: 4 rows in 200 have their centres
    // at 25, 75, 125 and 175.
    const double centre = l.plot.top() + (double(i) + 0.5) * l.plot.height() / double(n);
    l.rowLabels.push_back({formatChartLabel(data.points[i].label), QPointF(l.plot.left() - 4, centre)});
    const double v = std::fabs(data.points[i].value);
    const QRectF r(l.plot.left(), centre - thick / 2, xOf(v) - l.plot.left(), thick);
    l.bars.push_back({r, colours[i], {}, 0, 0, 4, int(i), ChartBar::Role::bar});
    // The tip is anchored at the bar's far end, where the value is reached.
    l.tips.push_back({hitOf(r), QPointF(r.right(), r.top()), int(i),
                      {{formatChartLabel(data.points[i].label), 13, 700}, {AmountFormatter::shortSpaced(v), 13, 700}}});
  }
  return l;
}

ChartLayout ReportChart::pieChart(const ReportChartData& data, const QSizeF& size) {
  double total = 0;
  // Shares are of the absolute total, so -50 and 50 get half the ring each instead of cancelling
  // to 0.
  for (const auto& p : data.points) total += std::fabs(p.value);
  if (!(total > 0)) return message(kNoData);
  ChartLayout l;
  l.plot = QRectF(QPointF(0, 0), size);
  const QPointF centre = l.plot.center();
  // The hole is fixed at 30 while the ring grows with the height alone: a height of 200 gives an
  // outer radius of 80.
  const double inner = 30, outer = 30 + size.height() / 4;
  // Turns a gap of 2 along the middle of the ring into degrees. With radii 30 and 80 the middle is
  // 55, which gives about 2.08 degrees.
  const double gapDegrees = 2 / ((inner + outer) / 2) * 180 / M_PI;
  const auto& palette = piePalette();
  double start = 0;
  for (size_t i = 0; i < data.points.size(); ++i) {
    const double sweep = std::fabs(data.points[i].value) / total * 360;
    // The gap is taken out of the slice, half at either end, and not added to the circle. A slice
    // narrower than the gap is drawn with 0 degrees, and a lone point keeps the full 360.
    const double drawn = data.points.size() > 1 ? std::max(0.0, sweep - gapDegrees) : sweep;
    const double mid = (start + sweep / 2) * M_PI / 180;
    // Text sits a little inside the middle of the ring: 52.5 from the centre for radii 30 and 80.
    const double at = inner + 0.45 * (outer - inner);
    l.slices.push_back({centre, inner, outer, start + (sweep - drawn) / 2, drawn, palette[i % palette.size()],
                        pieSliceText(data.points[i].value, total),
                        centre + QPointF(std::cos(mid) * at, std::sin(mid) * at), 8});
    // Moves on by the full share, not by the drawn one, so the slices and gaps together close at
    // 360.
    start += sweep;
  }
  return l;
}
