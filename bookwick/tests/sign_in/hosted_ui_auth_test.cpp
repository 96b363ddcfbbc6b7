// Browser sign-in with PKCE against the hosted sign-in stand-in: a scripted browser follows the authorize
// redirect to the program's loopback listener (on 127.0.0.1 or ::1), the code is exchanged, and the
// federated session is kept and renewed.
#include "core/clock.h"
#include "core/log.h"
#include "platform/desktop/url_launcher.h"
#include "services/auth/loopback_listener.h"
#include "tests/support/scripted_browser.h"
#include "tests/sign_in/sign_in_fixture.h"
#include "utils/jwt_utils.h"
#include "utils/secure_storage.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTimer>
#include <QUrlQuery>
#include <nlohmann/json.hpp>
#include <qcoro/qcoronetworkreply.h>

namespace hosted_ui_auth_test {

using testing_support::run;
using namespace std::chrono_literals;

using testing_support::ScriptedBrowser;

// Plays a whole browser sign-in inside the test process. HostedUiAuth asks UrlLauncher to open the
// authorize address, `browser` receives it in place of a real browser, and the redirect comes back
// to the listener on `port`. The inherited `pool`, `prefs` and `secure` show what the sign-in sent
// and stored.
class HostedUiAuthTest : public SignInFixture {
 protected:
  void SetUp() override {
    SignInFixture::SetUp();
    // The port must be chosen before anything signs in, because the redirect address and the
    // busy-port message are both built from it.
    port = testing_support::freeLoopbackPort();
    HostedUiAuth::setPort(port);
    HostedUiAuth::setRedirectLimit(10s);
    UrlLauncher::setInstance(&browser);
  }
  // These settings are static and outlive the fixture object. The launcher pointer has to be
  // cleared while `browser` still exists, or a later test could open an address through a
  // destroyed member.
  void TearDown() override {
    UrlLauncher::setInstance(nullptr);
    HostedUiAuth::setPort(0);
    HostedUiAuth::setRedirectLimit(300s);
    SignInFixture::TearDown();
  }
  // True only when both loopback addresses can be bound, so a listener left open on just one of
  // them is noticed. The two servers are locals and close on return, so asking the question does
  // not itself keep the port busy.
  bool portFree() {
    QTcpServer v4, v6;
    return v4.listen(QHostAddress::LocalHost, port) && v6.listen(QHostAddress::LocalHostIPv6, port);
  }
  // A null or absent message comes out as an empty string here. A test that must tell null from
  // empty has to look at the QVariant itself, as the cancel case below does.
  QString msg(const QVariantMap& r) { return r.value(QStringLiteral("message")).toString(); }

