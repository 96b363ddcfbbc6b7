#pragma once
// The splash: shows the brand while it decides, once, where the user goes.
#include "kits/base/screen_state.h"
#include "screens/shell/first_screen_routing.h"
#include "services/app/shell_services.h"

#include <optional>

class SplashScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit SplashScreenState(QObject* parent = nullptr);
  // The view calls this once when it is first shown.
  Q_INVOKABLE void start();
  // What it asks; the registry gives them before start(). Unset, the program's own.
  void setServices(ShellServices services) { services_ = std::move(services); }
  const ShellServices& services();

 protected:
  // The one check: what the splash learns about the session and the set-up, kept for the first screen.
  QCoro::Task<Json> fetch() override;

 private:
  QCoro::Task<void> checkLoginStatus();
  bool started_ = false;
  std::optional<SplashFacts> facts_;
  std::optional<ShellServices> services_;
};
