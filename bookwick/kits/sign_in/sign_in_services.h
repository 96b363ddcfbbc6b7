#pragma once
// What the sign-in screens call outside themselves, in one place so a test can script any of it. The
// defaults are the program's own services; the settings store, the held sign-up password and the held
// profile details are reached directly (tests give them in-memory stores).
#include "models/account_model.h"

#include <QString>
#include <QVariantMap>
#include <memory>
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

// Each member's own body is the program's own; a test derives and overrides what it scripts.
class SignInServices {
 public:
  // The workspace calls over the process's shared workspace service.
  SignInServices();
  // The workspace calls over `service` (which must outlive the calls).
  explicit SignInServices(AccountService& service);
  virtual ~SignInServices() = default;
  SignInServices(const SignInServices&) = delete;
  SignInServices& operator=(const SignInServices&) = delete;

  virtual QCoro::Task<QVariantMap> login(QString email, QString password);
  virtual QCoro::Task<QVariantMap> signInWithGoogle();
  virtual QCoro::Task<QVariantMap> signInWithApple();
  virtual QCoro::Task<QVariantMap> sendOtp(QString email);
  virtual QCoro::Task<QVariantMap> signup(QString email, QString fullName, QString password, QString phone);
  virtual QCoro::Task<QVariantMap> verifyOtp(QString email, QString code);
  virtual QCoro::Task<QVariantMap> forgotPassword(QString email);
  // For the account of the last code request, which the sign-in service keeps.
  virtual QCoro::Task<QVariantMap> resetPassword(QString newPassword, QString code);
  virtual QCoro::Task<std::optional<QString>> accessToken();
  virtual QCoro::Task<void> logout();
  // The workspaces; also selects the stored one when listed, or the only one. Throws on failure.
  virtual QCoro::Task<std::vector<AccountMembership>> loadAccounts();
  virtual std::optional<AccountMembership> selectedAccount();
  virtual QCoro::Task<void> clearSelectedAccount();
  // True when the session may go on; `screen` is the screen asking (its page must still be shown).
  virtual QCoro::Task<bool> completeProfile(ScreenState* screen, ProfileCompletionAsk ask);
  virtual QCoro::Task<void> initializeAppState();

 private:
  AccountService& service_;
};

using SignInServicesPtr = std::shared_ptr<SignInServices>;
