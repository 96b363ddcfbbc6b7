#pragma once
// The sign-in user pool: its JSON API (POST /userpool/ with an X-Amz-Target header) with sign-up, codes,
// SRP sign-in, refresh, password reset, deletion and token revocation; and the hosted sign-in's
// /oauth2/authorize and /oauth2/token for browser sign-in with PKCE. Tokens are RS256 JWTs signed with a
// key made at start; bearerAccepted() is what the cloud stand-in asks before serving a call.
#include "core/json.h"
#include "standins/cloud/route_file.h"
#include "standins/cloud/cloud_standin.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace cloud_standin {

class UserPool {
 public:
  static inline const QString kPoolId = QStringLiteral("ap-south-1_StandIn01");
  static inline const QString kClientId = QStringLiteral("standinclient0001");
  // Wrong tries a confirmation or reset code takes; the last of them ends it until a new one is asked for.
  static constexpr int kCodeTries = 5;
  // Whether the hosted sign-in may send a code to this address: the app's own loopback listener only
  // (http, 127.0.0.1 or localhost, any port and path).
  static bool loopbackRedirect(const QString& uri);

  UserPool();
  ~UserPool();

  // The last code e-mailed to a user (sign-up or reset), as a test would read the mail.
  std::optional<QString> lastCode(const QString& username) const;
  bool hasUser(const QString& username) const { return users_.contains(username); }
  // Who the hosted sign-in signs in, whatever provider is asked.
  void setFederatedUser(QString email, QString name) {
    fedEmail_ = std::move(email);
    fedName_ = std::move(name);
  }
  // The next authorize redirect carries this error (and description) instead of a code.
  void failNextAuthorize(QString error, QString description) {
    authorizeError_ = std::move(error);
    authorizeDescription_ = std::move(description);
  }
  // The next DeleteUser fails: a 500 from the service, or (notFound) a refusal naming UserNotFoundException
  // while the user stays.
  enum class DeleteFailure { ServerError, UserNotFound };
  void failNextDeleteUser(DeleteFailure how) { deleteFailures_.append(how); }
  // DeleteUser requests answered, whatever the outcome.
  int deleteUserCalls() const { return deleteUserCalls_; }
  // The next token-endpoint answers have this status and body.
  void queueTokenReply(int status, QByteArray body) { tokenReplies_.append({status, std::move(body)}); }
  int tokenCalls() const { return tokenCalls_; }
  // Seconds until issued tokens expire.
  void setTokenLifetime(int seconds) { lifetime_ = seconds; }
  // Lets the stand-in print codes for a person trying it by hand.
  void setEcho(bool on) { echo_ = on; }
  bool refreshTokenRevoked(const QString& token) const;

  bool bearerAccepted(const QByteArray& token) const;
  // The e-mail of the user an accepted token was issued to; empty for any other token.
  QString ownerOf(const QByteArray& token) const;
  // The join reasons last sent for the user with that e-mail (null when none).
  Json joinReasonsOf(const QString& username) const;

  void handleApi(const RecordedRequest& request, const std::shared_ptr<Responder>& out);
  void handleAuthorize(const RecordedRequest& request, const std::shared_ptr<Responder>& out);
  void handleToken(const RecordedRequest& request, const std::shared_ptr<Responder>& out);
  // getMyProfile / saveMyProfile / saveMyJoinReasons for the user the bearer token names.
  void handleProfile(const RecordedRequest& request, const std::shared_ptr<Responder>& out);

 private:
  struct User {
    QString username;
    QString sub;
    QByteArray salt;
    QByteArray verifier;
    QList<QPair<QString, QString>> attributes;
    bool confirmed = false;
    QString code;
    int wrongCodes = 0;  // wrong tries at the current code; at kCodeTries it is ended
  };
  struct SrpSession {
    QString username;
    QByteArray srpA;
    QByteArray smallB;
    QByteArray secretBlock;
  };
  struct AuthCode {
    QString redirectUri;
    QString challenge;
    QString username;
  };
  // One sign-in: what every token issued for it, refreshed ones too, carries.
  struct SignIn {
    std::string origin;
    qint64 authTime = 0;
  };
  // A new sign-in unless `signIn` names the one a refresh renews.
  Json issue(const User& user, bool withRefresh, const SignIn* signIn = nullptr);
  QString sign(const Json& claims) const;
  std::optional<Json> verified(const QByteArray& token) const;
  User* userForAccessToken(const Json& body);
  // The steps of handleApi, one per operation.
  void signUp(const Json& body, const QString& username, const std::shared_ptr<Responder>& out);
  void initiateAuth(const Json& body, const std::shared_ptr<Responder>& out);
  void respondToAuthChallenge(const Json& body, const std::shared_ptr<Responder>& out);
  void confirmWithCode(const QByteArray& op, const Json& body, const QString& username, const std::shared_ptr<Responder>& out);
  QString newCode(User& user);
  QString attribute(const User& user, const QString& name) const;

  struct Key;
  std::unique_ptr<Key> key_;
  QHash<QString, User> users_;
  QHash<QString, SrpSession> sessions_;
  QHash<QString, QString> refreshTokens_;  // token -> username
  QHash<QString, SignIn> refreshSignIns_;  // token -> the sign-in it renews
  QHash<QString, bool> revoked_;
  QHash<QString, AuthCode> codes_;
  QHash<QString, Json> profiles_;     // sub -> profile
  QHash<QString, Json> joinReasons_;  // sub -> the last reasons sent
  QString fedEmail_ = QStringLiteral("browser.user@example.com");
  QString fedName_ = QStringLiteral("Browser User");
  QString authorizeError_;
  QString authorizeDescription_;
  QList<QPair<int, QByteArray>> tokenReplies_;
  int tokenCalls_ = 0;
  QList<DeleteFailure> deleteFailures_;
  int deleteUserCalls_ = 0;
  int lifetime_ = 3600;
  bool echo_ = false;
};

// Adds the routes and the bearer check to the stand-in; `pool` must outlive it.
void registerUserPoolRoutes(CloudStandin& standin, UserPool& pool);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireUserPoolRouteFile(CloudStandin& standin, CloudAccountRoutes& routes);
inline const RouteFileEntry kUserPoolRouteFile{{"user_pool", 110, false, nullptr, &wireUserPoolRouteFile}};

}  // namespace cloud_standin
