/*
 * Lays out the dashboard's two monthly lines and holds the state its card reads. New rows or a
 * changed flag lead to recompute, which prepares one result and then signals; the card's kind,
 * texts and layout are all derived from that result, so they agree with each other. build turns
 * the prepared trend into grid, labels, line runs, dots and tips, and needs both spot lists to
 * have an entry for each label.
 */
#include "widgets/charts/sales_purchase_trend_chart.h"

#include "kits/base/app_typography.h"

#include <algorithm>

namespace {
const QColor kSales = QColor::fromRgba(0xFF2D8BE0u);
const QColor kPurchase = QColor::fromRgba(0xFFF59E0Bu);
}  // namespace

ChartLayout SalesPurchaseTrendChart::build(const PreparedTrend& t, const QSizeF& size, double textScale) {
  ChartLayout l;
  const int n = int(t.labels.size());
  const double left = 36 * textScale;
  const double room = SalesPurchaseTrend::labelRoom(textScale);
  l.plot = QRectF(left, 6, std::max(0.0, size.width() - left - 4), std::max(1.0, size.height() - room - 6));
  l.minY = t.scale.minY;
  l.maxY = t.scale.maxY;
  l.interval = t.scale.niceInterval;
  l.solidGrid = l.bottomFrameOnly = l.flatBottomLabels = l.clipToPlot = true;
  l.tipsByNearestX = true;
  if (n == 0) return l;

  for (const double v : t.scale.gridValues()) {
    const double y = l.yOf(v);
    // The bottom line is the frame; no grid line on top of it.
    if (v > l.minY) l.gridYs.push_back(y);
    if (const QString text = t.scale.labelAt(v); !text.isEmpty()) l.leftLabels.push_back({text, {left - 6, y}});
  }
  // Months stand in the middle of equal slots: 4 months over 200 px lie at 25, 75, 125 and 175.
  auto xOf = [&](int i) { return l.plot.left() + (i + 0.5) / n * l.plot.width(); };
  for (int i = 0; i < n; ++i)
    if (SalesPurchaseTrend::labelShown(i, n))
      l.bottomLabels.push_back({SalesPurchaseTrend::monthLabel(t.labels[i]), {xOf(i), l.plot.bottom() + 6}});

  // Each run of months with values is one path, so a line breaks at an empty month.
  for (const auto& [line, colour] : {std::pair{&t.salesSpots, kSales}, std::pair{&t.purchaseSpots, kPurchase}}) {
    ChartPath run;
    run.width = 2.5;
    run.colour = colour;
    // The extra step at i == n closes a run that reaches the last month, and the bound is tested
    // before the list is read. With values in months 0, 1 and 3 of 4, months 0 and 1 make a path,
    // while month 3 is a run of one point and adds none.
    for (int i = 0; i <= n; ++i) {
      if (i < n && (*line)[i]) {
        run.points.push_back({xOf(i), l.yOf(*(*line)[i])});
        continue;
      }
      // The path is copied, so run keeps its width and colour for the next stretch after its
      // points are cleared.
      if (run.points.size() > 1) l.paths.push_back(run);
      run.points.clear();
    }
    for (int i = 0; i < n; ++i)
      if (SalesPurchaseTrend::loneMonth(*line, i))
        l.dots.push_back({{xOf(i), l.yOf(*(*line)[i])}, kDotRadius, colour, colour, 1});
  }

  for (int i = 0; i < n; ++i) {
    ChartTip tip;
    tip.point = i;
    // Starting from the plot's bottom lets min find the higher point whether one line or both have
    // a value this month.
    double top = l.plot.bottom();
    if (const auto& s = t.salesSpots[i]) {
      for (const QString& part : SalesPurchaseTrend::salesTip(t, i).split(QLatin1Char('\n')))
        tip.lines.push_back({part, 12, 700});
      top = std::min(top, l.yOf(*s));
    }
    if (const auto& p = t.purchaseSpots[i]) {
      tip.lines.push_back({SalesPurchaseTrend::purchaseTip(t, i), 12, 700});
      top = std::min(top, l.yOf(*p));
    }
    // A month without either value gets no tip.
    if (tip.lines.empty()) continue;
    tip.anchor = {xOf(i), top};
    // The touch area is a strip 20 px wide over the plot's full height, so it does not depend on
    // where the lines run.
    tip.hit = QRectF(xOf(i) - 10, l.plot.top(), 20, l.plot.height());
    l.tips.push_back(tip);
  }
  return l;
}

SalesPurchaseTrendState::SalesPurchaseTrendState(QObject* parent) : ChartSource(parent) {}

void SalesPurchaseTrendState::setSalesRows(KeyedListModelBase* rows) {
  sales_.follow(this, rows, [this] { recompute(); });
}
void SalesPurchaseTrendState::setPurchaseRows(KeyedListModelBase* rows) {
  purchase_.follow(this, rows, [this] { recompute(); });
}
void SalesPurchaseTrendState::setHasTrendData(bool has) {
  if (has_ == has) return;
  has_ = has;
  recompute();
}

void SalesPurchaseTrendState::recompute() {
  // The result is stored before the signal, so a listener that reads back at once gets the new
  // values.
  result_ = SalesPurchaseTrend::prepare(sales_.rows<TrendMonth>(), purchase_.rows<TrendMonth>(), has_);
  Q_EMIT changed();
}

SalesPurchaseTrendState::Kind SalesPurchaseTrendState::kind() const {
  switch (result_.kind) {
    case TrendCardKind::dataNa: return Kind::DataNa;
    case TrendCardKind::noData: return Kind::NoData;
    case TrendCardKind::chart: return Kind::Chart;
    case TrendCardKind::none: break;
  }
  return Kind::None;
}

QString SalesPurchaseTrendState::subtitle() const {
  return result_.kind == TrendCardKind::dataNa ? QStringLiteral("Sales shows by week or day for three months or less")
                                               : QStringLiteral("Before GST, month by month");
}

QString SalesPurchaseTrendState::message() const {
  switch (result_.kind) {
    case TrendCardKind::dataNa: return QStringLiteral("NA");
    case TrendCardKind::noData: return QStringLiteral("No data for this period");
    default: return {};
  }
}

ChartLayout SalesPurchaseTrendState::layoutFor(const QSizeF& size) const {
  // Other kinds give an empty layout. The text scale is read at each layout and is not part of the
  // stored result.
  if (result_.kind != TrendCardKind::chart) return {};
  return SalesPurchaseTrendChart::build(result_.trend, size, AppTypography::scale());
}
