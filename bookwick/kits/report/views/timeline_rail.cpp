/*
 * Draws one entry's dot and the line below it, in two steps: the theme, look flags and height
 * become a list of strokes and circles, which is then painted in order. The flag setters and the
 * app's brightness signal all go through apply, which stores the new state and asks for a repaint
 * only when something drawn has changed.
 */
#include "kits/report/views/timeline_rail.h"

#include "kits/base/app_brightness.h"

#include <QPainter>
#include <QPen>

namespace {
// Everything is centred on this x; the dot's centre is (kX, kDotY).
constexpr double kX = 4;
constexpr double kDotY = 9;
constexpr double kLineTop = 8;
constexpr double kDashLength = 2;
constexpr double kDashPitch = 6;

// Replaces the colour's own alpha rather than scaling it: 0.12 gives 31, or 0x1F.
quint32 withAlpha(quint32 argb, double opacity) {
  const quint32 alpha = quint32(qRound(opacity * 255.0)) & 0xFFu;
  return (alpha << 24) | (argb & 0x00FFFFFFu);
}
}  // namespace

RailShapes railShapes(const OnbTheme& theme, const RailLook& look, double height) {
  RailShapes out;
  if (!look.last) {
    if (look.dashed) {
      // The test is on a dash's start: at height 20 dashes begin at 8 and 14, with none at 20.
      for (double y = kLineTop; y < height; y += kDashPitch)
        out.strokes.push_back({QPointF(kX, y), QPointF(kX, y + kDashLength), theme.border, 1});
    } else {
      out.strokes.push_back({QPointF(kX, kLineTop), QPointF(kX, height), theme.border, 1});
    }
  }
  const quint32 dot = look.highlighted ? theme.accent : theme.muted;
  const QPointF centre(kX, kDotY);
  if (look.highlighted) out.circles.push_back({centre, 7, withAlpha(theme.accent, 0.12), 0});
  // The card-coloured disc hides the line behind a hollow dot, so it must come before the ring.
  if (look.hollow) {
    out.circles.push_back({centre, 4, theme.card, 0});
    out.circles.push_back({centre, 4, dot, 1.5});
  } else {
    out.circles.push_back({centre, 3.5, dot, 0});
  }
  return out;
}

bool railNeedsRepaint(const OnbTheme& before, const RailLook& beforeLook, const OnbTheme& now, const RailLook& nowLook) {
  return before.isDark != now.isDark || before.border != now.border || before.accent != now.accent ||
         before.muted != now.muted || before.card != now.card || !(beforeLook == nowLook);
}

TimelineRail::TimelineRail(QQuickItem* parent)
    : QQuickPaintedItem(parent), theme_(&OnbTheme::of(AppBrightness::instance().dark())) {
  setAntialiasing(true);
  connect(&AppBrightness::instance(), &AppBrightness::changed, this,
          [this] { apply(OnbTheme::of(AppBrightness::instance().dark()), look_); });
}

void TimelineRail::apply(const OnbTheme& theme, const RailLook& look) {
  // Compare before storing, or the new state would be compared with itself and nothing would
  // repaint. The theme is kept by address, so it must outlive this item.
  const bool repaint = railNeedsRepaint(*theme_, look_, theme, look);
  theme_ = &theme;
  look_ = look;
  if (!repaint) return;
  Q_EMIT lookChanged();
  update();
}

void TimelineRail::setHighlighted(bool on) {
  // Change a copy: apply needs look_ still holding the old flags to see a difference.
  RailLook l = look_;
  l.highlighted = on;
  apply(*theme_, l);
}
void TimelineRail::setLast(bool on) {
  RailLook l = look_;
  l.last = on;
  apply(*theme_, l);
}
void TimelineRail::setHollow(bool on) {
  RailLook l = look_;
  l.hollow = on;
  apply(*theme_, l);
}
void TimelineRail::setDashed(bool on) {
  RailLook l = look_;
  l.dashed = on;
  apply(*theme_, l);
}

void TimelineRail::paint(QPainter* painter) { draw(*painter, railShapes(*theme_, look_, height())); }

void TimelineRail::draw(QPainter& painter, const RailShapes& shapes) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (const RailStroke& s : shapes.strokes) {
    QPen pen(QColor::fromRgba(s.color), s.width);
    // Qt's default square cap would add half the pen width at each end, making a 2 long dash 3
    // long.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(s.from, s.to);
  }
  for (const RailCircle& c : shapes.circles) {
    if (c.ringWidth > 0) {
      painter.setPen(QPen(QColor::fromRgba(c.color), c.ringWidth));
      painter.setBrush(Qt::NoBrush);
    } else {
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor::fromRgba(c.color));
    }
    painter.drawEllipse(c.center, c.radius, c.radius);
  }
}
