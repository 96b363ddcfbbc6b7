#pragma once
// Browser sign-in (Google, Apple) through the hosted sign-in pages: authorization code with PKCE (S256),
// the redirect caught by a loopback listener, the code exchanged at the token endpoint, the federated
// session kept in the settings store and renewed with its refresh token. Static only.
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class HttpTransport;

class HostedUiAuth {
 public:
  HostedUiAuth() = delete;
  static constexpr quint16 kDefaultPort = 8976;
  static inline const QString kDefaultScope = QStringLiteral("openid email profile");

  // Result map: success, message, and cancelled, or access_token (the ID token), cognito_access_token, user.
  static QCoro::Task<QVariantMap> signIn(QString identityProvider, QString label, QString scope = kDefaultScope);
  // The session token (the ID token), reused until five minutes before its expiry; null without a
  // federated session or when it cannot be renewed.
  static QCoro::Task<std::optional<QString>> currentToken(bool forceRefresh = false);
  // The last currentToken or refresh ended because the refresh token was refused (or none was stored).
  static bool lastRefreshRejected();

  // "http://localhost:<port>/"
  static QString redirectUri();

  // Seams for tests and start-up.
  static void setTransport(std::shared_ptr<HttpTransport> transport);  // nullptr: the program's own
  static void setPort(quint16 port);                                  // 0: the default 8976
  static void setRedirectLimit(std::chrono::milliseconds limit);      // the browser step's wait (300 s)
  static void setWindowToFront(std::function<void()> activate);
  // The PKCE values of the last attempt (the test plays the browser with them).
  struct Pkce {
    QString verifier;
    QString state;
    QString challenge;
  };
  static Pkce makePkce();
  static QString challengeFor(const QString& verifier);
  static QString tokenErrorMessage(const QByteArray& body, const QString& label);
  static QString friendlyIdpError(const QString& text, const QString& label);

 private:
  static QCoro::Task<QVariantMap> exchangeCode(QString code, QString verifier, QString label);
  static QCoro::Task<std::optional<QString>> refresh();
};
