#include "services/auth/hosted_ui_auth.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/log.h"
#include "models/user.h"
#include "platform/desktop/url_launcher.h"
#include "services/api/http_transport.h"
#include "services/auth/cognito_config.h"
#include "services/auth/loopback_listener.h"
#include "utils/jwt_utils.h"
#include "utils/secure_storage.h"

#include <QCryptographicHash>
#include <QUrlQuery>
#include <nlohmann/json.hpp>
#include <openssl/rand.h>

namespace {

bool g_rejected = false;
std::shared_ptr<HttpTransport> g_transport;
quint16 g_port = 0;
std::chrono::milliseconds g_limit{300'000};
std::function<void()> g_toFront;

HttpTransport& hostedTransport() {
  if (!g_transport) g_transport = std::make_shared<QtHttpTransport>();
  return *g_transport;
}

quint16 hostedPort() { return g_port ? g_port : HostedUiAuth::kDefaultPort; }

QString hostedB64url(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString hostedRandomText(int bytes) {
  QByteArray raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes) != 1)
    throw VelmoraError(QStringLiteral("No secure random source is available."));
  return hostedB64url(raw);
}

QCoro::Task<HttpReply> hostedPostForm(QList<QPair<QString, QString>> fields) {
  QUrlQuery form;
  for (const auto& [k, v] : fields) form.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
  HttpRequest request;
  request.url = QUrl(CognitoConfig::tokenUrl());
  request.headers = {{"content-type", "application/x-www-form-urlencoded"}};
  request.body = form.query(QUrl::FullyEncoded).toLatin1();
  request.timeout = std::chrono::seconds(30);
  auto job = hostedTransport().post(std::move(request));
  co_return co_await std::move(job);
}

QString hostedNowIso() { return Clock::instance().nowUtc().toLocalTime().toString(Qt::ISODateWithMs); }

QString hostedFailureSentence(const QString& label) {
  return QStringLiteral("Could not complete ") + label + QStringLiteral(" sign-in. Please try again.");
}

QVariantMap hostedFailure(const QString& message) { return {{QStringLiteral("success"), false}, {QStringLiteral("message"), message}}; }

}  // namespace

bool HostedUiAuth::lastRefreshRejected() { return g_rejected; }
QString HostedUiAuth::redirectUri() { return QStringLiteral("http://localhost:%1/").arg(hostedPort()); }
void HostedUiAuth::setTransport(std::shared_ptr<HttpTransport> t) { g_transport = std::move(t); }
void HostedUiAuth::setPort(quint16 p) { g_port = p; }
void HostedUiAuth::setRedirectLimit(std::chrono::milliseconds limit) { g_limit = limit; }
void HostedUiAuth::setWindowToFront(std::function<void()> activate) { g_toFront = std::move(activate); }

QString HostedUiAuth::challengeFor(const QString& verifier) {
  return hostedB64url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
}

HostedUiAuth::Pkce HostedUiAuth::makePkce() {
  Pkce p;
  p.verifier = hostedRandomText(32);
  p.state = hostedRandomText(16);
  p.challenge = challengeFor(p.verifier);
  return p;
}

QString HostedUiAuth::tokenErrorMessage(const QByteArray& body, const QString& label) {
  try {
    const Json reply = json::parse(body);
    if (reply.is_object() && json::string(reply, "error") == QStringLiteral("invalid_grant"))
      return QStringLiteral("That ") + label + QStringLiteral(" sign-in expired. Please try again.");
  } catch (const std::exception&) {
  }
  return hostedFailureSentence(label);
}

QString HostedUiAuth::friendlyIdpError(const QString& text, const QString& label) {
  const QString lower = text.toLower();
  if (lower.contains(QLatin1String("already exists")) || lower.contains(QLatin1String("aliasexists")))
    return QStringLiteral("An account with this email already exists. Sign in with your password instead, or "
                          "contact support to link ") + label + QLatin1Char('.');
  if (lower.contains(QLatin1String("attributes did not conform")))
    return label + QStringLiteral(" did not share all required profile details.");
  vlog::print(QStringLiteral("[GAUTH] unmapped IdP error: ") + text);
  return hostedFailureSentence(label);
}

