#pragma once
// Our client of the user pool's JSON API (AWS JSON 1.1): sign-up, codes, SRP sign-in, sessions kept in
// CognitoStorage and renewed with the refresh token, password reset, sign-out (with revocation of the
// refresh token) and deletion. Refusals come as CognitoClientError with the service's code and message.
#include "core/errors.h"
#include "services/auth/cognito_storage.h"

#include <QList>
#include <QPair>
#include <QString>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class HttpTransport;

class CognitoClientError : public VelmoraError {
 public:
  CognitoClientError(QString code, QString message);
  const QString& code() const { return code_; }
  const QString& message() const { return userMessage(); }

 private:
  QString code_;
};

struct CognitoSession {
  QString idToken;
  QString accessToken;
  QString refreshToken;
  // Both tokens present and not yet expired.
  bool isValid() const;
};

using CognitoAttributes = QList<QPair<QString, QString>>;

class CognitoUserPool {
 public:
  CognitoUserPool(QString poolId, QString clientId, QString endpoint, std::shared_ptr<HttpTransport> transport,
                  std::shared_ptr<CognitoStorage> storage);

  const QString& poolId() const { return poolId_; }
  const QString& clientId() const { return clientId_; }

  // The last user that signed in on this device, from the storage.
  QCoro::Task<std::optional<QString>> currentUser();
  QCoro::Task<void> signUp(QString username, QString password, CognitoAttributes attributes);
  QCoro::Task<bool> confirmRegistration(QString username, QString code);
  QCoro::Task<void> resendConfirmationCode(QString username);
  // SRP sign-in; the tokens are stored and the user becomes the current user.
  QCoro::Task<std::optional<CognitoSession>> authenticate(QString username, QString password);
  QCoro::Task<CognitoAttributes> userAttributes(QString username);
  // The stored session, renewed through its refresh token when its tokens are no longer valid; throws when
  // there is none or it cannot be renewed.
  QCoro::Task<CognitoSession> session(QString username);
  QCoro::Task<CognitoSession> refreshSession(QString username, QString refreshToken);
  QCoro::Task<void> forgotPassword(QString username);
  QCoro::Task<bool> confirmPassword(QString username, QString code, QString newPassword);
  // Forgets the user's stored tokens; first revokes the refresh token at the pool (best effort, so an
  // offline sign-out still completes).
  QCoro::Task<void> signOut(QString username);
  QCoro::Task<void> deleteUser(QString accessToken);
  QCoro::Task<void> revokeToken(QString refreshToken);

  // The failure of the last exchange that did not get through, or null.
  std::exception_ptr lastTransportError() const { return lastTransportError_; }

 private:
  QCoro::Task<QByteArray> send(QString target, QByteArray body);
  QString key(const QString& username, const QString& item) const;
  QCoro::Task<void> store(QString username, CognitoSession session);
  QCoro::Task<std::optional<CognitoSession>> stored(QString username);

  QString poolId_;
  QString clientId_;
  QString endpoint_;
  std::shared_ptr<HttpTransport> transport_;
  std::shared_ptr<CognitoStorage> storage_;
  std::exception_ptr lastTransportError_;
};
