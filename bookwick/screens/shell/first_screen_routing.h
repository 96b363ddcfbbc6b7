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

ScreenRoute firstScreenRoute(const SplashFacts& facts);
