#include "kits/sign_in/sign_in_services.h"

#include "kits/sign_in/profile_completion.h"
#include "services/auth/auth_service.h"
#include "services/workspaces/account_service.h"

QCoro::Task<void> initializeAppStateForSelectedAccount();

SignInServices SignInServices::over(AccountService& service) {
  SignInServices s;
  s.login = [](QString email, QString password) { return AuthService::login(std::move(email), std::move(password)); };
  s.signInWithGoogle = [] { return AuthService::signInWithGoogle(); };
  s.signInWithApple = [] { return AuthService::signInWithApple(); };
  s.sendOtp = [](QString email) { return AuthService::sendOtp(std::move(email)); };
  s.signup = [](QString email, QString fullName, QString password, QString phone) {
    return AuthService::signup(std::move(email), std::move(fullName), std::move(password), std::move(phone));
  };
  s.verifyOtp = [](QString email, QString code) { return AuthService::verifyOtp(std::move(email), std::move(code)); };
  s.forgotPassword = [](QString email) { return AuthService::forgotPassword(std::move(email)); };
  s.resetPassword = [](QString newPassword, QString code) {
    return AuthService::resetPassword(std::move(newPassword), std::move(code));
  };
  s.accessToken = [] { return AuthService::getAccessToken(); };
  s.logout = [] { return AuthService::logout(); };
  s.loadAccounts = [&service] { return service.loadAccounts(); };
  s.selectedAccount = [&service] { return service.selectedAccount(); };
  s.clearSelectedAccount = [&service] { return service.clearSelectedAccount(); };
  s.completeProfile = [](ScreenState* screen, ProfileCompletionAsk ask) {
    return completeProfileAfterSignIn(screen, std::move(ask.email), std::move(ask.knownName), std::move(ask.method),
                                      std::move(ask.knownPhone));
  };
  s.initializeAppState = [] { return initializeAppStateForSelectedAccount(); };
  return s;
}

SignInServices SignInServices::defaults() { return over(AccountService::instance()); }
