#include "widgets/charts/chart_paint.h"

#include "onboarding/views/onb_motion.h"
#include "screens/theme/app_brightness.h"
#include "screens/theme/app_colors.h"
#include "screens/theme/app_typography.h"
#include "screens/theme/font_scale_notifier.h"
#include "widgets/dashboard_cards/dash_card_shell.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

double mix(double a, double b, double t) { return a + (b - a) * t; }
QPointF mix(const QPointF& a, const QPointF& b, double t) { return {mix(a.x(), b.x(), t), mix(a.y(), b.y(), t)}; }
QRectF mix(const QRectF& a, const QRectF& b, double t) {
  return {mix(a.left(), b.left(), t), mix(a.top(), b.top(), t), mix(a.width(), b.width(), t),
          mix(a.height(), b.height(), t)};
}

// Where a new shape grows from when there is no old one to move from: the value axis' zero line.
double baselineOf(const ChartLayout& l) { return l.yOf(std::max(0.0, l.minY)); }

QPainterPath roundedTopBottom(const QRectF& r, double top, double bottom) {
  const double t = std::max(0.0, std::min({top, r.width() / 2, r.height() / 2}));
  const double b = std::max(0.0, std::min({bottom, r.width() / 2, r.height() / 2}));
  QPainterPath p;
  p.moveTo(r.left(), r.bottom() - b);
  p.lineTo(r.left(), r.top() + t);
  if (t > 0) p.arcTo(QRectF(r.left(), r.top(), 2 * t, 2 * t), 180, -90);
  p.lineTo(r.right() - t, r.top());
  if (t > 0) p.arcTo(QRectF(r.right() - 2 * t, r.top(), 2 * t, 2 * t), 90, -90);
  p.lineTo(r.right(), r.bottom() - b);
  if (b > 0) p.arcTo(QRectF(r.right() - 2 * b, r.bottom() - 2 * b, 2 * b, 2 * b), 0, -90);
  p.lineTo(r.left() + b, r.bottom());
  if (b > 0) p.arcTo(QRectF(r.left(), r.bottom() - 2 * b, 2 * b, 2 * b), 270, -90);
  p.closeSubpath();
  return p;
}

}  // namespace

ChartLayout ChartSource::layoutFor(const QSizeF&) const { return {}; }

ChartPaint::ChartPaint(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  animation_.setEasingCurve(QEasingCurve::OutCubic);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    progress_ = v.toDouble();
    update();
  });
  connect(&animation_, &QVariantAnimation::stateChanged, this, &ChartPaint::animatingChanged);
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, [this] { update(); });
  connect(&FontScaleNotifier::instance(), &FontScaleNotifier::scaleChanged, this, [this] { update(); });
}

void ChartPaint::setSource(ChartSource* source) {
  if (source_ == source) return;
  if (source_) disconnect(source_, nullptr, this, nullptr);
  source_ = source;
  if (source_) connect(source_, &ChartSource::changed, this, [this] { relayout(true); });
  relayout(false);
  Q_EMIT sourceChanged();
}

bool ChartPaint::animating() const { return animation_.state() == QAbstractAnimation::Running; }

void ChartPaint::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) relayout(false);
}

void ChartPaint::relayout(bool animate) {
  const ChartLayout next = source_ ? source_->layoutFor(size()) : ChartLayout{};
  from_ = animate ? shown() : next;
  to_ = next;
  animation_.stop();
  const int ms = int(OnbMotion::durationFor(std::chrono::milliseconds(300)).count());
  if (animate && ms > 0 && !to_.message.size()) {
    progress_ = 0;
    animation_.setDuration(ms);
    animation_.start();
  } else {
    progress_ = 1;
  }
  update();
}

ChartLayout ChartPaint::shown() const {
  if (progress_ >= 1) return to_;
  const double t = progress_;
  ChartLayout out = to_;
  const double base = baselineOf(to_);
  const bool sameBars = from_.bars.size() == to_.bars.size() && from_.message.isEmpty();
  for (size_t i = 0; i < out.bars.size(); ++i) {
    const QRectF& r = to_.bars[i].rect;
    const QRectF start = sameBars ? from_.bars[i].rect : QRectF(r.left(), base, r.width(), 0);
    out.bars[i].rect = mix(start, r, t);
  }
  const bool sameLine = from_.dots.size() == to_.dots.size() && from_.message.isEmpty();
  auto grow = [&](const QPointF& p, const QPointF* old) { return mix(old ? *old : QPointF(p.x(), base), p, t); };
  for (size_t i = 0; i < out.dots.size(); ++i)
    out.dots[i].centre = grow(to_.dots[i].centre, sameLine ? &from_.dots[i].centre : nullptr);
  for (size_t i = 0; i < out.segments.size(); ++i) {
    const bool has = sameLine && i < from_.segments.size();
    out.segments[i].from = grow(to_.segments[i].from, has ? &from_.segments[i].from : nullptr);
    out.segments[i].to = grow(to_.segments[i].to, has ? &from_.segments[i].to : nullptr);
  }
  const bool sameArea = sameLine && from_.area.size() == to_.area.size();
  for (size_t i = 0; i + 2 < out.area.size(); ++i)
    out.area[i] = grow(to_.area[i], sameArea ? &from_.area[i] : nullptr);
  return out;
}

