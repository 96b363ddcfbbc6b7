#include "kits/base/notice_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace {
// A whole circle as a 2D canvas makes it, so the strokes fall on the same pixels.
QPainterPath circle(qreal x, qreal y, qreal radius) {
  QPainterPath path;
  path.arcMoveTo(x - radius, y - radius, radius * 2, radius * 2, -0.0);
  path.arcTo(x - radius, y - radius, radius * 2, radius * 2, -0.0, 360);
  return path;
}

QPainterPath line(QPointF from, QPointF to) {
  QPainterPath path(from);
  path.lineTo(to);
  return path;
}
}  // namespace

NoticeIcon::NoticeIcon(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void NoticeIcon::setKind(const QString& kind) {
  if (kind == kind_) return;
  kind_ = kind;
  emit kindChanged();
  update();
}

void NoticeIcon::paint(QPainter* painter) { draw(*painter, kind_); }

void NoticeIcon::draw(QPainter& painter, const QString& kind) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QBrush white(Qt::white);
  QPen pen(white, 2, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
  pen.setMiterLimit(10);
  const auto stroke = [&](const QPainterPath& path) { painter.strokePath(path, pen); };
  const auto dot = [&](qreal x, qreal y) { painter.fillPath(circle(x, y, 1.2), white); };
  if (kind == QLatin1String("warning")) {
    QPainterPath triangle(QPointF(11, 2));
    triangle.lineTo(21, 20);
    triangle.lineTo(1, 20);
    triangle.closeSubpath();
    stroke(triangle);
    stroke(line({11, 8}, {11, 13}));
    dot(11, 16.5);
    return;
  }
  stroke(circle(11, 11, 9.5));
  if (kind == QLatin1String("success")) {
    QPainterPath tick(QPointF(6.5, 11.5));
    tick.lineTo(9.8, 14.5);
    tick.lineTo(15.5, 7.8);
    stroke(tick);
  } else if (kind == QLatin1String("error")) {
    stroke(line({11, 6}, {11, 12.5}));
    dot(11, 15.8);
  } else {
    stroke(line({11, 10}, {11, 16}));
    dot(11, 6.6);
  }
}
