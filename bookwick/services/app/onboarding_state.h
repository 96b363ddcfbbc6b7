#pragma once
// Whether the set-up flow was completed, kept per user identity (device-scoped preferences).
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class OnboardingState {
 public:
  static inline const QString kDeviceKey = QStringLiteral("onboarding_completed");
  static inline const QString kUserKeyPrefix = QStringLiteral("onboarding_completed_");

  static QCoro::Task<bool> isComplete(std::optional<QString> email = std::nullopt);
  static QCoro::Task<void> markComplete(std::optional<QString> email = std::nullopt);

 private:
  static QCoro::Task<QString> identity(std::optional<QString> email);
};
