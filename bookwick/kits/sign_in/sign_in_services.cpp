/*
 * Gives the sign-in screens one object for their calls, passing each on to AuthService, the
 * account service it was built with, or a free function. The methods are no coroutines themselves:
 * they hand back the callee's task, and the caller awaits that.
 */
#include "kits/sign_in/sign_in_services.h"

#include "kits/sign_in/profile_completion.h"
#include "services/auth/auth_service.h"
#include "services/workspaces/account_service.h"

// Declared by hand instead of through an include, so a change to the function's name or parameters
// must be repeated here.
QCoro::Task<void> initializeAppStateForSelectedAccount();

SignInServices::SignInServices() : SignInServices(AccountService::instance()) {}

// The service given here affects only the account calls; the others reach AuthService directly
// whichever one is passed.
SignInServices::SignInServices(AccountService& service) : service_(service) {}

QCoro::Task<QVariantMap> SignInServices::login(QString email, QString password) {
  return AuthService::login(std::move(email), std::move(password));
}

QCoro::Task<QVariantMap> SignInServices::signInWithGoogle() { return AuthService::signInWithGoogle(); }

QCoro::Task<QVariantMap> SignInServices::signInWithApple() { return AuthService::signInWithApple(); }

QCoro::Task<QVariantMap> SignInServices::sendOtp(QString email) { return AuthService::sendOtp(std::move(email)); }

QCoro::Task<QVariantMap> SignInServices::signup(QString email, QString fullName, QString password, QString phone) {
  return AuthService::signup(std::move(email), std::move(fullName), std::move(password), std::move(phone));
}

QCoro::Task<QVariantMap> SignInServices::verifyOtp(QString email, QString code) {
  return AuthService::verifyOtp(std::move(email), std::move(code));
}

QCoro::Task<QVariantMap> SignInServices::forgotPassword(QString email) {
  return AuthService::forgotPassword(std::move(email));
}

// Both parameters are QString, so swapped arguments would still compile: the password goes first,
// the code second.
QCoro::Task<QVariantMap> SignInServices::resetPassword(QString newPassword, QString code) {
  return AuthService::resetPassword(std::move(newPassword), std::move(code));
}

QCoro::Task<std::optional<QString>> SignInServices::accessToken() { return AuthService::getAccessToken(); }

QCoro::Task<void> SignInServices::logout() { return AuthService::logout(); }

QCoro::Task<std::vector<AccountMembership>> SignInServices::loadAccounts() { return service_.loadAccounts(); }

std::optional<AccountMembership> SignInServices::selectedAccount() { return service_.selectedAccount(); }

QCoro::Task<void> SignInServices::clearSelectedAccount() { return service_.clearSelectedAccount(); }

// The strings move into the coroutine's own by-value parameters, so `ask` may end when this
// returns, before the task finishes.
QCoro::Task<bool> SignInServices::completeProfile(ScreenState* screen, ProfileCompletionAsk ask) {
  return completeProfileAfterSignIn(screen, std::move(ask.email), std::move(ask.knownName), std::move(ask.method),
                                    std::move(ask.knownPhone));
}

QCoro::Task<void> SignInServices::initializeAppState() { return initializeAppStateForSelectedAccount(); }
