/*
 * Ties the phone onboarding flow and the desktop wizard to their screen ids, giving each a QML
 * view, a title and the services its flow state is to use. The ids are declared first because both
 * registrations refer to them, and each services pointer is moved into its own registration.
 */
#include "onboarding_screens.h"

#include "screens/onboarding/onboarding_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <QUrl>

void registerOnboardingScreens(MobileOnboardingServicesPtr services, OnboardingServicesPtr wizard) {
  declareOnboardingScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::mobileOnboardingFlow,
                                 QUrl(QStringLiteral("qrc:/Velmora/Onboarding/mobile/MobileOnboardingFlow.qml")),
                                 QStringLiteral("Welcome"),
                                 ScreenRegistry::givingServices<MobileOnboardingFlowState>(std::move(services)));
  ScreenRegistry::registerScreen(ScreenIds::onboardingFlow,
                                 QUrl(QStringLiteral("qrc:/Velmora/Onboarding/OnboardingFlow.qml")),
                                 QStringLiteral("Set-up"),
                                 ScreenRegistry::givingServices<OnboardingFlowState>(std::move(wizard)));
}
