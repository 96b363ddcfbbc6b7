#pragma once
// Registers the set-up area's screens: the desktop set-up wizard and the phone onboarding flow on their ids.
#include "screens/onboarding/mobile/mobile_onboarding_flow.h"
#include "screens/onboarding/onboarding_flow.h"

void registerOnboardingScreens(MobileOnboardingServicesPtr services = std::make_shared<MobileOnboardingServices>(),
                               OnboardingServicesPtr wizard = std::make_shared<OnboardingServices>());
