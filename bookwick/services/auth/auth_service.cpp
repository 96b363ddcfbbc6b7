/*
 * Signs users up, in and out through the Cognito user pool or a provider's browser page, and hands
 * out the tokens of whichever session exists. init() has to run first, because pool() throws
 * without it. A stored federated session takes precedence over a pool session, so a successful
 * sign-in of one kind retires the other. Screen-facing calls turn standard exceptions into a map
 * with "success" and "message", while the token calls return none. The pool, the current user name
 * and the last token failure are shared by the whole process.
 */
#include "services/auth/auth_service.h"

#include "core/clock.h"
#include "core/log.h"
#include "models/user.h"
#include "services/analytics/analytics.h"
#include "services/analytics/connector_analytics.h"
#include "services/api/api_cache.h"
#include "services/api/http_transport.h"
#include "services/auth/cognito_config.h"
#include "services/auth/cognito_user_pool.h"
#include "app_state/demo_viewer.h"
#include "services/auth/hosted_ui_auth.h"
#include "services/notifications/notifications_service.h"
#include "services/auth/sign_out_wipe.h"
#include "utils/secure_storage.h"

#include <QScopeGuard>
#include <QRegularExpression>
#include <typeinfo>

namespace {

std::unique_ptr<CognitoUserPool> g_pool;
// The normalized e-mail of the password user being worked with. login() and forgotPassword() set
// it before the pool has answered, so a value here does not prove a session. resetPassword() reads
// it; sign-out and a hosted sign-in clear it.
std::optional<QString> g_cognitoUser;
// Why the latest getAccessToken() gave no token; a successful call clears it.
std::optional<QString> g_lastTokenFailure;
// Separates a session that needs a new sign-in from one that merely could not be renewed now, for
// instance while offline.
bool g_lastRefreshRejected = false;

QVariantMap authResult(bool success, const QString& message) {
  return {{QStringLiteral("success"), success}, {QStringLiteral("message"), message}};
}

// The sentence for any failure of a screen-facing operation.
QString authSentence(const std::exception& e) {
  // Cognito errors carry a code that can be looked up; the rest are judged by type and text.
  if (const auto* c = dynamic_cast<const CognitoClientError*>(&e))
    return AuthService::cognitoErrorMessage(c->code(), c->message());
  return AuthService::friendlyError(e);
}

QString authNowIso() { return Clock::instance().nowUtc().toLocalTime().toString(Qt::ISODateWithMs); }

// A missing attribute and an empty one both give an empty string; hasAttribute() tells them apart.
QString attributeOf(const CognitoAttributes& attrs, const QString& name) {
  for (const auto& [n, v] : attrs)
    if (n == name) return v;
  return {};
}
bool hasAttribute(const CognitoAttributes& attrs, const QString& name) {
  for (const auto& [n, v] : attrs)
    if (n == name) return true;
  return false;
}

}  // namespace

CognitoUserPool& AuthService::pool() {
  if (!g_pool) throw VelmoraError(QStringLiteral("Call AuthService.init() in main()."));
  return *g_pool;
}

// Clears the state held in memory. Afterwards pool() throws until init() is called again.
void AuthService::reset() {
  g_pool.reset();
  g_cognitoUser.reset();
  g_lastTokenFailure.reset();
  g_lastRefreshRejected = false;
}

std::optional<QString> AuthService::lastTokenFailure() { return g_lastTokenFailure; }
bool AuthService::lastRefreshRejected() { return g_lastRefreshRejected; }

QCoro::Task<void> AuthService::init(std::shared_ptr<HttpTransport> transport) {
  if (!transport) transport = std::make_shared<QtHttpTransport>();
  g_pool = std::make_unique<CognitoUserPool>(CognitoConfig::poolId(), CognitoConfig::clientId(),
                                             CognitoConfig::endpoint(), std::move(transport),
                                             std::make_shared<CognitoStorage>());
  // Has to follow the creation of the pool, which it asks for a stored user.
  co_await clearOrphanedToken();
}