void ChartPaint::paint(QPainter* p) {
  const ChartLayout l = shown();
  if (!l.message.isEmpty() || l.plot.isEmpty()) return;
  p->setRenderHint(QPainter::Antialiasing, true);
  const bool dark = AppBrightness::instance().dark();

  QPen grid(dashChartGridFor(dark), 0.8);
  grid.setDashPattern({5 / 0.8, 3 / 0.8});
  grid.setCapStyle(Qt::FlatCap);
  p->setPen(grid);
  for (const double y : l.gridYs) p->drawLine(QPointF(l.plot.left(), y), QPointF(l.plot.right(), y));

  if (l.area.size() > 2) {
    p->setPen(Qt::NoPen);
    p->setBrush(l.areaColour);
    p->drawPolygon(l.area.data(), int(l.area.size()));
  }
  for (const ChartBar& b : l.bars) {
    if (b.rect.height() <= 0 || b.rect.width() <= 0) continue;
    p->setPen(Qt::NoPen);
    if (b.bottomColour.isValid()) {
      QLinearGradient g(b.rect.topLeft(), b.rect.bottomLeft());
      g.setColorAt(0, b.colour);
      g.setColorAt(1, b.bottomColour);
      p->setBrush(g);
    } else {
      p->setBrush(b.colour);
    }
    p->drawPath(roundedTopBottom(b.rect, b.topRadius, b.bottomRadius));
  }
  for (const ChartSegment& s : l.segments) {
    QPen pen(s.colour, s.width);
    pen.setCapStyle(Qt::RoundCap);
    p->setPen(pen);
    p->drawLine(s.from, s.to);
  }
  for (const ChartDot& d : l.dots) {
    p->setPen(QPen(d.outline, d.outlineWidth));
    p->setBrush(d.fill);
    p->drawEllipse(d.centre, d.radius, d.radius);
  }

  QPen border(AppColors::line(), 0.5);
  p->setPen(border);
  p->drawLine(l.plot.bottomLeft(), l.plot.bottomRight());
  p->drawLine(l.plot.topLeft(), l.plot.bottomLeft());

  QFont refFont(AppTypography::family());
  refFont.setPixelSize(qMax(1, qRound(8 * AppTypography::scale())));
  refFont.setWeight(QFont::DemiBold);
  for (const ChartReferenceLine& r : l.references) {
    QPen pen(r.colour, 1);
    pen.setDashPattern({6, 4});
    pen.setCapStyle(Qt::SquareCap);
    p->setPen(pen);
    p->drawLine(QPointF(l.plot.left(), r.y), QPointF(l.plot.right(), r.y));
    QColor ink = r.colour;
    ink.setAlphaF(1);
    p->setPen(AppColors::inkOn(ink, AppColors::surface(), 3));
    p->setFont(refFont);
    const QFontMetricsF fm(refFont);
    p->drawText(QPointF(l.plot.right() - 6 - fm.horizontalAdvance(r.label), r.y - 6 + fm.ascent() - fm.height()),
                r.label);
  }

  const TextStyle axis = AppTypography::chartAxisLabel();
  p->setFont(axis.font);
  p->setPen(axis.color);
  const QFontMetricsF fm(axis.font);
  for (const ChartText& t : l.leftLabels) {
    const QString text = fm.elidedText(t.text, Qt::ElideRight, 54);
    p->drawText(QPointF(t.at.x() - fm.horizontalAdvance(text), t.at.y() + (fm.ascent() - fm.descent()) / 2), text);
  }
  const double turn = 0.6;
  // Turned labels side by side lie slot × sin(turn) apart: crowded ones get a smaller size so they never
  // run into each other (at least 7 pixels).
  double slot = 1e9;
  for (size_t i = 1; i < l.bottomLabels.size(); ++i)
    slot = std::min(slot, std::fabs(l.bottomLabels[i].at.x() - l.bottomLabels[i - 1].at.x()));
  QFont bottomFont = axis.font;
  if (fm.height() > slot * std::sin(turn)) {
    const double fitted = axis.font.pixelSize() * slot * std::sin(turn) / fm.height();
    bottomFont.setPixelSize(std::max(7, int(std::floor(fitted))));
  }
  p->setFont(bottomFont);
  const QFontMetricsF bfm(bottomFont);
  for (const ChartText& t : l.bottomLabels) {
    const QString text = bfm.elidedText(t.text, Qt::ElideRight, 84);
    // A turned label at either end is moved in just far enough to stay whole.
    const double half = (bfm.horizontalAdvance(text) * std::cos(turn) + bfm.height() * std::sin(turn)) / 2;
    QPointF at = t.at;
    at.setX(std::clamp(at.x(), std::min(half, width() / 2), std::max(width() / 2, width() - half)));
    p->save();
    p->translate(at);
    p->rotate(-turn * 180 / M_PI);
    p->drawText(QPointF(-bfm.horizontalAdvance(text) / 2, (bfm.ascent() - bfm.descent()) / 2), text);
    p->restore();
  }
}

int ChartPaint::tipAt(double x, double y) const {
  if (!to_.message.isEmpty()) return -1;
  return to_.tipAt(QPointF(x, y));
}

QVariantMap ChartPaint::tip(int index) const {
  if (index < 0 || index >= int(to_.tips.size())) return {};
  QVariantList lines;
  for (const ChartTipLine& line : to_.tips[size_t(index)].lines)
    lines << QVariantMap{{QStringLiteral("text"), line.text},
                         {QStringLiteral("size"), line.size * AppTypography::scale()},
                         {QStringLiteral("weight"), line.weight}};
  return {{QStringLiteral("lines"), lines}, {QStringLiteral("point"), to_.tips[size_t(index)].point}};
}

QPointF ChartPaint::placeTip(int index, double width, double height) const {
  return to_.placeTip(index, QSizeF(width, height), QRectF(QPointF(0, 0), size()));
}
