#include "widgets/charts/sales_purchase_combo_chart.h"

#include "utils/amount_formatter.h"
#include "utils/chart_period_helper.h"
#include "widgets/charts/report_chart.h"

#include <cmath>

namespace {

const QColor kSales(0x2D, 0x8B, 0xE0);
const QColor kPurchase(0xF5, 0x9E, 0x0B);

}  // namespace

void SalesPurchaseComboChart::comboBarTitlesData(ChartLayout& l, const std::vector<SalesPurchaseDataPoint>& points,
                                                 double top, double interval) {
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
    const double left = ReportChart::groupCentre(l, i, n) - (2 * width + 2) / 2;
    const struct {
      double amount;
      double x;
      QColor colour;
      ChartBar::Role role;
      const char* name;
    } pair[] = {{std::fabs(p.sales), left, kSales, ChartBar::Role::sales, "Sales: "},
                {std::fabs(p.purchase), left + width + 2, kPurchase, ChartBar::Role::purchase, "Purchase: "}};
    for (const auto& b : pair) {
      const double y = l.yOf(b.amount);
      const QRectF r(b.x, y, width, l.yOf(0) - y);
      l.bars.push_back({r, b.colour, {}, 3, 0, 0, int(i), b.role});
      l.tips.push_back({r.adjusted(-2, -4, 2, 0), QPointF(r.center().x(), r.top()), int(i),
                        {{formatChartLabel(p.label), 13, 700},
                         {QString::fromLatin1(b.name) + AmountFormatter::shortSpaced(b.amount), 13, 700}}});
    }
  }
  return l;
}