// A saved token with neither a federated session nor a pool user behind it could not be renewed,
// so it is removed. The result is true just when that happened. An exception leaves the session as
// it was, so a storage error does not sign the user out.
QCoro::Task<bool> AuthService::clearOrphanedToken() {
  try {
    const auto token = co_await SecureStorage::getToken();
    if (!token || token->isEmpty()) co_return false;
    auto federated = SecureStorage::hasFederatedSession();
    if (co_await std::move(federated)) co_return false;
    auto user = pool().currentUser();
    if (co_await std::move(user)) co_return false;
    vlog::print(QStringLiteral("AuthService: a saved token with no session behind it — treating this device as signed out"));
    co_await SecureStorage::clearSession();
    co_return true;
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("AuthService.clearOrphanedToken: left as it was (%1)").arg(errorText(e)));
    co_return false;
  }
}

// Reduces the text to its ASCII digits and puts a country code in front, +91 unless another is
// given. "98765 43210" and "919876543210" both give +919876543210, and "+1 555 0100" gives
// +15550100. A ten-digit number that itself starts with 91 still gets the prefix, because the size
// is tested too.
QString AuthService::formatPhone(const QString& text) {
  QString digits;
  for (QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
  if (text.trimmed().startsWith(QLatin1Char('+'))) return QLatin1Char('+') + digits;
  if (digits.size() == 12 && digits.startsWith(QLatin1String("91"))) return QLatin1Char('+') + digits;
  return QStringLiteral("+91") + digits;
}

QCoro::Task<QVariantMap> AuthService::signup(QString email, QString fullName, QString password, QString phone) {
  try {
    const QString e = SecureStorage::normalizeUserIdentifier(email);
    CognitoAttributes attrs{{QStringLiteral("name"), fullName}, {QStringLiteral("phone_number"), formatPhone(phone)}};
    co_await pool().signUp(e, password, attrs);
    co_return authResult(true, QStringLiteral("Account created successfully!"));
  } catch (const CognitoClientError& c) {
    QVariantMap out = authResult(false, cognitoErrorMessage(c.code(), c.message()));
    // The code goes along with the sentence, so the caller can react to a particular refusal
    // without comparing message texts.
    out.insert(QStringLiteral("code"), c.code());
    co_return out;
  } catch (const std::exception& e) {
    co_return authResult(false, authSentence(e));
  }
}

QCoro::Task<QVariantMap> AuthService::sendOtp(QString email) {
  try {
    const QString e = SecureStorage::normalizeUserIdentifier(email);
    co_await pool().resendConfirmationCode(e);
    co_return authResult(true, QStringLiteral("OTP sent to ") + e);
  } catch (const std::exception& e) {
    co_return authResult(false, authSentence(e));
  }
}

QCoro::Task<QVariantMap> AuthService::verifyOtp(QString email, QString code) {
  try {
    const QString e = SecureStorage::normalizeUserIdentifier(email);
    // The code is trimmed because blanks are easily picked up when it is copied from a mail.
    auto confirming = pool().confirmRegistration(e, code.trimmed());
    if (co_await std::move(confirming))
      co_return authResult(true, QStringLiteral("Email verified successfully!"));
    co_return authResult(false, QStringLiteral("Verification failed. Please try again."));
  } catch (const std::exception& e) {
    co_return authResult(false, authSentence(e));
  }
}

QCoro::Task<QVariantMap> AuthService::login(QString email, QString password) {
  try {
    const QString e = SecureStorage::normalizeUserIdentifier(email);
    CognitoUserPool& p = pool();
    g_cognitoUser = e;
    const auto session = co_await p.authenticate(e, password);
    // A missing or invalid session is answered as a failed login without an exception, and the
    // federated session is left in place.
    if (!session || !session->isValid()) co_return authResult(false, QStringLiteral("Login failed. Please try again."));
    // Done once the password has been accepted, so a failed attempt leaves a browser session
    // working. Without it the token calls would go on preferring the federated session over the
    // new one.
    co_await SecureStorage::clearFederatedSession();
    const CognitoAttributes attrs = co_await p.userAttributes(e);
    // The numeric user id is derived from this value, with "0" standing in when the pool sends no
    // sub.
    const QString sub = hasAttribute(attrs, QStringLiteral("sub")) ? attributeOf(attrs, QStringLiteral("sub")) : QStringLiteral("0");
    QString mail = SecureStorage::normalizeUserIdentifier(attributeOf(attrs, QStringLiteral("email")));
    // Falls back to the address that was typed when the pool returns none.
    if (mail.isEmpty()) mail = e;
    const QString name = attributeOf(attrs, QStringLiteral("name"));
    const QString phone = attributeOf(attrs, QStringLiteral("phone_number"));
    // Cognito delivers attribute values as text, hence the comparison with "true" for the verified
    // flag. A missing phone becomes an empty variant, not an empty string.
    const QVariantMap user{{QStringLiteral("user_id"), qlonglong(User::idFor(sub))},
                           {QStringLiteral("email"), mail},
                           {QStringLiteral("full_name"), name},
                           {QStringLiteral("phone"), phone.isEmpty() ? QVariant() : QVariant(phone)},
                           {QStringLiteral("is_verified"), attributeOf(attrs, QStringLiteral("email_verified")) == QLatin1String("true")},
                           {QStringLiteral("created_at"), authNowIso()},
                           {QStringLiteral("last_login"), authNowIso()},
                           {QStringLiteral("name"), name}};
    co_await ConnectorAnalytics::recordLogin(QStringLiteral("password"));
    co_await Analytics::identifyUser(mail);
    QVariantMap out = authResult(true, QStringLiteral("Login successful!"));
    out.insert(QStringLiteral("user"), user);
    co_return out;
  } catch (const std::exception& e) {
    co_return authResult(false, authSentence(e));
  }
}

QCoro::Task<QVariantMap> AuthService::forgotPassword(QString email) {
  try {
    const QString e = SecureStorage::normalizeUserIdentifier(email);
    CognitoUserPool& p = pool();
    // Kept for resetPassword(), which gets the code and the new password but no e-mail.
    g_cognitoUser = e;
    co_await p.forgotPassword(e);
    co_return authResult(true, QStringLiteral("Reset code sent to ") + e);
  } catch (const std::exception& e) {
    co_return authResult(false, authSentence(e));
  }
}

QCoro::Task<QVariantMap> AuthService::resetPassword(QString newPassword, QString code) {
  // The name lives in memory, so after a restart between the two steps the user has to request a
  // code again.
  if (!g_cognitoUser) co_return authResult(false, QStringLiteral("Session expired. Please restart."));
  try {
    // A copy, so a sign-out that clears the shared value during the wait does not affect this
    // call.
    const QString user = *g_cognitoUser;
    auto confirming = pool().confirmPassword(user, code.trimmed(), newPassword);
    if (co_await std::move(confirming))
      co_return authResult(true, QStringLiteral("Password reset successful!"));
    co_return authResult(false, QStringLiteral("Reset failed. Please try again."));
  } catch (const std::exception& e) {
    co_return authResult(false, authSentence(e));
  }
}

// Returns the access token of the session in use, or none with the reason left in
// lastTokenFailure(). lastRefreshRejected() then says whether the refresh token itself was turned
// down. Both describe the latest call, so they should be read before another one starts.
QCoro::Task<std::optional<QString>> AuthService::getAccessToken(bool forceRefresh) {
  g_lastRefreshRejected = false;
  auto federated = SecureStorage::hasFederatedSession();
  // With a federated session the pool is not consulted, even when the browser provider yields no
  // token.
  if (co_await std::move(federated)) {
    auto token = co_await HostedUiAuth::currentToken(forceRefresh);
    g_lastRefreshRejected = HostedUiAuth::lastRefreshRejected();
    if (!token || token->isEmpty())
      g_lastTokenFailure = QStringLiteral("federated session present but HostedUiAuth.currentToken() returned empty (") +
                           (g_lastRefreshRejected ? QStringLiteral("refresh token rejected by Cognito")
                                                  : QStringLiteral("provider unreachable")) +
                           QLatin1Char(')');
    else
      g_lastTokenFailure.reset();
    co_return token;
  }
  try {
    CognitoUserPool& p = pool();
    const auto user = co_await p.currentUser();
    if (!user) {
      g_lastTokenFailure = QStringLiteral("no Cognito user in the local pool store (signed out, or storage cleared)");
      co_return std::nullopt;
    }
    // This may already renew an expired session. A forced refresh then renews once more, whether
    // or not the token is still valid.
    CognitoSession session = co_await p.session(*user);
    if (forceRefresh) {
      if (session.refreshToken.isEmpty()) {
        // A missing refresh token counts as a rejection, since trying again later cannot help.
        g_lastRefreshRejected = true;
        g_lastTokenFailure = QStringLiteral("no Cognito refresh token stored — the session cannot be renewed without signing in");
        co_return std::nullopt;
      }
      // Caught separately so the recorded reason tells a failed forced refresh from a failed
      // session(). NotAuthorizedException alone marks the refresh token as rejected; a network
      // error leaves the flag false, and the session can be tried again. Exceptions of other types
      // go to the outer handler.
      try {
        session = co_await p.refreshSession(*user, session.refreshToken);
      } catch (const CognitoClientError& c) {
        g_lastRefreshRejected = c.code() == QLatin1String("NotAuthorizedException");
        g_lastTokenFailure = QStringLiteral("Cognito refreshSession failed: ") + c.code();
        co_return std::nullopt;
      }
    }
    if (session.accessToken.isEmpty()) {
      g_lastTokenFailure = QStringLiteral("Cognito getSession() returned no access token");
      co_return std::nullopt;
    }
    g_lastTokenFailure.reset();
    co_return session.accessToken;
  } catch (const CognitoClientError& c) {
    // A refusal of the stored refresh token while renewing an expired session.
    g_lastRefreshRejected = c.code() == QLatin1String("NotAuthorizedException");
    g_lastTokenFailure = QStringLiteral("Cognito getSession() threw: ") + c.code() + QStringLiteral(": ") + c.message();
    co_return std::nullopt;
  } catch (const std::exception& e) {
    g_lastTokenFailure = QStringLiteral("Cognito getSession() threw: ") + errorText(e);
    co_return std::nullopt;
  }
}

// Gives the pool's ID token for a password session, and the hosted provider's current token for a
// federated one. Failures are logged and do not touch lastTokenFailure().
QCoro::Task<std::optional<QString>> AuthService::getIdToken(bool forceRefresh) {
  try {
    auto federated = SecureStorage::hasFederatedSession();
    if (co_await std::move(federated)) co_return co_await HostedUiAuth::currentToken(forceRefresh);
    CognitoUserPool& p = pool();
    const auto user = co_await p.currentUser();
    if (!user) co_return std::nullopt;
    CognitoSession session = co_await p.session(*user);
    // With no refresh token stored, a forced refresh is passed over and the existing ID token is
    // returned, unlike in getAccessToken().
    if (forceRefresh && !session.refreshToken.isEmpty()) session = co_await p.refreshSession(*user, session.refreshToken);
    if (session.idToken.isEmpty()) co_return std::nullopt;
    co_return session.idToken;
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("AuthService.getIdToken failed: ") + errorText(e));
    co_return std::nullopt;
  }
}

