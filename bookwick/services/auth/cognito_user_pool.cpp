#include "services/auth/cognito_user_pool.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/log.h"
#include "services/api/http_transport.h"
#include "services/auth/srp/cognito_srp.h"
#include "utils/jwt_utils.h"

#include <QUrl>
#include <nlohmann/json.hpp>
#include <typeinfo>

namespace {

QString poolText(const Json& obj, const char* key) { return json::string(obj, key).value_or(QString()); }

QString poolTypeName(const std::exception& e) {
  if (dynamic_cast<const TimeoutError*>(&e)) return QStringLiteral("TimeoutError");
  if (dynamic_cast<const TransportError*>(&e)) return QStringLiteral("TransportError");
  return QString::fromLatin1(typeid(e).name());
}

bool poolUnexpired(const QString& token) {
  if (token.isEmpty()) return false;
  const auto exp = jwtExpiry(token);
  return !exp || Clock::instance().nowUtc() < *exp;
}

}  // namespace

CognitoClientError::CognitoClientError(QString code, QString message)
    : VelmoraError(std::move(message)), code_(std::move(code)) {}

bool CognitoSession::isValid() const { return poolUnexpired(idToken) && poolUnexpired(accessToken); }

CognitoUserPool::CognitoUserPool(QString poolId, QString clientId, QString endpoint,
                                 std::shared_ptr<HttpTransport> transport, std::shared_ptr<CognitoStorage> storage)
    : poolId_(std::move(poolId)),
      clientId_(std::move(clientId)),
      endpoint_(std::move(endpoint)),
      transport_(std::move(transport)),
      storage_(std::move(storage)) {}

QString CognitoUserPool::key(const QString& username, const QString& item) const {
  const QString base = QStringLiteral("CognitoIdentityServiceProvider.") + clientId_;
  return username.isEmpty() ? base + QLatin1Char('.') + item : base + QLatin1Char('.') + username + QLatin1Char('.') + item;
}

QCoro::Task<QByteArray> CognitoUserPool::send(QString target, QByteArray body) {
  HttpRequest request;
  request.url = QUrl(endpoint_);
  request.headers = {{"Content-Type", "application/x-amz-json-1.1"},
                     {"X-Amz-Target", "AWSCognitoIdentityProviderService." + target.toLatin1()}};
  request.body = std::move(body);
  request.timeout = std::chrono::seconds(30);
  lastTransportError_ = nullptr;
  HttpReply reply;
  try {
    auto job = transport_->post(std::move(request));
    reply = co_await std::move(job);
  } catch (const std::exception& e) {
    lastTransportError_ = std::current_exception();
    vlog::print(QStringLiteral("[AUTH] transport failure to %1: %2: %3")
                    .arg(QUrl(endpoint_).host(), poolTypeName(e), errorText(e)));
    const auto* transport = dynamic_cast<const TransportError*>(&e);
    if (transport && transport->kind() == TransportError::Kind::HostNotFound)
      throw CognitoClientError(QStringLiteral("NetworkError"), QStringLiteral("SocketException"));
    throw CognitoClientError(QStringLiteral("Unknown error"), QStringLiteral("Unknown Error"));
  }
  if (reply.status == 200) co_return reply.body;
  QString code = QStringLiteral("UnknownError");
  QString message;
  try {
    const Json err = json::parse(reply.body);
    code = poolText(err, "__type");
    code = code.mid(code.lastIndexOf(QLatin1Char('#')) + 1);
    message = poolText(err, "message");
    if (message.isEmpty()) message = poolText(err, "Message");
  } catch (const std::exception&) {
  }
  if (code.isEmpty()) code = QStringLiteral("UnknownError");
  if (message.isEmpty()) message = QStringLiteral("Cognito client request error with unknown message");
  throw CognitoClientError(code, message);
}

QCoro::Task<std::optional<QString>> CognitoUserPool::currentUser() {
  auto job = storage_->getItem(key({}, QStringLiteral("LastAuthUser")));
  auto user = co_await std::move(job);
  if (!user || user->isEmpty()) co_return std::nullopt;
  co_return user;
}

QCoro::Task<void> CognitoUserPool::signUp(QString username, QString password, CognitoAttributes attributes) {
  Json attrs = Json::array();
  for (const auto& [n, v] : attributes) attrs.push_back({{"Name", json::toStd(n)}, {"Value", json::toStd(v)}});
  Json body{{"ClientId", json::toStd(clientId_)},
            {"Username", json::toStd(username)},
            {"Password", json::toStd(password)},
            {"UserAttributes", attrs}};
  const QByteArray bytes = json::dump(body);
  co_await send(QStringLiteral("SignUp"), bytes);
}

