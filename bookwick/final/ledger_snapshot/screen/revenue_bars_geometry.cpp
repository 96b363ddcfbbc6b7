/*
 * Works out the positions, colours and texts of two bar charts without painting anything. The
 * revenue chart derives its own value axis from the points, while the income chart takes its
 * scale, zero line and bar ratios ready-made from the reply. Both divide the plot width into equal
 * slots, inset a bar in each, and share one way of choosing time labels. All vertical positions
 * are measured downwards from the top of the plot.
 */
#include "final/ledger_snapshot/screen/revenue_bars_geometry.h"

#include "core/reply_check.h"
#include "final/ledger_snapshot/income_snapshot_api.h"
#include "final/ledger_snapshot/revenue_ledger_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/chart_time_axis.h"
#include "kits/report/onb_fmt.h"
#include "kits/report_theme/onb_theme.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

constexpr double kInset = 2.5;

// A power of ten no larger than span and more than a tenth of it, whatever log10 rounds to.
double powerOfTen(double span) {
  // A span of 1234 has a log10 of about 3.09, which floors to 3 and gives 1000. The span must be
  // above zero, since log10(0) is minus infinity; revenueBarAxis() uses step 1 for that case.
  double step = std::pow(10.0, std::floor(std::log10(span)));
  if (step * 10 <= span) step *= 10;
  if (step > span) step /= 10;
  return step;
}

// Labels the first point, perhaps a middle one, and the last one right-aligned. One point gets a
// single label, and two points get no middle, so no point is labelled twice.
std::vector<ChartTimeLabel> pickLabels(const Json& points, bool middle, int middleIndex) {
  const int n = int(points.size());
  std::vector<ChartTimeLabel> out;
  if (n == 0) return out;
  out.push_back({0, chartPointLabel(points[0]), false});
  if (n > 2 && middle) out.push_back({middleIndex, chartPointLabel(points[std::size_t(middleIndex)]), false});
  if (n > 1) out.push_back({n - 1, chartPointLabel(points[std::size_t(n - 1)]), true});
  return out;
}

}  // namespace

// High and low both start at 0, so the axis includes the zero line even when the values all have
// one sign. For 1234 and -250 the span is 1234 and the step 1000, giving a top of 2000 and a
// bottom of -1000.
RevenueBarAxis revenueBarAxis(const std::vector<double>& values) {
  double high = 0, low = 0;
  for (double v : values) {
    high = std::max(high, v);
    low = std::min(low, v);
  }
  RevenueBarAxis a;
  const double span = std::max(std::abs(high), std::abs(low));
  a.step = span != 0 ? powerOfTen(span) : 1;
  // With no values, or only zeros, the axis runs from 0 to 1. That keeps range() above zero, and
  // the layout divides by it.
  a.top = high != 0 || low != 0 ? std::ceil(high / a.step) * a.step : 1;
  a.bottom = std::floor(low / a.step) * a.step;
  if (a.bottom == 0) a.bottom = 0;  // no "-0"
  return a;
}

QString revenueBarName(const QString& label, const Json& value) {
  return label + QStringLiteral(": ") + OnbFmt::moneyText(value, true);
}

RevenueBarsGeometry layoutRevenueBars(const RevenueSide& side, const Json& points, double width, double textScale,
                                      std::optional<int> selected, bool spoken) {
  RevenueBarsGeometry g;
  const bool large = largeChartText(textScale);
  g.axisWidth = large ? 120 : 48;
  g.plotHeight = large ? 280 : (side.purchase ? 190 : 171);
  g.plotWidth = std::max(0.0, width - g.axisWidth);
  std::vector<double> values;
  for (const Json& p : points) values.push_back(RevenueLedgerApi::number(side, json::member(p, "value")));
  g.axis = revenueBarAxis(values);
  g.axisLabels[0] = QbMoney::compact(g.axis.top);
  g.axisLabels[1] = QbMoney::compact((g.axis.top + g.axis.bottom) / 2);
  g.axisLabels[2] = QbMoney::compact(g.axis.bottom);
  // The lines run to one less than the height, so the last one still falls inside the plot: a
  // height of 171 gives 0, 85 and 170.
  for (int i = 0; i < 3; ++i) g.gridY[i] = 0.5 * i * (g.plotHeight - 1);
  const int n = int(values.size());
  const double slot = n > 0 ? g.plotWidth / n : 0;
  const double range = g.axis.range();
  const quint32 salesColour = OnbTheme::shade(OnbFamily::income, 0, 1);
  // Bars are stored in the order chartDrawOrder() gives, so a bar's place in g.bars need not be
  // its point's index. Position, selection and key all come from i.
  for (int i : chartDrawOrder(n)) {
    const double v = values[std::size_t(i)];
    ChartBarSlot s;
    s.x = i * slot;
    s.width = slot;
    s.barX = s.x + kInset;
    s.barWidth = std::max(0.0, slot - 2 * kInset);
    // A positive bar ends at the zero line and a negative one hangs from it. On an axis from 2000
    // to -1000 with a height of 171, zero lies at 114: 1000 gives top 57 and height 57, and -500
    // gives top 114 and height 28.5.
    s.barTop = (g.axis.top - std::max(v, 0.0)) / range * g.plotHeight;
    s.barHeight = std::abs(v) / range * g.plotHeight;
    s.color = !side.purchase ? salesColour : (selected && *selected == i ? 0xFFB5544Eu : 0xFFD87972u);
    s.key = QString::fromLatin1(side.lower) + QStringLiteral("-bar-") + QString::number(i);
    const Json& p = points[std::size_t(i)];
    if (spoken) s.accessibleName = revenueBarName(json::textAt(p, "label"), json::member(p, "value"));
    g.bars.push_back(std::move(s));
  }
  // Integer division takes the earlier of two middle points: 12 points give index 5. Purchase bars
  // with large text lose the middle label.
  g.timeLabels = pickLabels(points, !(side.purchase && large), (n - 1) / 2);
  return g;
}