// A federated session counts when it yields a non-empty token, a pool session when it says it is
// valid. Errors count as signed out, so this does not throw standard exceptions to the caller.
QCoro::Task<bool> AuthService::isLoggedIn() {
  try {
    auto federated = SecureStorage::hasFederatedSession();
    if (co_await std::move(federated)) {
      const auto token = co_await HostedUiAuth::currentToken(false);
      co_return token && !token->isEmpty();
    }
    CognitoUserPool& p = pool();
    const auto user = co_await p.currentUser();
    if (!user) co_return false;
    const CognitoSession s = co_await p.session(*user);
    co_return s.isValid();
  } catch (const std::exception&) {
    co_return false;
  }
}

namespace {
// A sign-in through a hosted provider; once it succeeded, the login is recorded under `loginMethod` and the
// password session it replaces is retired.
QCoro::Task<QVariantMap> signInHosted(QString identityProvider, QString providerLabel, QString loginMethod) {
  QVariantMap r = co_await HostedUiAuth::signIn(identityProvider, providerLabel);
  // A cancelled or failed browser sign-in skips this block and leaves the password session in
  // place.
  if (r.value(QStringLiteral("success")).toBool()) {
    co_await ConnectorAnalytics::recordLogin(loginMethod);
    co_await Analytics::identifyUser(r.value(QStringLiteral("user")).toMap().value(QStringLiteral("email")).toString());
    co_await AuthService::retirePasswordSession();
  }
  co_return r;
}
}  // namespace