QCoro::Task<QVariantMap> HostedUiAuth::signIn(QString identityProvider, QString label, QString scope) {
  try {
    const Pkce pkce = makePkce();
    QUrl authorize(CognitoConfig::authorizeUrl());
    QUrlQuery q;
    for (const auto& [k, v] : QList<QPair<QString, QString>>{{QStringLiteral("response_type"), QStringLiteral("code")},
                                                             {QStringLiteral("client_id"), CognitoConfig::clientId()},
                                                             {QStringLiteral("redirect_uri"), redirectUri()},
                                                             {QStringLiteral("scope"), scope},
                                                             {QStringLiteral("identity_provider"), identityProvider},
                                                             {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                                                             {QStringLiteral("code_challenge"), pkce.challenge},
                                                             {QStringLiteral("state"), pkce.state}})
      q.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
    authorize.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);

    // The browser step: the listener lives only while the redirect is awaited.
    LoopbackListener listener;
    listener.listen(hostedPort());
    QUrl redirect;
    try {
      auto opening = UrlLauncher::instance().open(authorize);
      if (!co_await std::move(opening)) throw RefusalError(QStringLiteral("Could not open the browser for sign-in."));
      auto waiting = listener.waitForRedirect(g_limit);
      redirect = co_await std::move(waiting);
    } catch (...) {
      listener.close();
      throw;
    }
    listener.close();
    // Bringing the window forward is a courtesy: whatever it throws, the sign-in goes on.
    if (g_toFront) {
      try {
        g_toFront();
      } catch (...) {
      }
    }

    const QUrlQuery back(redirect);
    const QString error = back.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    vlog::print(QStringLiteral("[GAUTH] redirect with: ") +
                [&] {
                  QStringList names;
                  for (const auto& item : back.queryItems()) names << item.first;
                  return names.join(QStringLiteral(", "));
                }());
    if (!error.isEmpty()) {
      const QString description = back.queryItemValue(QStringLiteral("error_description"), QUrl::FullyDecoded);
      co_return hostedFailure(friendlyIdpError(description.isEmpty() ? error : description, label));
    }
    if (back.hasQueryItem(QStringLiteral("state")) &&
        back.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) == pkce.state) {
      const QString code = back.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
      if (code.isEmpty()) co_return hostedFailure(hostedFailureSentence(label));
      auto job = exchangeCode(code, pkce.verifier, label);
      co_return co_await std::move(job);
    }
    co_return hostedFailure(QStringLiteral("Sign-in could not be verified. Please try again."));
  } catch (const UrlLaunchError& e) {
    if (e.code() == QLatin1String("CANCELED") || e.code() == QLatin1String("CANCELLED"))
      co_return QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("cancelled"), true},
                            {QStringLiteral("message"), QVariant()}};
    co_return hostedFailure(QStringLiteral("Could not open the ") + label + QStringLiteral(" sign-in page."));
  } catch (const PortBusyError& e) {
    co_return hostedFailure(e.userMessage());
  } catch (const RefusalError& e) {
    co_return hostedFailure(e.userMessage());
  } catch (const TimeoutError&) {
    co_return hostedFailure(QStringLiteral("Sign-in took too long. Please try again."));
  } catch (const TransportError&) {
    co_return hostedFailure(QStringLiteral("No internet connection. Please check your network and try again."));
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[GAUTH] sign-in failed: ") + errorText(e));
    co_return hostedFailure(QStringLiteral("Something went wrong during sign-in. Please try again."));
  }
}

