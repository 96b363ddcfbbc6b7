/*
 * An application-wide event filter keeps one flag from key and pointer presses, and a change of it
 * is signalled through the registered AppFocus objects.
 */
#include "kits/base/app_focus.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>

namespace {

// Watches the application's input once, whichever engine asks first, and tells every AppFocus.
class FocusInputWatch : public QObject {
 public:
  // The first call needs an existing QCoreApplication, which becomes the watch's parent.
  static FocusInputWatch& instance() {
    static FocusInputWatch* watch = [] {
      auto* w = new FocusInputWatch(QCoreApplication::instance());
      QCoreApplication::instance()->installEventFilter(w);
      return w;
    }();
    return *watch;
  }
  bool keyboard = false;
  QList<QPointer<AppFocus>> listeners;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress: set(true); break;
      case QEvent::MouseButtonPress:
      case QEvent::TouchBegin:
      case QEvent::TabletPress: set(false); break;
      default: break;
    }
    // The base returns false, so the event still reaches its target.
    return QObject::eventFilter(watched, event);
  }

 private:
  using QObject::QObject;
  void set(bool value) {
    // Three keys typed after a click signal once: the second and third find the flag already true.
    if (keyboard == value) return;
    keyboard = value;
    // A destroyed AppFocus leaves a null entry, which the loop must not dereference.
    listeners.removeAll(nullptr);
    for (const QPointer<AppFocus>& f : std::as_const(listeners)) Q_EMIT f->changed();
  }
};

}  // namespace

AppFocus::AppFocus(QObject* parent) : QObject(parent) { FocusInputWatch::instance().listeners.append(this); }

bool AppFocus::fromKeyboard() const { return FocusInputWatch::instance().keyboard; }
