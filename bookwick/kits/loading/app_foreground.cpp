/*
 * Narrows Qt's application states to one flag and signals when it flips.
 */
#include "kits/loading/app_foreground.h"

#include <QGuiApplication>

AppForeground& AppForeground::instance() {
  static AppForeground* one = [] {
    auto* a = new AppForeground();  // lives as long as the process
    if (qGuiApp) QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, a, &AppForeground::report);
    return a;
  }();
  return *one;
}

void AppForeground::report(Qt::ApplicationState state) {
  // Inactive, hidden and suspended all count as not in the foreground.
  const bool now = state == Qt::ApplicationActive;
  if (now == foreground_) return;
  foreground_ = now;
  Q_EMIT changed(now);
}