QCoro::Task<bool> CognitoUserPool::confirmRegistration(QString username, QString code) {
  Json body{{"ClientId", json::toStd(clientId_)}, {"Username", json::toStd(username)},
            {"ConfirmationCode", json::toStd(code)}};
  const QByteArray bytes = json::dump(body);
  co_await send(QStringLiteral("ConfirmSignUp"), bytes);
  co_return true;
}

QCoro::Task<void> CognitoUserPool::resendConfirmationCode(QString username) {
  Json body{{"ClientId", json::toStd(clientId_)}, {"Username", json::toStd(username)}};
  const QByteArray bytes = json::dump(body);
  co_await send(QStringLiteral("ResendConfirmationCode"), bytes);
}

QCoro::Task<std::optional<CognitoSession>> CognitoUserPool::authenticate(QString username, QString password) {
  CognitoSrp srp(poolId_);
  Json start{{"ClientId", json::toStd(clientId_)},
             {"AuthFlow", "USER_SRP_AUTH"},
             {"AuthParameters", {{"USERNAME", json::toStd(username)}, {"SRP_A", srp.srpA().toStdString()}}}};
  const QByteArray startBytes = json::dump(start);
  const Json challenge = json::parse(co_await send(QStringLiteral("InitiateAuth"), startBytes));
  if (poolText(challenge, "ChallengeName") != QLatin1String("PASSWORD_VERIFIER"))
    throw FormatError(QStringLiteral("The sign-in service asked for a step this program does not know."));
  const Json* params = json::object(challenge, "ChallengeParameters");
  if (!params) throw FormatError(QStringLiteral("The sign-in service sent no challenge."));
  const QString userId = poolText(*params, "USER_ID_FOR_SRP");
  const QByteArray block = poolText(*params, "SECRET_BLOCK").toLatin1();
  const QString timestamp = CognitoSrp::timestamp(Clock::instance().nowUtc());
  const QString signature = srp.passwordClaimSignature(userId, password, poolText(*params, "SRP_B").toLatin1(),
                                                       poolText(*params, "SALT").toLatin1(), block, timestamp);
  const QString challengeUser = poolText(*params, "USERNAME").isEmpty() ? username : poolText(*params, "USERNAME");
  Json answer{{"ClientId", json::toStd(clientId_)},
              {"ChallengeName", "PASSWORD_VERIFIER"},
              {"Session", json::toStd(poolText(challenge, "Session"))},
              {"ChallengeResponses",
               {{"USERNAME", json::toStd(challengeUser)},
                {"PASSWORD_CLAIM_SECRET_BLOCK", block.toStdString()},
                {"TIMESTAMP", json::toStd(timestamp)},
                {"PASSWORD_CLAIM_SIGNATURE", json::toStd(signature)}}}};
  const QByteArray answerBytes = json::dump(answer);
  const Json result = json::parse(co_await send(QStringLiteral("RespondToAuthChallenge"), answerBytes));
  const Json* tokens = json::object(result, "AuthenticationResult");
  if (!tokens) co_return std::nullopt;
  CognitoSession session{poolText(*tokens, "IdToken"), poolText(*tokens, "AccessToken"), poolText(*tokens, "RefreshToken")};
  co_await store(username, session);
  co_await storage_->setItem(key({}, QStringLiteral("LastAuthUser")), username);
  co_return session;
}

QCoro::Task<void> CognitoUserPool::store(QString username, CognitoSession session) {
  co_await storage_->setItem(key(username, QStringLiteral("idToken")), session.idToken);
  co_await storage_->setItem(key(username, QStringLiteral("accessToken")), session.accessToken);
  if (!session.refreshToken.isEmpty())
    co_await storage_->setItem(key(username, QStringLiteral("refreshToken")), session.refreshToken);
}

QCoro::Task<std::optional<CognitoSession>> CognitoUserPool::stored(QString username) {
  CognitoSession s;
  s.idToken = (co_await storage_->getItem(key(username, QStringLiteral("idToken")))).value_or(QString());
  s.accessToken = (co_await storage_->getItem(key(username, QStringLiteral("accessToken")))).value_or(QString());
  s.refreshToken = (co_await storage_->getItem(key(username, QStringLiteral("refreshToken")))).value_or(QString());
  if (s.idToken.isEmpty() && s.accessToken.isEmpty() && s.refreshToken.isEmpty()) co_return std::nullopt;
  co_return s;
}

