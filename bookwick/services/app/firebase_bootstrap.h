#pragma once
// The crash-reporting switch. It is off: nothing in the program turns it on, and while it is off
// nothing is sent anywhere.
#include <QList>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

class FirebaseBootstrap {
 public:
  FirebaseBootstrap() = delete;
  static QCoro::Task<bool> init();
  static bool enabled();
  static void recordUncaught(const QString& error, const QString& stack);
  // The navigator observers crash reporting would add: none.
  static QList<QObject*> observers();
};
