#pragma once
// What the sign-in screens call outside themselves, in one place so a test can script any of it. The
// defaults are the program's own services; the settings store, the held sign-up password and the held
// profile details are reached directly (tests give them in-memory stores).
#include "models/account_model.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AccountService;
class ScreenState;

// What profile completion is asked after a sign-in.
struct ProfileCompletionAsk {
  QString email;
  std::optional<QString> knownName;
  QString method;  // "password", "google" or "apple"
  std::optional<QString> knownPhone;
};

struct SignInServices {
  template <typename T>
  using Call = std::function<QCoro::Task<T>()>;

  std::function<QCoro::Task<QVariantMap>(QString email, QString password)> login;
  Call<QVariantMap> signInWithGoogle;
  Call<QVariantMap> signInWithApple;
  std::function<QCoro::Task<QVariantMap>(QString email)> sendOtp;
  std::function<QCoro::Task<QVariantMap>(QString email, QString fullName, QString password, QString phone)> signup;
  std::function<QCoro::Task<QVariantMap>(QString email, QString code)> verifyOtp;
  std::function<QCoro::Task<QVariantMap>(QString email)> forgotPassword;
  // For the account of the last code request, which the sign-in service keeps.
  std::function<QCoro::Task<QVariantMap>(QString newPassword, QString code)> resetPassword;
  Call<std::optional<QString>> accessToken;
  Call<void> logout;
  // The workspaces; also selects the stored one when listed, or the only one. Throws on failure.
  Call<std::vector<AccountMembership>> loadAccounts;
  std::function<std::optional<AccountMembership>()> selectedAccount;
  Call<void> clearSelectedAccount;
  // True when the session may go on; `screen` is the screen asking (its page must still be shown).
  std::function<QCoro::Task<bool>(ScreenState* screen, ProfileCompletionAsk ask)> completeProfile;
  Call<void> initializeAppState;

  static SignInServices defaults();
  // The workspace calls over `service` (which must outlive the calls); the rest as defaults().
  static SignInServices over(AccountService& service);
};