QCoro::Task<CognitoAttributes> CognitoUserPool::userAttributes(QString username) {
  const CognitoSession s = co_await session(username);
  Json body{{"AccessToken", json::toStd(s.accessToken)}};
  const QByteArray bytes = json::dump(body);
  const Json reply = json::parse(co_await send(QStringLiteral("GetUser"), bytes));
  CognitoAttributes out;
  if (const Json* attrs = json::array(reply, "UserAttributes"))
    for (const Json& a : *attrs) out.append({poolText(a, "Name"), poolText(a, "Value")});
  co_return out;
}

QCoro::Task<CognitoSession> CognitoUserPool::session(QString username) {
  const auto s = co_await stored(username);
  if (!s) throw RefusalError(QStringLiteral("No session is stored for this user."));
  if (s->isValid()) co_return *s;
  if (s->refreshToken.isEmpty()) throw RefusalError(QStringLiteral("The stored session has expired."));
  co_return co_await refreshSession(username, s->refreshToken);
}

QCoro::Task<CognitoSession> CognitoUserPool::refreshSession(QString username, QString refreshToken) {
  Json body{{"ClientId", json::toStd(clientId_)},
            {"AuthFlow", "REFRESH_TOKEN_AUTH"},
            {"AuthParameters", {{"REFRESH_TOKEN", json::toStd(refreshToken)}}}};
  const QByteArray bytes = json::dump(body);
  const Json result = json::parse(co_await send(QStringLiteral("InitiateAuth"), bytes));
  const Json* tokens = json::object(result, "AuthenticationResult");
  if (!tokens) throw FormatError(QStringLiteral("The sign-in service sent no tokens."));
  CognitoSession s{poolText(*tokens, "IdToken"), poolText(*tokens, "AccessToken"), poolText(*tokens, "RefreshToken")};
  if (s.refreshToken.isEmpty()) s.refreshToken = refreshToken;
  co_await store(username, s);
  co_return s;
}

QCoro::Task<void> CognitoUserPool::forgotPassword(QString username) {
  Json body{{"ClientId", json::toStd(clientId_)}, {"Username", json::toStd(username)}};
  const QByteArray bytes = json::dump(body);
  co_await send(QStringLiteral("ForgotPassword"), bytes);
}

QCoro::Task<bool> CognitoUserPool::confirmPassword(QString username, QString code, QString newPassword) {
  Json body{{"ClientId", json::toStd(clientId_)}, {"Username", json::toStd(username)},
            {"ConfirmationCode", json::toStd(code)}, {"Password", json::toStd(newPassword)}};
  const QByteArray bytes = json::dump(body);
  co_await send(QStringLiteral("ConfirmForgotPassword"), bytes);
  co_return true;
}

QCoro::Task<void> CognitoUserPool::revokeToken(QString refreshToken) {
  Json body{{"ClientId", json::toStd(clientId_)}, {"Token", json::toStd(refreshToken)}};
  const QByteArray bytes = json::dump(body);
  co_await send(QStringLiteral("RevokeToken"), bytes);
}

QCoro::Task<void> CognitoUserPool::signOut(QString username) {
  const auto refresh = co_await storage_->getItem(key(username, QStringLiteral("refreshToken")));
  if (refresh && !refresh->isEmpty()) {
    try {
      co_await revokeToken(*refresh);
    } catch (const std::exception& e) {
      vlog::print(QStringLiteral("[AUTH] refresh token not revoked (%1)").arg(errorText(e)));
    }
  }
  for (const char* item : {"idToken", "accessToken", "refreshToken"})
    co_await storage_->removeItem(key(username, QLatin1String(item)));
  const auto last = co_await storage_->getItem(key({}, QStringLiteral("LastAuthUser")));
  if (last == username) co_await storage_->removeItem(key({}, QStringLiteral("LastAuthUser")));
}

QCoro::Task<void> CognitoUserPool::deleteUser(QString accessToken) {
  Json body{{"AccessToken", json::toStd(accessToken)}};
  const QByteArray bytes = json::dump(body);
  co_await send(QStringLiteral("DeleteUser"), bytes);
}
