#pragma once
// Waiting for a view's motion to end: the animations that end by themselves (an entrance, a fade) and the
// Behaviors' changes (a colour easing to its new value) have reached their ends. A spinner that loops
// forever is not waited for.
#include "tests/support/qml_harness.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QThread>
#include <functional>
#include <vector>

namespace animations_done {

inline bool derivesFrom(const QObject* o, const char* className) {
  for (const QMetaObject* m = o->metaObject(); m; m = m->superClass())
    if (qstrcmp(m->className(), className) == 0) return true;
  return false;
}

// Whether `o` is still moving: a finite animation or a transition that runs, or a Behavior whose property
// has not yet reached the value it goes to.
inline bool moving(const QObject* o) {
  constexpr int kInfinite = -1;  // Animation.Infinite
  if (derivesFrom(o, "QQuickAbstractAnimation"))
    return o->property("running").toBool() && o->property("loops").toInt() != kInfinite;
  // A popup's enter and exit, a view's add and remove: their animations run under the transition.
  if (derivesFrom(o, "QQuickTransition")) return o->property("running").toBool();
  if (derivesFrom(o, "QQuickBehavior")) {
    const QQmlProperty target = o->property("targetProperty").value<QQmlProperty>();
    if (!target.isValid() || !o->property("enabled").toBool()) return false;
    const QVariant to = o->property("targetValue");
    return to.isValid() && target.read() != to;
  }
  return false;
}

// Whether `pick` holds for an object under the window: its items and their objects (an item's animations
// and Behaviors are its children, a shown item is not always its parent's child object).
inline bool anyUnder(QQuickWindow* window, const std::function<bool(const QObject*)>& pick) {
  if (!window) return false;
  std::vector<QObject*> pending{window->contentItem()};
  QSet<QObject*> seen;
  while (!pending.empty()) {
    QObject* o = pending.back();
    pending.pop_back();
    if (seen.contains(o)) continue;
    seen.insert(o);
    if (pick(o)) return true;
    for (QObject* child : o->children()) pending.push_back(child);
    if (auto* item = qobject_cast<QQuickItem*>(o))
      for (QQuickItem* child : item->childItems()) pending.push_back(child);
  }
  return false;
}

inline bool anythingMoving(QQuickWindow* window) { return anyUnder(window, moving); }

// Spins the event loop until the layout is done and nothing moves (a layout pass can start a Behavior, so
// the two are checked in turn); gives whether that came within `ms`.
inline bool settle(QmlHarness& h, int ms = 5000) {
  const QDeadlineTimer deadline(ms);
  while (true) {
    const bool laidOut = h.settleLayout(int(std::max<qint64>(1, deadline.remainingTime())));
    if (laidOut && !anythingMoving(h.window())) return true;
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
}

}  // namespace animations_done
