#pragma once
// Registers the set-up area's screens: the phone onboarding flow on its id.
#include "screens/onboarding/mobile/mobile_onboarding_flow.h"

void registerOnboardingScreens(MobileOnboardingServices services = MobileOnboardingServices::defaults());
