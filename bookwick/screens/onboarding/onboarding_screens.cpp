#include "onboarding_screens.h"

#include "screens/kit/screen_ids.h"
#include "screens/kit/screen_registry.h"

#include <QUrl>

void registerOnboardingScreens(MobileOnboardingServices services) {
  ScreenRegistry::registerScreen(ScreenIds::mobileOnboardingFlow,
                                 QUrl(QStringLiteral("qrc:/Velmora/Onboarding/mobile/MobileOnboardingFlow.qml")),
                                 QStringLiteral("Welcome"),
                                 ScreenRegistry::givingServices<MobileOnboardingFlowState>(std::move(services)));
}
