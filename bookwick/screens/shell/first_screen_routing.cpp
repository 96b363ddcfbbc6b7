#include "first_screen_routing.h"
#include "screens/account/account_screen_ids.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "screens/onboarding/onboarding_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"

ScreenRoute firstScreenRoute(const SplashFacts& facts) {
  if (facts.setupStep) return {ScreenIds::onboardingFlow, {{QStringLiteral("step"), *facts.setupStep}}};
  if (facts.phoneStep) return {ScreenIds::mobileOnboardingFlow, {{QStringLiteral("step"), *facts.phoneStep}}};
  // Signed out: the desktop signs in on the wizard's own page, which goes straight home for a finished set-up.
  if (!facts.signedIn) {
    if (facts.isMobile) return {ScreenIds::login, {}};
    return {ScreenIds::onboardingFlow, {{QStringLiteral("step"), QStringLiteral("signIn")}}};
  }
  if (facts.needsPicker) {
    return {ScreenIds::accountSelection, {{QStringLiteral("errorText"), facts.errorText.value_or(QString())}}};
  }
  return {ScreenIds::appShell, {{QStringLiteral("isMobile"), facts.isMobile}}};
}