QCoro::Task<QVariantMap> HostedUiAuth::exchangeCode(QString code, QString verifier, QString label) {
  auto job = hostedPostForm({{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                       {QStringLiteral("client_id"), CognitoConfig::clientId()},
                       {QStringLiteral("code"), code},
                       {QStringLiteral("redirect_uri"), redirectUri()},
                       {QStringLiteral("code_verifier"), verifier}});
  const HttpReply reply = co_await std::move(job);
  if (reply.status != 200) co_return hostedFailure(tokenErrorMessage(reply.body, label));
  const Json tokens = json::parse(reply.body);
  const QString idToken = json::string(tokens, "id_token").value_or(QString());
  if (idToken.isEmpty()) co_return hostedFailure(hostedFailureSentence(label));
  const Json claims = decodeJwtPayload(idToken);
  const QString email = json::trimmedString(claims, "email").toLower();
  if (email.isEmpty()) co_return hostedFailure(label + QStringLiteral(" did not share an email address."));
  const qint64 expiresIn = json::number(tokens, "expires_in") ? qint64(*json::number(tokens, "expires_in")) : 3600;
  const QDateTime expiry = Clock::instance().nowUtc().addSecs(expiresIn).toLocalTime();
  co_await SecureStorage::saveFederatedSession(expiry, label.toLower(),
                                               json::string(tokens, "refresh_token").value_or(QString()));
  const QString name = claims.contains("name") ? json::textForm(claims["name"]) : QString();
  const QString picture = claims.contains("picture") ? json::textForm(claims["picture"]) : QString();
  const bool verified = !claims.contains("email_verified") || json::textForm(claims["email_verified"]) == QLatin1String("true");
  const QString sub = claims.contains("sub") ? json::textForm(claims["sub"]) : QStringLiteral("0");
  const QVariantMap user{{QStringLiteral("user_id"), qlonglong(User::idFor(sub))},
                         {QStringLiteral("email"), email},
                         {QStringLiteral("full_name"), name},
                         {QStringLiteral("name"), name},
                         {QStringLiteral("phone"), QVariant()},
                         {QStringLiteral("is_verified"), verified},
                         {QStringLiteral("avatar_url"), picture.isEmpty() ? QVariant() : QVariant(picture)},
                         {QStringLiteral("created_at"), hostedNowIso()},
                         {QStringLiteral("last_login"), hostedNowIso()}};
  co_return QVariantMap{{QStringLiteral("success"), true},
                        {QStringLiteral("message"), QStringLiteral("Signed in with ") + label},
                        {QStringLiteral("access_token"), idToken},
                        {QStringLiteral("cognito_access_token"), json::string(tokens, "access_token").value_or(QString())},
                        {QStringLiteral("user"), user}};
}

QCoro::Task<std::optional<QString>> HostedUiAuth::currentToken(bool forceRefresh) {
  g_rejected = false;
  auto federated = SecureStorage::hasFederatedSession();
  if (!co_await std::move(federated)) co_return std::nullopt;
  if (!forceRefresh) {
    const auto expiry = co_await SecureStorage::getFederatedExpiresAt();
    const auto token = co_await SecureStorage::getToken();
    if (expiry && Clock::instance().nowUtc().addSecs(300) < *expiry && token && !token->isEmpty()) co_return token;
  }
  co_return co_await refresh();
}

QCoro::Task<std::optional<QString>> HostedUiAuth::refresh() {
  g_rejected = false;
  const std::int64_t epoch = SecureStorage::identityEpoch();
  const auto refreshToken = co_await SecureStorage::getFederatedRefreshToken();
  if (!refreshToken || refreshToken->isEmpty()) {
    g_rejected = true;
    co_return std::nullopt;
  }
  HttpReply reply;
  Json tokens;
  try {
    auto job = hostedPostForm({{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                         {QStringLiteral("client_id"), CognitoConfig::clientId()},
                         {QStringLiteral("refresh_token"), *refreshToken}});
    reply = co_await std::move(job);
    if (reply.status == 200) tokens = json::parse(reply.body);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("Hosted UI refresh error (retryable): ") + errorText(e));
    co_return std::nullopt;
  }
  if (reply.status != 200) {
    g_rejected = reply.status == 401 || (reply.status == 400 && reply.body.contains("invalid_grant"));
    vlog::print(QStringLiteral("Hosted UI refresh failed (%1, %2): %3")
                    .arg(reply.status)
                    .arg(g_rejected ? QStringLiteral("rejected") : QStringLiteral("retryable"),
                         QString::fromUtf8(reply.body.left(300))));
    co_return std::nullopt;
  }
  const QString idToken = json::string(tokens, "id_token").value_or(QString());
  if (idToken.isEmpty()) co_return std::nullopt;
  auto saving = SecureStorage::saveTokenIfIdentityUnchanged(idToken, epoch);
  if (co_await std::move(saving)) {
    const qint64 expiresIn = json::number(tokens, "expires_in") ? qint64(*json::number(tokens, "expires_in")) : 3600;
    co_await SecureStorage::touchFederatedExpiry(Clock::instance().nowUtc().addSecs(expiresIn).toLocalTime());
  } else {
    vlog::print(QStringLiteral("Hosted UI refresh: signed in or out meanwhile — token not saved"));
  }
  co_return idToken;
}