QCoro::Task<QVariantMap> AuthService::signInWithGoogle() {
  // The three arguments are the name Cognito knows the provider by, the label shown to people and
  // the method recorded for the login. For Apple all three differ.
  return signInHosted(QStringLiteral("Google"), QStringLiteral("Google"), QStringLiteral("google"));
}

QCoro::Task<QVariantMap> AuthService::signInWithApple() {
  return signInHosted(QStringLiteral("SignInWithApple"), QStringLiteral("Apple"), QStringLiteral("apple"));
}

// Signs out both the user held in memory and the one in the pool's store, which can differ or be
// the same; the list keeps one from being signed out twice. A failure for one user is logged and
// the next is still tried.
QCoro::Task<void> AuthService::retirePasswordSession() {
  QStringList users;
  if (g_cognitoUser) users << *g_cognitoUser;
  try {
    if (const auto current = co_await pool().currentUser(); current && !users.contains(*current)) users << *current;
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("AuthService.retirePasswordSession: no stored user (%1)").arg(errorText(e)));
  }
  for (const QString& u : users) {
    try {
      co_await pool().signOut(u);
    } catch (const std::exception& e) {
      vlog::print(QStringLiteral("AuthService.retirePasswordSession: sign-out failed (%1)").arg(errorText(e)));
    }
  }
  g_cognitoUser.reset();
}

