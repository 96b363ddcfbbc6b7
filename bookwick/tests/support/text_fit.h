#pragma once
// Finds the shown texts that do not fit: elided or cut to fewer lines (truncated), a one-line text wider
// than its box, or a text reaching past a clipping ancestor's sides. Empty when every text fits.
#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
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

// Whether the wrapped text `item` shows starts a line inside `span` (written plainly: a word joiner, no-break
// hyphen or no-break space in the shown text counts as the plain character), laid out at the item's width and
// font as a view wraps it.
inline bool breaksInside(const QQuickItem* item, const QString& span) {
  const QString text = item->property("text").toString();
  QString plain = text;
  plain.replace(QChar(0x2011), u'-').replace(QChar(0x00A0), u' ');
  // Positions in the shown text of each plain character (the word joiners take none).
  QList<int> at;
  QString folded;
  for (int i = 0; i < plain.size(); ++i) {
    if (plain[i] == QChar(0x2060)) continue;
    folded += plain[i];
    at << i;
  }
  QTextLayout layout(text, item->property("font").value<QFont>());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapMode(item->property("wrapMode").toInt()));
  layout.setTextOption(option);
  QList<int> starts;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(item->width());
    starts << line.textStart();
  }
  layout.endLayout();
  for (int from = folded.indexOf(span); from >= 0; from = folded.indexOf(span, from + 1)) {
    const int a = at[from], b = at[from + span.size() - 1];
    for (int s : starts)
      if (s > a && s <= b) return true;
  }
  return false;
}

inline QStringList cutTexts(QQuickWindow* window) {
  QStringList out;
  if (window) collect(window->contentItem(), out);
  return out;
}

}  // namespace text_fit
