#pragma once
// Whether the app is in the foreground, from the window system's reports of the application's state. Only a
// change is passed on: a report of the state the app is already in says nothing new. Before the first
// report the app counts as in the foreground.
#include <QObject>

class AppForeground : public QObject {
  Q_OBJECT
 public:
  // The process's one, following QGuiApplication::applicationStateChanged once an application exists.
  static AppForeground& instance();

  bool foreground() const { return foreground_; }
  // Where the application's reports arrive.
  void report(Qt::ApplicationState state);

 Q_SIGNALS:
  void changed(bool foreground);

 private:
  AppForeground() = default;
  bool foreground_ = true;
};
