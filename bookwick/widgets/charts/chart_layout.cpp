/*
 * Picks the tip a touch selects and the corner where its box goes, reading only the layout's
 * stored tips and flags.
 */
#include "widgets/charts/chart_layout.h"

#include <QSizeF>
#include <algorithm>
#include <cmath>

int ChartLayout::tipAt(const QPointF& at) const {
  if (tipsByNearestX) {
    int best = -1;
    // Just over 10, so a point exactly 10 away still passes the strict comparison; on a tie the
    // earlier tip wins.
    double bestDistance = 10.0001;
    for (size_t i = 0; i < tips.size(); ++i) {
      const double d = std::fabs(tips[i].anchor.x() - at.x());
      if (d < bestDistance) {
        bestDistance = d;
        best = int(i);
      }
    }
    return best;
  }
  for (size_t i = 0; i < tips.size(); ++i)
    if (tips[i].hit.contains(at)) return int(i);
  return -1;
}

QPointF ChartLayout::placeTip(int index, const QSizeF& size, const QRectF& bounds) const {
  if (index < 0 || index >= int(tips.size())) return {};
  const QPointF a = tips[size_t(index)].anchor;
  double x = a.x() - size.width() / 2;
  double y = a.y() - 8 - size.height();
  if (tipsInside) {
    // A tip wider than the bounds starts at their left edge, which also keeps the clamp's limits
    // in order.
    x = std::clamp(x, bounds.left(), std::max(bounds.left(), bounds.right() - size.width()));
    y = std::clamp(y, bounds.top(), std::max(bounds.top(), bounds.bottom() - size.height()));
  }
  return {x, y};
}