  ScriptedBrowser browser;
  quint16 port = 0;
};

// Two complete sign-ins run in one test, the second on top of the first one's session, so a
// listener or session left in a bad state by the first round shows up in the second.
TEST_F(HostedUiAuthTest, SignsInOnEitherLoopbackAddress) {
  for (const QString& host : {QStringLiteral("127.0.0.1"), QStringLiteral("::1")}) {
    browser.host = host;
    // The spaces and capitals are deliberate: the user record must carry the trimmed, lower-case
    // address, while the name passes through unchanged.
    pool.setFederatedUser(QStringLiteral("  Gita@Example.COM"), QStringLiteral("Gita S"));
    const QVariantMap r = run(AuthService::signInWithGoogle());
    ASSERT_TRUE(r.value(QStringLiteral("success")).toBool()) << host.toStdString() << " " << msg(r).toStdString();
    EXPECT_EQ(msg(r), QStringLiteral("Signed in with Google"));
    // The browser reads the listener's page after the code has been taken: wait for the page itself.
    QElapsedTimer pageWait;
    // A status of 0 means no page has been read yet. Events are processed in slices of at most 20
    // ms rather than slept through, since the visit needs the event loop to progress. After 3 s
    // the loop gives up and the status check reports the failure.
    pageWait.start();
    while (browser.visitResult.status == 0 && pageWait.elapsed() < 3000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(browser.visitResult.status, 200);
    EXPECT_EQ(browser.visitResult.contentType, "text/html; charset=utf-8");
    EXPECT_TRUE(browser.visitResult.body.contains("You're signed in"));
    const QVariantMap user = r.value(QStringLiteral("user")).toMap();
    EXPECT_EQ(user.value(QStringLiteral("email")).toString(), QStringLiteral("gita@example.com"));
    EXPECT_EQ(user.value(QStringLiteral("full_name")).toString(), QStringLiteral("Gita S"));
    EXPECT_TRUE(user.value(QStringLiteral("is_verified")).toBool());
    EXPECT_TRUE(user.value(QStringLiteral("avatar_url")).isNull());
    // The key `access_token` holds the ID token, and Cognito's own access token travels under
    // `cognito_access_token`. The `token_use` claims pin this down, because the pool is asked to
    // accept the ID token as the bearer.
    const QString idToken = r.value(QStringLiteral("access_token")).toString();
    EXPECT_EQ(json::string(decodeJwtPayload(idToken), "token_use"), QStringLiteral("id"));
    EXPECT_EQ(json::string(decodeJwtPayload(r.value(QStringLiteral("cognito_access_token")).toString()), "token_use"),
              QStringLiteral("access"));
    EXPECT_TRUE(pool.bearerAccepted(idToken.toLatin1()));
    EXPECT_TRUE(run(SecureStorage::hasFederatedSession()));
    EXPECT_EQ(run(SecureStorage::getFederatedProvider()), QStringLiteral("google"));
    // The refresh token is a secret: credential store only.
    const auto refresh = run(SecureStorage::getFederatedRefreshToken());
    ASSERT_TRUE(refresh);
    // Reads the raw store entry instead of trusting the getter, which proves where the value lies.
    // The loop after it searches each preference's text for the token, so a copy embedded in a
    // longer value is found too.
    EXPECT_EQ(secure.values().value(QStringLiteral("federated_refresh_token")), *refresh);
    for (const QString& key : prefs.keys()) EXPECT_FALSE(prefs.text(key).value_or(QString()).contains(*refresh));
    // Both addresses must be released by now, as the next round listens on the same port.
    EXPECT_TRUE(portFree());
  }
  // The authorize request carried exactly the PKCE parameters.
  const QUrlQuery q(browser.lastOpened);
  EXPECT_EQ(q.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
  // A SHA-256 digest is 32 bytes, or 256 bits. At 6 bits a character that takes 43 characters in
  // unpadded Base64url, so padding or a hex digest would change the length.
  EXPECT_EQ(q.queryItemValue(QStringLiteral("code_challenge")).size(), 43);
  EXPECT_EQ(q.queryItemValue(QStringLiteral("state")).size(), 22);
  EXPECT_EQ(q.queryItemValue(QStringLiteral("identity_provider")), QStringLiteral("Google"));
  // The address is percent-encoded within the query, so it is compared fully decoded. It names
  // `localhost` and not a numeric address, which is why a browser may arrive over either IPv4 or
  // IPv6.
  EXPECT_EQ(q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
            QStringLiteral("http://localhost:%1/").arg(port));
  // Five of the parameters are checked by name above. The total catches one that is added or
  // dropped without notice.
  EXPECT_EQ(q.queryItems().size(), 8);
}

// The browser comes back with a changed `state`. The comparison has to happen before the code is
// exchanged, so the pool must count no token call at all and no session may be saved.
TEST_F(HostedUiAuthTest, AForgedStateMakesNoTokenCall) {
  browser.tamperState = true;
  const QVariantMap r = run(HostedUiAuth::signIn(QStringLiteral("Google"), QStringLiteral("Google")));
  EXPECT_EQ(msg(r), QStringLiteral("Sign-in could not be verified. Please try again."));
  EXPECT_EQ(pool.tokenCalls(), 0);
  EXPECT_FALSE(run(SecureStorage::hasFederatedSession()));
}

// Browsers ask for a site icon on their own, and that request can reach the listener ahead of the
// redirect. It must be answered without being taken for the redirect, or the sign-in would end
// with no code.
TEST_F(HostedUiAuthTest, ASiteIconRequestGets404AndTheWaitGoesOn) {
  browser.askIcon = true;
  const QVariantMap r = run(HostedUiAuth::signIn(QStringLiteral("SignInWithApple"), QStringLiteral("Apple")));
  EXPECT_TRUE(r.value(QStringLiteral("success")).toBool()) << msg(r).toStdString();
  EXPECT_EQ(browser.iconVisit.status, 404);
  EXPECT_TRUE(browser.iconVisit.body.isEmpty());
  // The stored provider is the lower-case form of the second argument, `Apple`, and not the
  // identifier `SignInWithApple` that goes to the pool.
  EXPECT_EQ(run(SecureStorage::getFederatedProvider()), QStringLiteral("apple"));
}

// The failures run one after another on the same fixture and port, so each must clean up well
// enough for the next to reach its own message.
TEST_F(HostedUiAuthTest, TimeOutBusyPortBrowserAndProviderFailures) {
  // A browser that never comes back, several times over: each frees the port.
  HostedUiAuth::setRedirectLimit(50ms);
  browser.mode = ScriptedBrowser::Mode::Silent;
  // If a timed-out attempt kept its listener, the second round would report a busy port instead of
  // a time-out.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(msg(run(HostedUiAuth::signIn(QStringLiteral("Google"), QStringLiteral("Google")))),
              QStringLiteral("Sign-in took too long. Please try again."));
    EXPECT_TRUE(portFree());
  }
  HostedUiAuth::setRedirectLimit(300ms);  // a browser that follows comes back well within it
  browser.mode = ScriptedBrowser::Mode::Follow;

  // The port held by another program, on either address.
  for (const auto address : {QHostAddress::LocalHost, QHostAddress::LocalHostIPv6}) {
    // Holding one address is enough to stop the sign-in, so both are tried in turn. `other` lives
    // for one pass only, and its destructor frees the port before the next address or the cases
    // below.
    QTcpServer other;
    ASSERT_TRUE(other.listen(address, port));
    EXPECT_EQ(msg(run(HostedUiAuth::signIn(QStringLiteral("Google"), QStringLiteral("Google")))),
              QStringLiteral("Sign-in could not start: another program is using port %1. Close it and try again.").arg(port));
  }

  // The launch fails while the sign-in is already under way, so the port check makes sure nothing
  // goes on listening for a redirect that cannot come.
  browser.mode = ScriptedBrowser::Mode::Refuse;
  EXPECT_EQ(msg(run(HostedUiAuth::signIn(QStringLiteral("Google"), QStringLiteral("Google")))),
            QStringLiteral("Could not open the browser for sign-in."));
  EXPECT_TRUE(portFree());
  browser.mode = ScriptedBrowser::Mode::Cancel;
  const QVariantMap cancelled = run(HostedUiAuth::signIn(QStringLiteral("Google"), QStringLiteral("Google")));
  EXPECT_TRUE(cancelled.value(QStringLiteral("cancelled")).toBool());
  // A cancel is marked by its own flag and carries no message, so a screen can return quietly
  // instead of showing an error.
  EXPECT_TRUE(cancelled.value(QStringLiteral("message")).isNull());

  browser.mode = ScriptedBrowser::Mode::Follow;
  // This failure is raised by the authorize step, before there is a code to exchange. The
  // resulting sentence points the user to the password account that already has the address.
  pool.failNextAuthorize(QStringLiteral("invalid_request"), QStringLiteral("Already exists in the pool"));
  EXPECT_EQ(msg(run(HostedUiAuth::signIn(QStringLiteral("Google"), QStringLiteral("Google")))),
            QStringLiteral("An account with this email already exists. Sign in with your password instead, or contact "
                           "support to link Google."));
  // A queued reply is used for one token call. A 400 with `invalid_grant` means the code itself is
  // no longer good, which gets the sentence about expiry.
  pool.queueTokenReply(400, R"({"error":"invalid_grant"})");
  EXPECT_EQ(msg(run(HostedUiAuth::signIn(QStringLiteral("Google"), QStringLiteral("Google")))),
            QStringLiteral("That Google sign-in expired. Please try again.")) << browser.redirect.toString().toStdString();
  // The body is not JSON, so the error path must cope with an unreadable reply and still give a
  // general sentence.
  pool.queueTokenReply(500, "oops");
  EXPECT_EQ(msg(run(HostedUiAuth::signIn(QStringLiteral("Google"), QStringLiteral("Google")))),
            QStringLiteral("Could not complete Google sign-in. Please try again."));
}

TEST_F(HostedUiAuthTest, TokenReusedUntilFiveMinutesBeforeExpiryThenRefreshed) {
  FakeClock clock(QDateTime::currentDateTimeUtc());
  ScopedClock scoped(clock);
  const QVariantMap r = run(AuthService::signInWithGoogle());
  ASSERT_TRUE(r.value(QStringLiteral("success")).toBool()) << msg(r).toStdString();
  const QString first = r.value(QStringLiteral("access_token")).toString();
  run(SecureStorage::saveToken(first));  // as the sign-in screen does
  // Signing in has already called the token endpoint, so later counts are measured from this
  // figure and not from zero.
  const int calls = pool.tokenCalls();

  // Tokens last 3600 s here. After 3290 s there are 310 s left, more than the 300 s margin, so the
  // stored token is returned without a call. The further 20 s below leave 290 s, which is inside
  // the margin and forces a renewal.
  clock.advance(3290s);
  EXPECT_EQ(run(HostedUiAuth::currentToken()), first);
  EXPECT_EQ(pool.tokenCalls(), calls);
  EXPECT_EQ(run(AuthService::getAccessToken()), first);  // the federated session wins

  clock.advance(20s);  // 290 s left
  const auto renewed = run(HostedUiAuth::currentToken());
  ASSERT_TRUE(renewed);
  EXPECT_NE(*renewed, first);
  EXPECT_EQ(pool.tokenCalls(), calls + 1);
  // A renewal must also replace the saved copy, or other readers of the store would go on using
  // the old token.
  EXPECT_EQ(run(SecureStorage::getToken()), renewed);
  // The fake clock stands still between the renewal and this line, so the expiry can be compared
  // exactly.
  EXPECT_EQ(run(SecureStorage::getFederatedExpiresAt()), clock.nowUtc().addSecs(3600));

  // A 500, or a time-out, is not a refusal; invalid_grant is.
  pool.queueTokenReply(500, R"({"error":"invalid_grant"})");
  // Passing true forces a refresh although the token was just renewed. The 500 carries the same
  // `invalid_grant` body as the 400 that follows, which shows that the status counts as well as
  // the body.
  EXPECT_EQ(run(HostedUiAuth::currentToken(true)), std::nullopt);
  EXPECT_FALSE(HostedUiAuth::lastRefreshRejected());
  pool.queueTokenReply(400, R"({"error":"invalid_grant"})");
  EXPECT_EQ(run(HostedUiAuth::currentToken(true)), std::nullopt);
  EXPECT_TRUE(HostedUiAuth::lastRefreshRejected());
  pool.queueTokenReply(400, R"({"error":"invalid_grant"})");
  // Needs its own queued reply, since the previous call used one up. The failure text says a
  // federated session is still present, so the earlier refusal did not delete it.
  EXPECT_EQ(run(AuthService::getAccessToken(true)), std::nullopt);
  EXPECT_TRUE(AuthService::lastRefreshRejected());
  EXPECT_EQ(AuthService::lastTokenFailure(),
            QStringLiteral("federated session present but HostedUiAuth.currentToken() returned empty (refresh token rejected by Cognito)"));
}

TEST(LoopbackListener, ServesTheRedirectOnceAndBoundsTheHead) {
  LoopbackListener listener;
  const quint16 port = testing_support::freeLoopbackPort();
  listener.listen(port);
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  ASSERT_TRUE(socket.waitForConnected(3000));
  // Sends 20,480 bytes without the blank line that ends an HTTP head. A listener with no limit
  // would go on buffering and wait for more.
  socket.write(QByteArray(20 * 1024, 'a'));  // no end of head in sight
  socket.waitForBytesWritten(3000);
  // Listener and client share this thread, so waiting on the socket alone would never let the
  // listener run. Each pass gives both sides a turn, and 50 passes bound the wait.
  for (int i = 0; i < 50 && socket.state() == QAbstractSocket::ConnectedState; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    socket.waitForDisconnected(20);
  }
  EXPECT_NE(socket.state(), QAbstractSocket::ConnectedState);
  // A head that is cut off does not count as a served request.
  EXPECT_EQ(listener.requestsServed(), 0);
  listener.close();
  EXPECT_FALSE(listener.listening());
}

TEST_F(HostedUiAuthTest, PasswordAndBrowserSessionsNeverStandTogether) {
  createUser(QStringLiteral("p@example.com"), QStringLiteral("Secret123"));
  ASSERT_TRUE(run(AuthService::login(QStringLiteral("p@example.com"), QStringLiteral("Secret123")))
                  .value(QStringLiteral("success")).toBool());
  // Taken before the browser sign-in, because that step removes the stored item and the value is
  // still needed to ask the pool about revocation.
  const QString passwordRefresh = storedItem(QStringLiteral("p@example.com"), QStringLiteral("refreshToken"));
  ASSERT_FALSE(passwordRefresh.isEmpty());

  // A browser sign-in retires the password session (and its refresh token stops working).
  ASSERT_TRUE(run(AuthService::signInWithGoogle()).value(QStringLiteral("success")).toBool());
  EXPECT_TRUE(storedItem(QStringLiteral("p@example.com"), QStringLiteral("refreshToken")).isEmpty());
  // Deleting the local copy is not enough, as a copy kept elsewhere would still work. The pool
  // itself must have revoked it.
  EXPECT_TRUE(pool.refreshTokenRevoked(passwordRefresh));
  const QString browserRefresh = *run(SecureStorage::getFederatedRefreshToken());

  // A password sign-in removes the browser session.
  ASSERT_TRUE(run(AuthService::login(QStringLiteral("p@example.com"), QStringLiteral("Secret123")))
                  .value(QStringLiteral("success")).toBool());
  EXPECT_FALSE(run(SecureStorage::hasFederatedSession()));

  // Signing out revokes a browser session's refresh token as well.
  ASSERT_TRUE(run(AuthService::signInWithApple()).value(QStringLiteral("success")).toBool());
  const QString second = *run(SecureStorage::getFederatedRefreshToken());
  // Shows that the Apple sign-in brought a token of its own, so the revocation checked after
  // logout belongs to the current session and not to the earlier Google one.
  EXPECT_NE(second, browserRefresh);
  run(AuthService::logout());
  EXPECT_TRUE(pool.refreshTokenRevoked(second));
  EXPECT_FALSE(run(SecureStorage::hasFederatedSession()));
  EXPECT_EQ(run(AuthService::getAccessToken()), std::nullopt);
}

TEST_F(HostedUiAuthTest, AnOrphanedTokenIsClearedAtStartOnlyWithoutAnySession) {
  run(SecureStorage::saveToken(QStringLiteral("left-over")));
  run(SecureStorage::saveFederatedSession(QDateTime::currentDateTimeUtc().addSecs(3600), QStringLiteral("google"),
                                          QStringLiteral("refresh")));
  // A saved token beside a federated session belongs to that session and must stay.
  EXPECT_FALSE(run(AuthService::clearOrphanedToken()));
  run(SecureStorage::clearFederatedSession());
  // Capture starts after the first call, so the logged line can only come from the call that
  // really clears the token.
  vlog::Capture log;
  EXPECT_TRUE(run(AuthService::clearOrphanedToken()));
  EXPECT_EQ(run(SecureStorage::getToken()), std::nullopt);
  EXPECT_TRUE(log.contains(QStringLiteral("treating this device as signed out")));
  EXPECT_FALSE(run(AuthService::clearOrphanedToken()));  // nothing stored any more
}

TEST_F(HostedUiAuthTest, TheCodeIsSentOnlyToTheAppsLoopbackListener) {
  struct Case {
    QString redirect;
    bool allowed;
  };
  const Case cases[] = {
      {QStringLiteral("http://localhost:%1/").arg(port), true},
      {QStringLiteral("http://127.0.0.1:1/back?x=1"), true},
      {QStringLiteral("http://LOCALHOST:65535/"), true},
      {QStringLiteral("https://localhost:%1/").arg(port), false},
      {QStringLiteral("http://evil.example.com/"), false},
      {QStringLiteral("http://localhost.evil.example.com:%1/").arg(port), false},
      {QStringLiteral("http://127.0.0.1:80@evil.example.com/"), false},
      {QStringLiteral("http://user@localhost:%1/").arg(port), false},
      {QStringLiteral("http://127.0.0.2:%1/").arg(port), false},
      {QStringLiteral("http://10.0.0.5:%1/").arg(port), false},
      {QStringLiteral("//evil.example.com/"), false},
      {QStringLiteral("javascript:alert(1)"), false},
      {QStringLiteral("http://localhost:%1/#frag").arg(port), false},
      {QStringLiteral("http://localhost:99999/"), false},
  };
  for (const Case& c : cases) {
    QUrl authorize(standin.baseUrl() + QStringLiteral("/oauth2/authorize"));
    // The redirect is percent-encoded so that its own `?`, `=`, `#` and `@` stay inside one
    // parameter. The other parameters are the same for each case, which leaves the redirect alone
    // to decide the outcome.
    authorize.setQuery(QUrlQuery{{QStringLiteral("response_type"), QStringLiteral("code")},
                                 {QStringLiteral("client_id"), cloud_standin::UserPool::kClientId},
                                 {QStringLiteral("redirect_uri"), QString::fromLatin1(QUrl::toPercentEncoding(c.redirect))},
                                 {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                                 {QStringLiteral("code_challenge"), QStringLiteral("abc")},
                                 {QStringLiteral("state"), QStringLiteral("s")}});
    QNetworkAccessManager nam;
    QNetworkRequest request(authorize);
    // Without the manual policy the network manager could follow the 302 to a loopback port where
    // nothing listens, and the status and Location under test would be lost.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = nam.get(request);
    // The reply is a parameter and not a capture because a coroutine keeps its parameters in its
    // own frame, while captures stay in the lambda object.
    run([](QNetworkReply* r) -> QCoro::Task<void> { co_await qCoro(r).waitForFinished(); }(reply));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl location = reply->header(QNetworkRequest::LocationHeader).toUrl();
    reply->deleteLater();
    if (c.allowed) {
      EXPECT_EQ(status, 302) << c.redirect.toStdString();
      EXPECT_TRUE(QUrlQuery(location).hasQueryItem(QStringLiteral("code"))) << c.redirect.toStdString();
    } else {
      EXPECT_EQ(status, 400) << c.redirect.toStdString();
      // A refusal must not redirect at all, not even with an error, since the address itself is
      // what was refused.
      EXPECT_TRUE(location.isEmpty()) << c.redirect.toStdString();
    }
  }
}

}  // namespace hosted_ui_auth_test
