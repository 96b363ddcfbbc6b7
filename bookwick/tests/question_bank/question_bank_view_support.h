/*
 * Each lookup walks the window's visual item tree afresh, so it sees the scene as it stands at
 * that call. Tests therefore pump the event loop until a condition holds and then look items up by
 * name, rather than keeping earlier results.
 */
#pragma once
// Finding what a page drew by objectName, waiting on the event loop, and naming screenshots alike.
#include "tests/support/qml_harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <functional>

namespace qb_view_support {

using namespace Qt::StringLiterals;

// The condition is tested before any events are handled and again on return, so it must bear
// repeated calls; a timeout just gives false.
inline bool pumpUntil(const std::function<bool()>& done, int ms = 10000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// Goes breadth first, so shallower matches come first; hidden items are included, and no window
// gives an empty list.
inline QList<QQuickItem*> itemsNamed(QmlHarness& h, const QString& name) {
  QList<QQuickItem*> out, todo{h.window() ? h.window()->contentItem() : nullptr};
  while (!todo.isEmpty()) {
    QQuickItem* i = todo.takeFirst();
    if (!i) continue;
    if (i->objectName() == name) out << i;
    todo.append(i->childItems());
  }
  return out;
}

inline QQuickItem* itemNamed(QmlHarness& h, const QString& name) {
  const auto all = itemsNamed(h, name);
  return all.isEmpty() ? nullptr : all.front();
}

// Visible itself and through every parent.
inline bool reallyVisible(const QQuickItem* i) { return i && i->isVisible() && i->opacity() > 0; }

inline bool shown(QmlHarness& h, const QString& name) {
  for (QQuickItem* i : itemsNamed(h, name))
    if (reallyVisible(i)) return true;
  return false;
}

inline int shownCount(QmlHarness& h, const QString& name) {
  int n = 0;
  for (QQuickItem* i : itemsNamed(h, name))
    if (reallyVisible(i)) ++n;
  return n;
}

// The marker tells a missing item from one whose text is empty.
inline QString textOf(QmlHarness& h, const QString& name) {
  QQuickItem* i = itemNamed(h, name);
  return i ? i->property("text").toString() : u"<none>"_s;
}

// The page's warnings, less the offscreen fonts' lack of shaping for the books' Devanagari names.
inline QStringList pageWarnings(const QmlHarness& h) {
  QStringList out;
  for (const QString& w : h.warnings())
    if (!w.contains(u"OpenType support missing for"_s)) out << w;
  return out;
}

// "<base>_<light|dark>_<w>x<h>[_x1.3]"
inline QString shotName(const QString& base, bool dark, QSize size, double scale) {
  // The two-string arg fills %1 and %2 in one pass, then each later call takes the lowest marker
  // left: "qb", dark, 390 by 844, 1.3 gives "qb_dark_390x844_x1.3".
  return u"%1_%2_%3x%4%5"_s.arg(base, dark ? u"dark"_s : u"light"_s)
      .arg(size.width())
      .arg(size.height())
      .arg(scale > 1 ? u"_x1.3"_s : QString());
}

}  // namespace qb_view_support
