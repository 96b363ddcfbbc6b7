/*
 * Ties six screen ids to a QML page, a title and a hook that gives the page's state object its
 * services, then installs the check run for a saved session. The call takes its services by value,
 * so a caller can pass its own set or rely on the defaults. The five pages that deal with signing
 * in and passwords are given the same signIn pointer, while the profile page gets its own kind.
 */
#include "screens/auth/sign_in_screens.h"

#include "screens/auth/forgot_password_screen_state.h"
#include "screens/auth/login_screen_state.h"
#include "screens/auth/otp_verification_screen_state.h"
#include "screens/auth/reset_password_screen_state.h"
#include "screens/auth/signup_screen_state.h"
#include "kits/sign_in/profile_completion.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "services/app/shell_services.h"

#include <QUrl>

void registerSignInScreens(SignInScreenServices services) {
  // The ids are declared first because each registration below is made under one of them.
  declareSignInScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::login, QUrl(QStringLiteral("qrc:/Velmora/SignIn/LoginScreen.qml")),
                                 QStringLiteral("Sign in"),
                                 ScreenRegistry::givingServices<LoginScreenState>(services.signIn));
  ScreenRegistry::registerScreen(ScreenIds::signup, QUrl(QStringLiteral("qrc:/Velmora/SignIn/SignupScreen.qml")),
                                 QStringLiteral("Create account"),
                                 ScreenRegistry::givingServices<SignupScreenState>(services.signIn));
  ScreenRegistry::registerScreen(
      ScreenIds::otpVerification, QUrl(QStringLiteral("qrc:/Velmora/SignIn/OtpVerificationScreen.qml")),
      QStringLiteral("Verify email"), ScreenRegistry::givingServices<OtpVerificationScreenState>(services.signIn));
  ScreenRegistry::registerScreen(
      ScreenIds::forgotPassword, QUrl(QStringLiteral("qrc:/Velmora/SignIn/ForgotPasswordScreen.qml")),
      QStringLiteral("Reset password"), ScreenRegistry::givingServices<ForgotPasswordScreenState>(services.signIn));
  ScreenRegistry::registerScreen(
      ScreenIds::resetPassword, QUrl(QStringLiteral("qrc:/Velmora/SignIn/ResetPasswordScreen.qml")),
      QStringLiteral("New password"), ScreenRegistry::givingServices<ResetPasswordScreenState>(services.signIn));
  // This is the one use of the profile pointer, so it is moved out; signIn is passed five times
  // and has to stay intact between the calls.
  ScreenRegistry::registerScreen(
      ScreenIds::completeProfile, QUrl(QStringLiteral("qrc:/Velmora/SignIn/CompleteProfileScreen.qml")),
      QStringLiteral("Your details"), ScreenRegistry::givingServices<CompleteProfileScreenState>(std::move(services.profile)));
  // A saved session found at start-up is checked as a sign-in is: a missing field is asked for first.
  ShellServices::setSavedSessionProfileCheck([]() { return completeProfileForSavedSession(nullptr); });
}
