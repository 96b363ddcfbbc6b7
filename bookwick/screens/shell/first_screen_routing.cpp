#include "first_screen_routing.h"

ScreenRoute firstScreenRoute(const SplashFacts& facts) {
  if (facts.setupStep) return {ScreenIds::onboardingFlow, {{QStringLiteral("step"), *facts.setupStep}}};
  if (facts.phoneStep) return {ScreenIds::mobileOnboardingFlow, {{QStringLiteral("step"), *facts.phoneStep}}};
  if (!facts.signedIn) return {ScreenIds::login, {}};
  if (facts.needsPicker) {
    return {ScreenIds::accountSelection, {{QStringLiteral("errorText"), facts.errorText.value_or(QString())}}};
  }
  return {ScreenIds::appShell, {{QStringLiteral("isMobile"), facts.isMobile}}};
}