IncomeBarsGeometry layoutIncomeBars(const Json& reply, double width, double textScale, std::optional<int> selected) {
  IncomeBarsGeometry g;
  const bool large = largeChartText(textScale);
  g.height = large ? 280 : 190;
  g.axisWidth = large ? 120 : 56;
  g.plotWidth = std::max(0.0, width - g.axisWidth);
  const double top = IncomeSnapshotApi::number(json::member(reply, "chart_positive_max"));
  const double foot = -IncomeSnapshotApi::number(json::member(reply, "chart_negative_max"));
  const double zero = IncomeSnapshotApi::number(json::member(reply, "chart_zero_fraction"));
  // A negative maximum of 0 makes foot -0.0, which still compares as >= 0. The middle level is
  // then halfway, labelled with half the top; otherwise it sits on the zero line and is labelled
  // 0.
  const bool noNegative = foot >= 0;
  g.middle = noNegative ? 0.5 : zero;
  const double levels[3] = {0, g.middle, 1};
  // Labels spread over a shorter height than the grid lines, so the foot label starts 16 above the
  // bottom, or 34 with large text.
  const double labelRoom = g.height - (large ? 34 : 16);
  const double values[3] = {top, noNegative ? top / 2 : 0, foot};
  for (int i = 0; i < 3; ++i) {
    g.gridY[i] = levels[i] * (g.height - 1);
    g.labelY[i] = levels[i] * labelRoom;
    g.axisLabels[i] = (values[i] < 0 ? QStringLiteral("-") : QString()) + OnbFmt::compact(std::abs(values[i]));
  }
  const Json& months = json::member(reply, "months");
  const int n = months.is_array() ? int(months.size()) : 0;
  const double slot = n > 0 ? g.plotWidth / n : 0;
  Json records = Json::array();
  for (int i : chartDrawOrder(n)) {
    // A month that is not an object is read as an empty one and keeps its slot, so the months
    // after it do not shift.
    const Json m = months[std::size_t(i)].is_object() ? months[std::size_t(i)] : Json::object();
    const double ratio = IncomeSnapshotApi::number(json::member(m, "plot_ratio"));
    const bool green = json::textIs(m, "tone", QStringLiteral("green"));
    const bool picked = selected && *selected == i;
    ChartBarSlot s;
    s.x = i * slot;
    s.width = slot;
    s.barX = s.x + kInset;
    s.barWidth = std::max(0.0, slot - 2 * kInset);
    // The ratio is a share of the full height. With zero at 0.75, a ratio of 0.5 and a height of
    // 190, a green bar runs from 47.5 to 142.5, and any other tone starts at 142.5 and goes down.
    s.barTop = (green ? zero - ratio : zero) * g.height;
    s.barHeight = ratio * g.height;
    s.color = green ? (picked ? 0xFF26754Bu : 0xFF56A477u) : (picked ? 0xFFB5544Eu : 0xFFD87972u);
    s.key = QStringLiteral("income-bar-") + QString::number(i);
    s.accessibleName = json::textAt(m, "label") + QStringLiteral(": ") + OnbFmt::moneyText(json::member(m, "net_income"), true);
    g.bars.push_back(std::move(s));
    records.push_back(m);
  }
  g.timeLabels = pickLabels(records, !large, n / 2);
  return g;
}
