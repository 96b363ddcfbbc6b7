#pragma once
// Where the splash sends the user, from what it learned: one pure decision, tested as a table.
#include <QString>
#include <QVariantMap>
#include <optional>

struct SplashFacts {
  bool signedIn = false;
  bool needsPicker = false;
  std::optional<QString> errorText;
  std::optional<QString> setupStep;  // the desktop set-up flow's entry step
  std::optional<QString> phoneStep;  // the phone onboarding's entry step
  bool isMobile = false;
};

struct ScreenRoute {
  QString screenId;
  QVariantMap properties;
};

namespace ScreenIds {
inline const QString splash = QStringLiteral("splash");
inline const QString appShell = QStringLiteral("appShell");
inline const QString dbCorrupt = QStringLiteral("dbCorrupt");
inline const QString appError = QStringLiteral("appError");
inline const QString login = QStringLiteral("login");
inline const QString accountSelection = QStringLiteral("accountSelection");
inline const QString onboardingFlow = QStringLiteral("onboardingFlow");
inline const QString mobileOnboardingFlow = QStringLiteral("mobileOnboardingFlow");
}  // namespace ScreenIds

ScreenRoute firstScreenRoute(const SplashFacts& facts);