namespace {
// A count and not a flag, because a second sign-out can start while the first is waiting; the
// first to finish must not report that none is running.
int g_signOutsRunning = 0;
}  // namespace

int AuthService::signOutsRunning() { return g_signOutsRunning; }

QCoro::Task<void> AuthService::logout() {
  ++g_signOutsRunning;
  // The guard lives in the coroutine's frame, so the count also goes down when the last step
  // throws.
  const auto ended = qScopeGuard([] { --g_signOutsRunning; });
  // Done before the first wait, so it takes effect as soon as the task starts running.
  DemoViewer::setSignedIn(false);
  std::optional<QString> user = g_cognitoUser;
  // After a restart nothing is held in memory, so the pool's store is asked who was signed in.
  if (!user) {
    try {
      user = co_await pool().currentUser();
    } catch (const std::exception& e) {
      vlog::print(QStringLiteral("AuthService.logout: no stored Cognito user (%1)").arg(errorText(e)));
    }
  }
  if (user) {
    try {
      co_await pool().signOut(*user);
    } catch (const std::exception& e) {
      vlog::print(QStringLiteral("AuthService.logout: Cognito sign-out failed (%1)").arg(errorText(e)));
    }
  }
  // A copied federated refresh token must stop working too (best effort: offline sign-out goes on).
  try {
    // The token comes from the store, so this belongs before the session is cleared below.
    const auto federated = co_await SecureStorage::getFederatedRefreshToken();
    if (federated && !federated->isEmpty()) co_await pool().revokeToken(*federated);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("AuthService.logout: browser sign-in not revoked (%1)").arg(errorText(e)));
  }
  g_cognitoUser.reset();
  // The local session is cleared even when the pool could not be reached, so an offline sign-out
  // still takes effect on this device.
  try {
    co_await SecureStorage::clearSession();
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("AuthService.logout: session not cleared (%1)").arg(errorText(e)));
  }
  try {
    co_await Analytics::forgetUser();
    co_await NotificationsService::instance().reset();
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("AuthService.logout: %1").arg(errorText(e)));
  }
  try {
    co_await ApiCache::instance().invalidateAll();
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("AuthService.logout: saved answers not cleared (%1)").arg(errorText(e)));
  }
  // Runs last and is not caught: the steps above log standard exceptions, while a failure here
  // reaches the caller.
  co_await SignOutWipe::run();
}

