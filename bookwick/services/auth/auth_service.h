#pragma once
// The program's only door to the user pool: sign-up, codes, password sign-in, password reset, the
// current access and ID tokens, and sign-out with the device wipe. Browser sign-in goes through
// HostedUiAuth, whose session wins in every token question while it exists. Screen-facing operations
// give a result map (success, message, and code or user) and never throw. Static only.
#include <QString>
#include <QVariantMap>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class CognitoUserPool;
class HttpTransport;

class AuthService {
 public:
  AuthService() = delete;

  // Builds the pool client over the given transport (the program's own when null), then clears an
  // orphaned token.
  static QCoro::Task<void> init(std::shared_ptr<HttpTransport> transport = nullptr);
  static QCoro::Task<bool> clearOrphanedToken();

  static QCoro::Task<QVariantMap> signup(QString email, QString fullName, QString password, QString phone);
  static QCoro::Task<QVariantMap> sendOtp(QString email);
  static QCoro::Task<QVariantMap> verifyOtp(QString email, QString code);
  static QCoro::Task<QVariantMap> login(QString email, QString password);
  static QCoro::Task<QVariantMap> forgotPassword(QString email);
  static QCoro::Task<QVariantMap> resetPassword(QString newPassword, QString code);

  static QCoro::Task<std::optional<QString>> getAccessToken(bool forceRefresh = false);
  static QCoro::Task<std::optional<QString>> getIdToken(bool forceRefresh = false);
  static QCoro::Task<bool> isLoggedIn();
  // Ends the session on this device; never fails.
  static QCoro::Task<void> logout();
  // Sign-outs begun and not yet through their last step: a page can leave before its sign-out has ended.
  static int signOutsRunning();

  static QCoro::Task<QVariantMap> signInWithGoogle();
  static QCoro::Task<QVariantMap> signInWithApple();
  static QCoro::Task<void> retirePasswordSession();

  static QString friendlyError(const std::exception& error);
  static QString passwordRefusal(const QString& message);
  // The sentence for a user-pool refusal (its code and message).
  static QString cognitoErrorMessage(const QString& code, const QString& message);
  static bool readsAsPlainSentence(const QString& text);
  static QString formatPhone(const QString& text);

  static std::optional<QString> lastTokenFailure();
  static bool lastRefreshRejected();
  // The pool client; throws "Call AuthService.init() in main()." before init.
  static CognitoUserPool& pool();
  // Forgets the pool client and the password-session state (tests start each case from nothing).
  static void reset();
};
