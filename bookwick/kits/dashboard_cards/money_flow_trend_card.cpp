/*
 * Scales and labels the chart's axes and cuts the gap between its two lines into polygons. Both
 * series go through yMax to one rounded maximum, which yLabels splits into quarters and which can
 * serve as the top of moneyFlowShapes. Nothing is kept between calls.
 */
#include "kits/dashboard_cards/money_flow_trend_card.h"

#include "utils/amount_formatter.h"
#include "utils/period_label.h"

#include <algorithm>
#include <cmath>

double MoneyFlowChart::niceCeil(double x) {
  if (!(x > 0) || !std::isfinite(x)) return 1;
  // An exponent that rounding leaves one too low does no harm: 1000 taken as 10 × 100 still ends
  // at 1000 through the last step below.
  const int e = int(std::floor(std::log(x) / 2.302585092994046));
  double p = 1;
  if (e >= 0) {
    for (int i = 0; i < e; ++i) p *= 10;
  } else {
    p = std::pow(10.0, e);
  }
  const double f = x / p;
  const double nice = f <= 1 ? 1 : f <= 2 ? 2 : f <= 2.5 ? 2.5 : f <= 5 ? 5 : 10;
  return nice * p;
}

double moneyFlowAxisMax(const QList<double>& values) {
  double m = 0;
  for (const double v : values)
    if (std::isfinite(v)) m = std::max(m, std::fabs(v));
  // With 90000 as the largest value a quarter is 22500, its nice ceiling 25000 and the axis
  // maximum 100000, so all four steps are round.
  return m > 0 ? 4 * MoneyFlowChart::niceCeil(m / 4) : 1;
}

QList<int> MoneyFlowChart::axisLabels(int n) {
  QList<int> out;
  if (n <= 0) return out;
  if (n <= 5) {
    for (int i = 0; i < n; ++i) out << i;
    return out;
  }
  // Twelve labels give 0, 3, 6, 8 and 11: both ends stay, and 5.5 rounds up.
  for (int i = 0; i < 5; ++i) out << std::clamp(int(std::round(i * (n - 1) / 4.0)), 0, n - 1);
  return out;
}

QString MoneyFlowChart::xLabel(const QString& text) {
  if (PeriodLabel::looksLikePeriodKey(text)) return PeriodLabel::formatPeriodLabel(text, true);
  if (text.size() > 16) return text.left(14) + QStringLiteral("..");
  return text;
}

QStringList MoneyFlowChart::yLabels(double axisMax) {
  QStringList out;
  for (const double f : {1.0, 0.75, 0.5, 0.25, 0.0}) {
    const double v = axisMax * f;
    out << (v == 0 ? QStringLiteral("0") : AmountFormatter::axisShort(v));
  }
  return out;
}

double MoneyFlowChart::yMax(const QList<double>& moneyIn, const QList<double>& moneyOut) {
  return moneyFlowAxisMax(moneyIn + moneyOut);
}

double MoneyFlowChart::heightFor(double textScale) {
  // The axis label style: 10 point at line height 1.2.
  return 10 * textScale * 1.2 + 156;
}

std::vector<MoneyFlowShape> moneyFlowShapes(const QList<double>& in, const QList<double>& out, double top, double w,
                                            double h) {
  std::vector<MoneyFlowShape> shapes;
  const int n = int(std::min(in.size(), out.size()));
  // Two points are needed, as w is divided by n - 1 below.
  if (n < 2 || !(top > 0)) return shapes;
  const auto x = [&](double i) { return w / (n - 1) * i; };
  const auto y = [&](double v) { return h - v / top * h; };
  for (int i = 0; i + 1 < n; ++i) {
    const double d0 = in[i] - out[i], d1 = in[i + 1] - out[i + 1];
    const QPointF in0(x(i), y(in[i])), in1(x(i + 1), y(in[i + 1]));
    const QPointF out0(x(i), y(out[i])), out1(x(i + 1), y(out[i + 1]));
    if ((d0 >= 0) == (d1 >= 0)) {
      shapes.push_back({QPolygonF{in0, in1, out1, out0}, d0 >= 0});
    } else {
      // The signs differ here, so d0 - d1 is not 0. Gaps of 30 and -10 cross at t = 0.75, three
      // quarters of the way along.
      const double t = d0 / (d0 - d1);
      const QPointF cross(x(i) + t * (x(i + 1) - x(i)), y(in[i] + t * (in[i + 1] - in[i])));
      shapes.push_back({QPolygonF{in0, cross, out0}, d0 >= 0});
      shapes.push_back({QPolygonF{cross, in1, out1}, d1 >= 0});
    }
  }
  return shapes;
}
