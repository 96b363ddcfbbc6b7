#pragma once
// The splash: shows the brand while it decides, once, where the user goes.
#include "screens/kit/screen_state.h"

class SplashScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit SplashScreenState(QObject* parent = nullptr);
  // The view calls this once when it is first shown.
  Q_INVOKABLE void start();

 private:
  QCoro::Task<void> checkLoginStatus();
  bool started_ = false;
};
