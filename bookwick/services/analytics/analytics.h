#pragma once
// The analytics user's identity and the app's wrappers. Analytics stays off in this program: nothing
// sets it ready, so identity changes queue nothing and the wrappers hand back what they were given.
#include "core/async.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

enum class IdentityAction { keep, reset, resetThenIdentify };

class Analytics {
 public:
  Analytics() = delete;

  // Completes at once; analytics stays off.
  static QCoro::Task<void> init();
  static bool ready() { return ready_; }

  // Identity changes (sign-out, sign-in). While analytics is off they queue nothing.
  static QCoro::Task<void> forgetUser();
  static QCoro::Task<void> identifyUser(QString email);

  static IdentityAction identityAction(const std::optional<QString>& currentId, const std::optional<QString>& email);

  // Whether an e-mail is the shared demo-viewer account's; the demo-mode service installs the test.
  static void setDemoViewerTest(std::function<bool(const QString& normalizedEmail)> test);

  // The app view unchanged, and no navigator observers, while analytics is off.
  template <typename T>
  static T& wrapForReplay(T& app) {
    return app;
  }
  static QList<QObject*> navigatorObservers() { return {}; }

 private:
  static QCoro::Task<void> syncIdentity(std::optional<QString> email);
  static inline bool ready_ = false;
};
