/*
 * Works out the bar and zero line of one chart row and fills them, the bar first so that the line
 * stays on top. The setters and any change of size or brightness only schedule a repaint; paint()
 * then derives the shapes afresh from the current ratios, value, theme and size, so no geometry is
 * kept between frames.
 */
#include "kits/final_shared/margin_contribution_bar.h"

#include "kits/base/app_brightness.h"

#include <QColor>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// Gap left above and below the bar: a row 20 high gets a bar 14 high.
constexpr double kBarInset = 3;
}

double marginBarValue(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0;
}

MarginBarShapes marginBarShapes(const OnbTheme& theme, double startRatio, double endRatio, double value,
                                double zeroRatio, double width, double height) {
  MarginBarShapes s;
  // The two ratios may come in either order: 0.7 and 0.4 on a width of 200 give left 80 and width
  // 60.
  const double left = std::min(startRatio, endRatio) * width;
  const double barWidth = std::abs(endRatio - startRatio) * width;
  s.bar = QRectF(left, kBarInset, barWidth, std::max(0.0, height - 2 * kBarInset));
  // The value's sign only picks the colour; its size plays no part in the geometry. Zero, and so
  // unreadable text, takes the income colour.
  s.barColor = OnbTheme::base(value < 0 ? OnbFamily::expense : OnbFamily::income);
  // Scaled by W − 1 so a zero at the far right stays inside the row.
  s.zeroLine = QRectF((width - 1) * zeroRatio, 0, 1, height);
  s.lineColor = theme.border;
  return s;
}

MarginContributionBar::MarginContributionBar(QQuickItem* parent) : QQuickPaintedItem(parent) {
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, [this] { update(); });
  connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
  connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void MarginContributionBar::changed() {
  Q_EMIT shapeChanged();
  update();
}

void MarginContributionBar::setStartRatio(double r) {
  // An equal value returns early, so a binding that writes the same number again causes neither a
  // signal nor a repaint.
  if (r == start_) return;
  start_ = r;
  changed();
}
void MarginContributionBar::setEndRatio(double r) {
  if (r == end_) return;
  end_ = r;
  changed();
}
void MarginContributionBar::setZeroRatio(double r) {
  if (r == zero_) return;
  zero_ = r;
  changed();
}
void MarginContributionBar::setValue(const QString& v) {
  if (v == value_) return;
  value_ = v;
  changed();
}

MarginBarShapes MarginContributionBar::shapes() const {
  return marginBarShapes(OnbTheme::of(AppBrightness::instance().dark()), start_, end_, marginBarValue(value_), zero_,
                         width(), height());
}

void MarginContributionBar::paint(QPainter* painter) {
  const MarginBarShapes s = shapes();
  painter->fillRect(s.bar, QColor::fromRgba(s.barColor));
  painter->fillRect(s.zeroLine, QColor::fromRgba(s.lineColor));
}
