#pragma once
// Finds the shown texts that do not fit: elided or cut to fewer lines (truncated), a one-line text wider
// than its box, or a text reaching past a clipping ancestor's sides. Empty when every text fits.
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace text_fit {

inline void collect(QQuickItem* item, QStringList& out) {
  if (!item->isVisible() || item->opacity() <= 0.0) return;
  if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty() && item->width() > 0) {
    const QString text = item->property("text").toString();
    const QString who = (item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                                       : item->objectName()) +
                        QStringLiteral(" \"") + text.left(60) + QLatin1Char('"');
    const bool oneLine = item->property("wrapMode").toInt() == 0 && item->property("maximumLineCount").toInt() <= 1;
    if (item->property("truncated").toBool()) {
      out << who + QStringLiteral(": cut (truncated)");
    } else if (oneLine && item->implicitWidth() > item->width() + 1.0) {
      out << who + QStringLiteral(": %1 wide in %2").arg(item->implicitWidth(), 0, 'f', 1).arg(item->width(), 0, 'f', 1);
    } else {
      const QRectF r = item->mapRectToScene(QRectF(0, 0, std::min(item->width(), item->implicitWidth()), item->height()));
      for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
        if (!up->clip()) continue;
        const QRectF c = up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
        if (r.left() < c.left() - 1.0 || r.right() > c.right() + 1.0) {
          out << who + QStringLiteral(": past the sides of ") + up->objectName();
          break;
        }
      }
    }
  }
  for (QQuickItem* child : item->childItems()) collect(child, out);
}

inline QStringList cutTexts(QQuickWindow* window) {
  QStringList out;
  if (window) collect(window->contentItem(), out);
  return out;
}

}  // namespace text_fit
