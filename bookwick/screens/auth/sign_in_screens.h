#pragma once
// Registers the sign-in screens (login, sign-up, code, forgot and reset password, complete profile) and
// installs the profile check that start-up runs for a saved session.
#include "screens/auth/complete_profile_screen_state.h"
#include "kits/sign_in/sign_in_services.h"

struct SignInScreenServices {
  SignInServicesPtr signIn = std::make_shared<SignInServices>();
  CompleteProfileServicesPtr profile = std::make_shared<CompleteProfileServices>();
};

void registerSignInScreens(SignInScreenServices services = {});
