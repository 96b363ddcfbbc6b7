#pragma once
// The screen ids this area owns: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML. Each line gives the
// title of the "not built yet" page the id opens until a view is registered for it.
#include "kits/base/screen_ids.h"

#define VELMORA_SIGN_IN_SCREEN_IDS(X) \
  X(login, "Sign in") \
  X(signup, "Create account") \
  X(otpVerification, "Verify email") \
  X(forgotPassword, "Reset password") \
  X(resetPassword, "New password") \
  X(completeProfile, "Your details")

VELMORA_DECLARE_SCREEN_IDS(declareSignInScreenIds, VELMORA_SIGN_IN_SCREEN_IDS)
