#pragma once
// Every animation of the report kit takes its duration from here, so one switch turns them all off. The
// switch starts from VELMORA_REDUCE_MOTION (read once, on first use: "1", "true", "yes" or "on" mean off);
// a settings screen or a test sets it directly.
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <chrono>

class OnbMotion : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool animationsOff READ animationsOff NOTIFY changed)
 public:
  explicit OnbMotion(QObject* parent = nullptr);

  static bool animationsOff();
  static void setAnimationsOff(bool off);
  // No time when animations are off, else the duration given.
  static std::chrono::milliseconds durationFor(std::chrono::milliseconds d);
  Q_INVOKABLE int durationFor(int ms) const;

  // Reads the environment again (start-up and tests).
  static void reloadFromEnvironment();

 Q_SIGNALS:
  void changed();
};