// Picks a sentence from the exception's type and its text; the first match wins, so the order of
// the tests matters. Nothing of the original text is shown to the user.
QString AuthService::friendlyError(const std::exception& error) {
  // The type name is added so that an exception whose message does not mention its kind can still
  // be matched by name.
  const QString text = errorText(error) + QLatin1Char(' ') + QString::fromLatin1(typeid(error).name());
  auto has = [&](std::initializer_list<const char*> parts) {
    for (const char* p : parts)
      if (text.contains(QLatin1String(p))) return true;
    return false;
  };
  const bool timeout = dynamic_cast<const TimeoutError*>(&error) != nullptr;
  const auto* transport = dynamic_cast<const TransportError*>(&error);
  // A timeout is kept out of this test because it may also be a transport error, and it has its
  // own sentence below.
  if ((transport && !timeout) ||
      has({"SocketException", "Failed host lookup", "Network is unreachable", "Connection refused", "Connection reset"}))
    return QStringLiteral("No internet connection. Please check your network and try again.");
  if (timeout || has({"TimeoutException"})) return QStringLiteral("The request timed out. Please try again.");
  if (has({"HandshakeException", "CERTIFICATE_VERIFY_FAILED"}))
    return QStringLiteral("This computer could not open a secure connection. Check that its date, time and time zone "
                          "are correct, then check whether antivirus or firewall software is filtering secure "
                          "connections.");
  if (dynamic_cast<const FormatError*>(&error)) return QStringLiteral("Server returned an unexpected response. Please try again.");
  if (has({"HttpException"})) return QStringLiteral("Server is unreachable right now. Please try again in a moment.");
  // These broad texts come after the specific ones: "Connection refused (OS Error)" has already
  // been answered as no connection, while "Connection timed out" gets here.
  if (has({"Connection timed out", "Connection attempt failed", "OS Error"}))
    return QStringLiteral("This computer could not reach the sign-in service. Check its internet connection, and "
                          "whether a firewall or proxy is blocking the app.");
  return QStringLiteral("Something went wrong. Please try again.");
}

// Makes a sentence of the pool's reason for refusing a password by taking what follows the first
// colon. "Policy: Password must have numbers" gives "Password must have numbers." with a full stop
// added.
QString AuthService::passwordRefusal(const QString& message) {
  const QString t = message.trimmed();
  const QString lower = t.toLower();
  // Tested first, so a complaint about length gets the concrete minimum instead of the pool's
  // wording.
  if (lower.contains(QLatin1String("long enough")) || lower.contains(QLatin1String("length")))
    return QStringLiteral("Password must be at least 8 characters.");
  const qsizetype colon = t.indexOf(QLatin1Char(':'));
  const QString rest = (colon < 0 ? t : t.mid(colon + 1)).trimmed();
  // A second colon suggests a nested technical message, so "a: b: c" gets the general sentence.
  // Text without a colon is used whole.
  if (rest.isEmpty() || rest.contains(QLatin1Char(':')))
    return QStringLiteral("This password was not accepted. Please try a different one.");
  return rest.endsWith(QLatin1Char('.')) ? rest : rest + QLatin1Char('.');
}

