#pragma once
// Measures every visible text and kit icon in a window against the colour drawn behind it: the
// rectangles under it (siblings painted before it, then its ancestors, translucent ones blended), down to
// the window's own colour. Text needs 4.5:1, large text (24 px, or 18.7 px bold) and icons 3:1. Disabled
// or faded items are left out, as are items over a gradient or a shape, whose colour cannot be read here.
#include "kits/base/app_colors.h"

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

namespace text_contrast {

struct Finding {
  QString what;  // objectName or class, then the text
  double ratio = 0;
  double needed = 0;
};

struct Report {
  std::vector<Finding> faults;
  int measured = 0;
  QStringList describe() const {
    QStringList out;
    for (const Finding& f : faults)
      out << QStringLiteral("%1: %2:1, needs %3:1").arg(f.what).arg(f.ratio, 0, 'f', 2).arg(f.needed);
    return out;
  }
};

inline bool isKind(const QObject* o, const char* cls) { return o->inherits(cls); }
inline bool isIcon(const QObject* o) { return QString::fromLatin1(o->metaObject()->className()).startsWith("WsIcon"); }

// Children in the order they are painted: by z, ties in creation order (as Qt Quick draws them).
inline QList<QQuickItem*> paintOrder(const QQuickItem* item) {
  QList<QQuickItem*> kids = item->childItems();
  std::stable_sort(kids.begin(), kids.end(), [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
  return kids;
}

inline QRectF sceneRectOf(const QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// What `item` paints at `point`, topmost first: a rectangle's colour (with its opacity), nothing (a plain
// item), or unknown (a shape, a gradient).
enum class Paint { None, Colour, Unknown };
inline Paint paintAt(const QQuickItem* item, QPointF point, QColor* colour) {
  if (!item->isVisible() || item->opacity() <= 0.0 || !sceneRectOf(item).contains(point)) return Paint::None;
  const QList<QQuickItem*> kids = paintOrder(item);
  for (qsizetype i = kids.size() - 1; i >= 0; --i) {
    const Paint p = paintAt(kids[i], point, colour);
    if (p != Paint::None) return p;
  }
  if (isKind(item, "QQuickShape") || isIcon(item)) return Paint::Unknown;
  if (isKind(item, "QQuickRectangle")) {
    if (item->property("gradient").value<QObject*>()) return Paint::Unknown;
    QColor c = item->property("color").value<QColor>();
    c.setAlphaF(c.alphaF() * item->opacity());
    if (c.alpha() == 0) return Paint::None;
    *colour = c;
    return Paint::Colour;
  }
  return Paint::None;
}

// The colour behind `item` at its centre, or nothing when it cannot be read.
inline std::optional<QColor> groundOf(const QQuickItem* item) {
  const QPointF point = sceneRectOf(item).center();
  std::vector<QColor> layers;  // top first
  auto add = [&](const QColor& c) {
    layers.push_back(c);
    return c.alpha() == 255;
  };
  bool opaque = false;
  for (const QQuickItem* cur = item; cur && !opaque; cur = cur->parentItem()) {
    const QQuickItem* parent = cur->parentItem();
    if (!parent) break;
    const QList<QQuickItem*> kids = paintOrder(parent);
    for (qsizetype i = kids.indexOf(const_cast<QQuickItem*>(cur)) - 1; i >= 0 && !opaque; --i) {
      QColor c;
      const Paint p = paintAt(kids[i], point, &c);
      if (p == Paint::Unknown) return std::nullopt;
      if (p == Paint::Colour) opaque = add(c);
    }
    if (!opaque && isKind(parent, "QQuickRectangle")) {
      if (parent->property("gradient").value<QObject*>()) return std::nullopt;
      QColor c = parent->property("color").value<QColor>();
      c.setAlphaF(c.alphaF() * parent->opacity());
      if (c.alpha() > 0) opaque = add(c);
    }
    if (!opaque && (isKind(parent, "QQuickShape") || isIcon(parent))) return std::nullopt;
  }
  QColor ground = item->window() ? item->window()->color() : QColor(Qt::white);
  if (!opaque) ground.setAlpha(255);
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    const double a = it->alphaF();
    ground = QColor::fromRgbF(float(it->redF() * a + ground.redF() * (1 - a)),
                              float(it->greenF() * a + ground.greenF() * (1 - a)),
                              float(it->blueF() * a + ground.blueF() * (1 - a)));
  }
  return ground;
}

inline double effectiveOpacity(const QQuickItem* item) {
  double o = 1;
  for (; item; item = item->parentItem()) o *= item->opacity();
  return o;
}

// Walks everything in `window` (pages and open popups alike).
inline Report measure(QQuickWindow* window) {
  Report report;
  const QRectF shown(0, 0, window->width(), window->height());
  std::vector<QQuickItem*> todo{window->contentItem()};
  while (!todo.empty()) {
    QQuickItem* item = todo.back();
    todo.pop_back();
    if (!item->isVisible() || item->opacity() <= 0.0) continue;
    const bool icon = isIcon(item);
    const bool text = isKind(item, "QQuickText") && !item->property("text").toString().trimmed().isEmpty();
    if (!icon) {
      for (QQuickItem* kid : item->childItems()) todo.push_back(kid);
    }
    if (!icon && !text) continue;
    if (icon && item->property("name").toString().isEmpty()) continue;
    const QRectF r = sceneRectOf(item);
    if (r.isEmpty() || !shown.intersects(r) || !item->isEnabled() || effectiveOpacity(item) < 0.99) continue;
    const std::optional<QColor> ground = groundOf(item);
    if (!ground) continue;
    QColor ink = item->property("color").value<QColor>();
    if (ink.alpha() < 255) {
      const double a = ink.alphaF();
      ink = QColor::fromRgbF(float(ink.redF() * a + ground->redF() * (1 - a)),
                             float(ink.greenF() * a + ground->greenF() * (1 - a)),
                             float(ink.blueF() * a + ground->blueF() * (1 - a)));
    }
    bool large = icon;
    if (text) {
      const QFont font = item->property("font").value<QFont>();
      const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
      large = px >= 24 || (px >= 18.66 && font.weight() >= QFont::Bold);
      for (const QQuickItem* up = item->parentItem(); up && !large; up = up->parentItem()) large = isIcon(up);
    }
    const double needed = large ? 3.0 : 4.5;
    const double ratio = AppColors::contrast(ink, *ground);
    ++report.measured;
    if (ratio + 1e-9 < needed) {
      const QString name = item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                                        : item->objectName();
      report.faults.push_back({name + QStringLiteral(" \"") +
                                   (icon ? item->property("name").toString() : item->property("text").toString()) +
                                   QStringLiteral("\" ") + ink.name() + QStringLiteral(" on ") + ground->name(),
                               ratio, needed});
    }
  }
  return report;
}

}  // namespace text_contrast