// Decides whether a service message can be shown as it is. Long texts, runs of three digits and
// technical words or signs are refused: "User is disabled." passes, "Error 404" does not. The
// words match inside longer ones as well. An empty text passes, so the caller has to test for that
// itself.
bool AuthService::readsAsPlainSentence(const QString& text) {
  const QString t = text.trimmed();
  if (t.size() > 200) return false;
  static const QRegularExpression digits(QStringLiteral("[0-9]{3}"));
  if (digits.match(t).hasMatch()) return false;
  const QString lower = t.toLower();
  for (const char* f : {"exception", "lambda", "failed with error", "validation error", "constraint",
                        "regular expression", "pattern", "user pool", "client", "arn:", "null", "token", "http",
                        "json", "stack", "{", "<", "_"})
    if (lower.contains(QLatin1String(f))) return false;
  return true;
}

// Goes from the specific to the general: a fixed sentence for a known code, then the password
// reason, then a hidden transport failure, then the service's own message if it reads plainly. For
// a code in the table the message is ignored.
QString AuthService::cognitoErrorMessage(const QString& code, const QString& message) {
  static const QList<QPair<QString, QString>> table{
      {QStringLiteral("UsernameExistsException"), QStringLiteral("An account with this email already exists.")},
      {QStringLiteral("UserNotFoundException"), QStringLiteral("No account found with this email.")},
      {QStringLiteral("NotAuthorizedException"), QStringLiteral("Incorrect email or password.")},
      {QStringLiteral("CodeMismatchException"), QStringLiteral("Invalid verification code. Please try again.")},
      {QStringLiteral("ExpiredCodeException"), QStringLiteral("Code has expired. Please request a new one.")},
      {QStringLiteral("TooManyRequestsException"), QStringLiteral("Too many attempts. Please wait and try again.")},
      {QStringLiteral("LimitExceededException"), QStringLiteral("Attempt limit exceeded. Please try again later.")},
      {QStringLiteral("UserNotConfirmedException"), QStringLiteral("Email not verified. Please verify your email first.")},
      {QStringLiteral("InvalidParameterException"), QStringLiteral("Invalid input. Please check your details.")},
      {QStringLiteral("NetworkError"), QStringLiteral("No internet connection. Please check your network and try again.")}};
  for (const auto& [c, sentence] : table)
    if (c == code) return sentence;
  if (code == QLatin1String("InvalidPasswordException")) return passwordRefusal(message);
  if (code == QLatin1String("Unknown error")) {
    // This code can hide a transport failure that the pool has kept. The pointer is tested
    // directly because pool() would throw before init().
    if (g_pool && g_pool->lastTransportError()) {
      try {
        // Rethrowing brings back the original type, which friendlyError() needs to tell a timeout
        // from a lost connection.
        std::rethrow_exception(g_pool->lastTransportError());
      } catch (const std::exception& e) {
        vlog::print(QStringLiteral("[AUTH] SDK reported Unknown error; real cause: %1: %2")
                        .arg(QString::fromLatin1(typeid(e).name()), errorText(e)));
        return friendlyError(e);
      }
    }
    return QStringLiteral("Could not reach the sign-in service. Please check this computer’s internet connection and try again.");
  }
  // Placeholder messages are ruled out by name, as they would tell the user nothing.
  if (!message.isEmpty() && message != QLatin1String("Unknown Error") && message != QLatin1String("SocketException") &&
      message != QLatin1String("Cognito client request error with unknown message") && readsAsPlainSentence(message))
    return message;
  // The code and message go to the log, and the user gets a neutral sentence. A code that turns up
  // here often can be given its own entry in the table.
  vlog::print(QStringLiteral("[AUTH] unmapped Cognito error %1: %2").arg(code, message));
  return QStringLiteral("Could not complete that request. Please try again in a moment.");
}
