// The sign-in service against the user-pool stand-in: sign-up, codes, SRP sign-in, refresh, password
// reset and deletion; where tokens are kept; the token sources' statuses and the stored-token fallback.
#include "core/clock.h"
#include "core/log.h"
#include "models/user.h"
#include "services/auth/cognito_auth_tokens.h"
#include "services/auth/cognito_user_pool.h"
#include "services/auth/join_reasons_service.h"
#include "services/auth/user_profile_service.h"
#include "tests/sign_in/sign_in_fixture.h"
#include "utils/jwt_utils.h"
#include "utils/secure_storage.h"

#include <nlohmann/json.hpp>

namespace auth_service_test {

using testing_support::run;
using namespace std::chrono_literals;

// Both helpers read the service's result map by key. A missing key gives an empty string or false,
// so a map without "success" counts as a failure.
QString msg(const QVariantMap& r) { return r.value(QStringLiteral("message")).toString(); }
bool ok(const QVariantMap& r) { return r.value(QStringLiteral("success")).toBool(); }

// Joins a base64url header and payload, both without padding, and a literal x where the signature
// would be. That is enough for code that just reads the payload; exp is in seconds since the
// epoch.
QString unsignedJwt(qint64 exp) {
  const auto enc = [](const QByteArray& b) {
    return QString::fromLatin1(b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
  };
  return enc("{\"alg\":\"none\"}") + QLatin1Char('.') + enc("{\"exp\":" + QByteArray::number(exp) + "}") +
         QStringLiteral(".x");
}

using AuthServiceTest = SignInFixture;

// Takes one account through its whole life. The order matters, since each step builds on what the
// earlier ones left in the pool and the stores: the password set by the reset, for example, is the
// one the final sign-ins use.
TEST_F(AuthServiceTest, SignUpConfirmSignInRefreshResetAndDelete) {
  const QString email = QStringLiteral("asha@example.com");
  auto r = run(AuthService::signup(QStringLiteral(" Asha@Example.com "), QStringLiteral("Asha Rao"),
                                   QStringLiteral("Secret123"), QStringLiteral("98765 43210")));
  EXPECT_TRUE(ok(r));
  EXPECT_EQ(msg(r), QStringLiteral("Account created successfully!"));
  // The first sign-up gave the address with spaces and capitals. This one gives it trimmed and in
  // lower case and is refused as a duplicate, which shows that both forms lead to the same
  // account.
  r = run(AuthService::signup(email, QStringLiteral("Asha"), QStringLiteral("Secret123"), QString()));
  EXPECT_FALSE(ok(r));
  EXPECT_EQ(r.value(QStringLiteral("code")).toString(), QStringLiteral("UsernameExistsException"));
  EXPECT_EQ(msg(r), QStringLiteral("An account with this email already exists."));

  // Not confirmed yet.
  EXPECT_EQ(msg(run(AuthService::login(email, QStringLiteral("Secret123")))),
            QStringLiteral("Email not verified. Please verify your email first."));
  const QString firstCode = *pool.lastCode(email);
  EXPECT_EQ(msg(run(AuthService::sendOtp(email))), QStringLiteral("OTP sent to asha@example.com"));
  EXPECT_EQ(msg(run(AuthService::verifyOtp(email, firstCode == QStringLiteral("000000") ? QStringLiteral("111111")
                                                                                      : QStringLiteral("000000")))),
            QStringLiteral("Invalid verification code. Please try again."));
  r = run(AuthService::verifyOtp(email, *pool.lastCode(email)));
  EXPECT_EQ(msg(r), QStringLiteral("Email verified successfully!"));

  // One character off the right password. The message leaves open whether the e-mail or the
  // password was wrong.
  EXPECT_EQ(msg(run(AuthService::login(email, QStringLiteral("Secret124")))), QStringLiteral("Incorrect email or password."));
  r = run(AuthService::login(QStringLiteral("ASHA@example.com"), QStringLiteral("Secret123")));
  ASSERT_TRUE(ok(r)) << msg(r).toStdString();
  EXPECT_EQ(msg(r), QStringLiteral("Login successful!"));
  const QVariantMap user = r.value(QStringLiteral("user")).toMap();
  EXPECT_EQ(user.value(QStringLiteral("email")).toString(), email);
  EXPECT_EQ(user.value(QStringLiteral("full_name")).toString(), QStringLiteral("Asha Rao"));
  EXPECT_EQ(user.value(QStringLiteral("name")).toString(), QStringLiteral("Asha Rao"));
  // The number was entered as "98765 43210": the space is dropped and +91 put in front of the ten
  // digits.
  EXPECT_EQ(user.value(QStringLiteral("phone")).toString(), QStringLiteral("+919876543210"));
  EXPECT_TRUE(user.value(QStringLiteral("is_verified")).toBool());

  // Tokens live in the credential store only; the preferences hold none of them.
  const auto access = run(AuthService::getAccessToken());
  // An assertion, not an expectation, because the token is dereferenced below.
  ASSERT_TRUE(access);
  // The numeric user_id is derived from the token's sub claim through User::idFor, so the expected
  // value is computed from the same claim and not written as a constant.
  const QString sub = json::string(decodeJwtPayload(*access), "sub").value_or(QString());
  EXPECT_EQ(user.value(QStringLiteral("user_id")).toLongLong(), User::idFor(sub));
  EXPECT_EQ(storedItem(email, QStringLiteral("accessToken")), *access);
  EXPECT_FALSE(storedItem(email, QStringLiteral("refreshToken")).isEmpty());
  // Searches each preference for the token as a substring, so a token inside a longer value is
  // found too.
  for (const QString& key : prefs.keys())
    EXPECT_FALSE(prefs.text(key).value_or(QString()).contains(*access)) << key.toStdString();
  EXPECT_TRUE(pool.bearerAccepted(access->toLatin1()));
  EXPECT_TRUE(run(AuthService::isLoggedIn()));

  // A forced refresh gets new tokens from the refresh token.
  QThread::msleep(1100);  // a later second makes a different token
  const auto renewed = run(AuthService::getAccessToken(true));
  ASSERT_TRUE(renewed);
  EXPECT_NE(*renewed, *access);
  EXPECT_TRUE(pool.bearerAccepted(renewed->toLatin1()));
  const auto idToken = run(AuthService::getIdToken(false));
  ASSERT_TRUE(idToken);
  EXPECT_EQ(json::string(decodeJwtPayload(*idToken), "email"), email);

  // Forgot and confirm.
  EXPECT_EQ(msg(run(AuthService::forgotPassword(email))), QStringLiteral("Reset code sent to asha@example.com"));
  // resetPassword takes no e-mail: it relies on the forgotPassword call before it to say whose
  // password changes. A wrong code and a too short password both leave the reset open, so the
  // third call still succeeds.
  EXPECT_EQ(msg(run(AuthService::resetPassword(QStringLiteral("NewSecret9"), QStringLiteral("bad")))),
            QStringLiteral("Invalid verification code. Please try again."));
  EXPECT_EQ(msg(run(AuthService::resetPassword(QStringLiteral("short"), *pool.lastCode(email)))),
            QStringLiteral("Password must be at least 8 characters."));
  EXPECT_EQ(msg(run(AuthService::resetPassword(QStringLiteral("NewSecret9"), *pool.lastCode(email)))),
            QStringLiteral("Password reset successful!"));
  EXPECT_FALSE(ok(run(AuthService::login(email, QStringLiteral("Secret123")))));
  ASSERT_TRUE(ok(run(AuthService::login(email, QStringLiteral("NewSecret9")))));

  // Deleting the login: the next sign-in finds no account.
  const auto last = run(AuthService::getAccessToken());
  // Goes to the pool client directly. No e-mail is passed, so the access token alone tells the
  // pool which account to delete.
  run(AuthService::pool().deleteUser(*last));
  EXPECT_FALSE(pool.hasUser(email));
  EXPECT_EQ(msg(run(AuthService::login(email, QStringLiteral("NewSecret9")))), QStringLiteral("No account found with this email."));
}

// Each password breaks one rule at a time: "short1" has a digit but just six characters, while "no
// digits here" has fourteen characters and no digit. The address can be used twice because the
// first refusal creates no account.
TEST_F(AuthServiceTest, PasswordRefusalsAndResetWithoutAStart) {
  auto r = run(AuthService::signup(QStringLiteral("b@example.com"), QStringLiteral("B"), QStringLiteral("short1"), QString()));
  EXPECT_EQ(msg(r), QStringLiteral("Password must be at least 8 characters."));
  EXPECT_EQ(r.value(QStringLiteral("code")).toString(), QStringLiteral("InvalidPasswordException"));
  r = run(AuthService::signup(QStringLiteral("b@example.com"), QStringLiteral("B"), QStringLiteral("no digits here"), QString()));
  EXPECT_EQ(msg(r), QStringLiteral("Password must have numeric characters."));

  const int before = standin.requests().size();
  EXPECT_EQ(msg(run(AuthService::resetPassword(QStringLiteral("Whatever9"), QStringLiteral("123456")))),
            QStringLiteral("Session expired. Please restart."));
  EXPECT_EQ(standin.requests().size(), before);
}

TEST_F(AuthServiceTest, UnreachablePoolGivesTheRealCause) {
  pointAt(QStringLiteral("http://127.0.0.1:1/userpool/"));
  // The service is reset and initialised again after the address changes, so that the sign-ins
  // below use the new one, a local port where nothing is expected to listen.
  AuthService::reset();
  run(AuthService::init());
  // Repeated on purpose: a failed first sign-in must not change the cause that later ones report.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(msg(run(AuthService::login(QStringLiteral("x@example.com"), QStringLiteral("Secret123")))),
              QStringLiteral("No internet connection. Please check your network and try again."));
  // Reset without init this time. A sign-in on a service that is not set up gives the general
  // message, not the network one.
  AuthService::reset();
  EXPECT_EQ(msg(run(AuthService::login(QStringLiteral("x@example.com"), QStringLiteral("Secret123")))),
            QStringLiteral("Something went wrong. Please try again."));
}

// Without a pool session, get() turns to the token held in SecureStorage and judges it by its exp
// claim: one with 20 seconds left is turned down, one with 60 is handed out as it is.
TEST_F(AuthServiceTest, TokenSourceFallsBackToAStoredTokenOnlyWithMoreThanThirtySecondsLeft) {
  // No user-pool session at all: only a stored session token.
  const qint64 now = Clock::instance().nowUtc().toSecsSinceEpoch();
  CognitoAuthTokens tokens;
  run(SecureStorage::saveToken(unsignedJwt(now + 20)));
  auto r = run(tokens.get());
  EXPECT_EQ(r.status, TokenStatus::unavailable);
  EXPECT_EQ(r.message, QStringLiteral("no Cognito user in the local pool store (signed out, or storage cleared)"));

  const QString fresh = unsignedJwt(now + 60);
  run(SecureStorage::saveToken(fresh));
  r = run(tokens.get());
  EXPECT_EQ(r.status, TokenStatus::ok);
  EXPECT_EQ(r.token, fresh);
  r = run(tokens.get(true));  // a forced refresh never uses the stored token
  EXPECT_EQ(r.status, TokenStatus::unavailable);

  // With nothing stored the status is missing, where a stored token that could not be used gave
  // unavailable. Callers can tell the two apart.
  run(SecureStorage::clearSession());
  EXPECT_EQ(run(tokens.get()).status, TokenStatus::missing);
}

TEST_F(AuthServiceTest, ForcedRefreshWithoutRefreshTokenIsRejected) {
  createUser(QStringLiteral("c@example.com"), QStringLiteral("Secret123"));
  ASSERT_TRUE(ok(run(AuthService::login(QStringLiteral("c@example.com"), QStringLiteral("Secret123")))));
  CognitoAuthTokens tokens;
  auto r = run(tokens.get());
  ASSERT_EQ(r.status, TokenStatus::ok);
  // SecureStorage is also where the stored-token fallback looks, so it holds the same token that
  // the pool session gave.
  EXPECT_EQ(run(SecureStorage::getToken()), r.token);  // stored as the session token
  // Takes the refresh token out of the credential store without telling the service. The key is
  // made of the provider prefix, the client id, the e-mail and the item name, and has to match
  // what sign-in wrote, or the token would stay and the refresh would succeed.
  run(secure.remove(QStringLiteral("CognitoIdentityServiceProvider.") + cloud_standin::UserPool::kClientId +
                    QStringLiteral(".c@example.com.refreshToken")));
  r = run(tokens.get(true));
  // Rejected, not unavailable: the session exists but cannot be renewed. lastRefreshRejected still
  // reports this after the call has returned.
  EXPECT_EQ(r.status, TokenStatus::rejected);
  EXPECT_TRUE(AuthService::lastRefreshRejected());
}

TEST_F(AuthServiceTest, ATokenFetchedAcrossASignOutIsNotStored) {
  createUser(QStringLiteral("d@example.com"), QStringLiteral("Secret123"));
  ASSERT_TRUE(ok(run(AuthService::login(QStringLiteral("d@example.com"), QStringLiteral("Secret123")))));
  // The epoch has to be read before the token is fetched. The sign-out changes it, so the save
  // sees a different identity and returns false. An epoch read after the sign-out would match, and
  // the old user's token would be stored for the next one.
  const std::int64_t epoch = SecureStorage::identityEpoch();
  const auto token = run(AuthService::getAccessToken());
  run(SecureStorage::clearSession());
  EXPECT_FALSE(run(SecureStorage::saveTokenIfIdentityUnchanged(*token, epoch)));
  EXPECT_EQ(run(SecureStorage::getToken()), std::nullopt);
}

TEST_F(AuthServiceTest, ProfileSavedAndReadThroughTheCloudWithTheIdToken) {
  createUser(QStringLiteral("e@example.com"), QStringLiteral("Secret123"));
  ApiClient client(nullptr, std::make_shared<CognitoIdTokens>());
  // The service is handed a plain pointer to this local client, which is why the test sets it back
  // to null at its end.
  UserProfileService::setClient(&client);
  // Signed out: the read fails, after the client's tries for a token, and the user goes on.
  {
    FakeClock paused(Clock::instance().nowUtc());  // the tries' pauses pass at once
    ScopedClock scoped(paused);
    EXPECT_EQ(run(UserProfileService::fetch()), std::nullopt);
    // The fake clock records the pauses instead of waiting: 1 s, then 2 s. A change to the number
    // of tries or their spacing fails here, though fetch would still give nullopt.
    EXPECT_EQ(paused.sleeps(), (std::vector<std::chrono::milliseconds>{1s, 2s}));
  }
  ASSERT_TRUE(ok(run(AuthService::login(QStringLiteral("e@example.com"), QStringLiteral("Secret123")))));
  auto fetched = run(UserProfileService::fetch());
  // Two kinds of absence: fetch gives nullopt when the read itself failed, and a result with an
  // empty profile when the read worked but nothing has been saved yet.
  ASSERT_TRUE(fetched);
  EXPECT_FALSE(fetched->profile);
  EXPECT_EQ(missingProfileFields(fetched->profile).size(), 3);
  // A name and phone known from elsewhere fill their gaps, so of the three missing fields just the
  // company name is left to ask for.
  EXPECT_EQ(missingProfileFields(fetched->profile, QStringLiteral("Google Name"), QStringLiteral("9876543210")),
            QSet<ProfileField>{ProfileField::companyName});

  // Here nullopt means that save had no error to report, the opposite of fetch. The values go in
  // untidy: outer spaces are trimmed, and "098765 43210" loses its leading zero and space before
  // +91 is added.
  EXPECT_EQ(run(UserProfileService::save(QStringLiteral("  Esha K "), QStringLiteral("098765 43210"), QStringLiteral(" Esha Traders "))),
            std::nullopt);
  fetched = run(UserProfileService::fetch());
  ASSERT_TRUE(fetched && fetched->profile);
  EXPECT_EQ(fetched->profile->fullName, QStringLiteral("Esha K"));
  EXPECT_EQ(fetched->profile->phone, QStringLiteral("+919876543210"));
  EXPECT_EQ(fetched->profile->companyName, QStringLiteral("Esha Traders"));
  EXPECT_TRUE(missingProfileFields(fetched->profile).isEmpty());
  // The calls carried the ID token.
  const auto requests = standin.requests();
  // A reference into the local list above, so that list has to stay in scope while it is used.
  const auto& last = requests.last();
  // mid(7) cuts off "Bearer " with its space. The token_use claim tells an ID token from an access
  // token.
  EXPECT_EQ(json::string(decodeJwtPayload(QString::fromLatin1(last.header("authorization").mid(7))), "token_use"),
            QStringLiteral("id"));

  // Held sign-up details: another e-mail's are neither used nor removed; old ones go.
  run(UserProfileService::rememberSignupDetails(QStringLiteral("Other@Example.com"), QStringLiteral("O"), QStringLiteral("9876543210"),
                                                QStringLiteral("Co")));
  EXPECT_EQ(run(UserProfileService::pendingSignupDetails(QStringLiteral("e@example.com"))), std::nullopt);
  EXPECT_TRUE(prefs.contains(UserProfileService::kPendingKey));
  EXPECT_TRUE(run(UserProfileService::pendingSignupDetails(QStringLiteral("other@example.com"))));
  // At 31 days the details are too old even for their own address, which matched a moment ago, and
  // the read that finds this removes the key. The fake time applies just inside the block below.
  FakeClock later(Clock::instance().nowUtc().addDays(31));
  {
    ScopedClock scoped(later);
    EXPECT_EQ(run(UserProfileService::pendingSignupDetails(QStringLiteral("other@example.com"))), std::nullopt);
  }
  EXPECT_FALSE(prefs.contains(UserProfileService::kPendingKey));
  UserProfileService::setClient(nullptr);
}

TEST_F(AuthServiceTest, CloudStandinRefusesForgedOrMissingBearerTokens) {
  createUser(QStringLiteral("f@example.com"), QStringLiteral("Secret123"));
  ASSERT_TRUE(ok(run(AuthService::login(QStringLiteral("f@example.com"), QStringLiteral("Secret123")))));
  const QString token = *run(AuthService::getIdToken(false));
  EXPECT_TRUE(pool.bearerAccepted(token.toLatin1()));
  QString forged = token;
  // Changes the last but one character of the payload, two places before the final dot. Picking B
  // for an A and A for anything else makes sure that the text differs, while the signature stays
  // as it was issued.
  forged[forged.lastIndexOf(QLatin1Char('.')) - 2] = forged[forged.lastIndexOf(QLatin1Char('.')) - 2] == QLatin1Char('A')
                                                         ? QLatin1Char('B') : QLatin1Char('A');
  EXPECT_FALSE(pool.bearerAccepted(forged.toLatin1()));
  // This token has 600 seconds left, so its refusal cannot be put down to age.
  EXPECT_FALSE(pool.bearerAccepted(unsignedJwt(Clock::instance().nowUtc().toSecsSinceEpoch() + 600).toLatin1()));
  StaticAuthTokens bad(TokenResult::ok(forged));
  // The deleter does nothing because bad is a local object, which a shared_ptr must not delete. It
  // is declared before the client and so outlives it.
  ApiClient client(nullptr, std::shared_ptr<AuthTokens>(&bad, [](AuthTokens*) {}));
  // A direct rpc call throws on refusal, where UserProfileService::fetch turns a failed read into
  // nullopt.
  EXPECT_THROW(run(client.rpc(QStringLiteral("getMyProfile"), Json::object())), ApiException);
}

TEST_F(AuthServiceTest, JoinReasonsHeldUntilSentAfterSignIn) {
  // Unknown ids are dropped and the known order kept.
  run(JoinReasonsService::rememberOnDevice({QStringLiteral("scan_bill"), QStringLiteral("bogus"),
                                            QStringLiteral("ask_questions")}));
  EXPECT_EQ(run(JoinReasonsService::pending()),
            (QStringList{QStringLiteral("ask_questions"), QStringLiteral("scan_bill")}));

  ApiClient client(nullptr, std::make_shared<CognitoIdTokens>());
  JoinReasonsService::setClient(&client);
  // Signed out: the send fails, after the client's tries for a token, and the reasons stay for the next
  // sign-in.
  {
    FakeClock paused(Clock::instance().nowUtc());  // the tries' pauses pass at once
    ScopedClock scoped(paused);
    run(JoinReasonsService::sendPendingAfterSignIn());
    // sendPendingAfterSignIn gives no result that is checked here, so the recorded pauses are the
    // proof that a send was attempted at all.
    EXPECT_EQ(paused.sleeps(), (std::vector<std::chrono::milliseconds>{1s, 2s}));
  }
  EXPECT_TRUE(prefs.contains(JoinReasonsService::kPendingKey));

  createUser(QStringLiteral("j@example.com"), QStringLiteral("Secret123"));
  ASSERT_TRUE(ok(run(AuthService::login(QStringLiteral("j@example.com"), QStringLiteral("Secret123")))));
  // The same call as before, now with a token to be had. Success removes the held key, so a later
  // sign-in does not send the reasons again.
  run(JoinReasonsService::sendPendingAfterSignIn());
  EXPECT_FALSE(prefs.contains(JoinReasonsService::kPendingKey));
  EXPECT_EQ(pool.joinReasonsOf(QStringLiteral("j@example.com")), Json::parse(R"(["ask_questions","scan_bill"])"));
  // The remaining steps concern just what is held on the device and need no client.
  JoinReasonsService::setClient(nullptr);

  // Held longer than 30 days, or unreadable: removed on the next read.
  run(JoinReasonsService::rememberOnDevice({QStringLiteral("add_vouchers")}));
  FakeClock later(Clock::instance().nowUtc().addDays(31));
  {
    ScopedClock scoped(later);
    EXPECT_EQ(run(JoinReasonsService::pending()), std::nullopt);
  }
  EXPECT_FALSE(prefs.contains(JoinReasonsService::kPendingKey));
  // Written straight to the preferences, past the service, to act as a damaged entry. Removing it
  // on the first read keeps later reads from meeting it again.
  prefs.setValue(JoinReasonsService::kPendingKey, QStringLiteral("{not json"));
  EXPECT_EQ(run(JoinReasonsService::pending()), std::nullopt);
  EXPECT_FALSE(prefs.contains(JoinReasonsService::kPendingKey));
}

TEST_F(AuthServiceTest, AFewWrongCodesEndTheCodeUntilANewOneIsSent) {
  const QString email = QStringLiteral("guess@example.com");
  ASSERT_TRUE(ok(run(AuthService::signup(email, QStringLiteral("G"), QStringLiteral("Secret123"), QString()))));
  // Picks a code that is sure to be wrong: 000000, or 111111 when 000000 happens to be right. The
  // pool's latest code is read at each call because askAgain can replace it.
  const auto wrongFor = [&] {
    const QString right = *pool.lastCode(email);
    return right == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
  };
  // The confirmation code, then the reset code: each takes a few wrong tries, then is ended for good.
  struct Step {
    std::function<QVariantMap(const QString&)> tryCode;
    std::function<void()> askAgain;
    const char* doneText;
  };
  // Both flows go through one loop body: tryCode enters a code, askAgain has a new one sent, and
  // doneText is the message for an accepted code.
  const Step steps[] = {
      {[&](const QString& c) { return run(AuthService::verifyOtp(email, c)); },
       [&] { run(AuthService::sendOtp(email)); }, "Email verified successfully!"},
      {[&](const QString& c) { return run(AuthService::resetPassword(QStringLiteral("NewSecret9"), c)); },
       [&] { run(AuthService::forgotPassword(email)); }, "Password reset successful!"},
  };
  for (const Step& s : steps) {
    // Sign-up has already sent the first confirmation code, so just the reset asks before its
    // first try. The entry is recognised by its address, so the order of the array matters.
    if (&s == &steps[1]) s.askAgain();  // a reset starts with its request
    // Kept from before the guessing, so that the very code that was right can be tried after the
    // limit is reached.
    const QString right = *pool.lastCode(email);
    // Counting from 1 leaves one try short of the limit. If kCodeTries were 5, four wrong codes
    // would get the ordinary refusal here, and the fifth, after the loop, the limit message.
    for (int i = 1; i < cloud_standin::UserPool::kCodeTries; ++i)
      EXPECT_EQ(msg(s.tryCode(wrongFor())), QStringLiteral("Invalid verification code. Please try again.")) << i;
    EXPECT_EQ(msg(s.tryCode(wrongFor())), QStringLiteral("Attempt limit exceeded. Please try again later."));
    EXPECT_EQ(msg(s.tryCode(right)), QStringLiteral("Code has expired. Please request a new one."))
        << "the right code no longer works once guessing ended it";
    s.askAgain();
    // The wrong try comes first on purpose: had the old count carried over, it would not get the
    // ordinary refusal again.
    EXPECT_EQ(msg(s.tryCode(wrongFor())), QStringLiteral("Invalid verification code. Please try again."));
    EXPECT_EQ(msg(s.tryCode(*pool.lastCode(email))), QString::fromLatin1(s.doneText)) << "a new code starts afresh";
  }
  // Needs both flows to have taken effect: the e-mail confirmed by the first step and the password
  // set by the second.
  EXPECT_TRUE(ok(run(AuthService::login(email, QStringLiteral("NewSecret9")))));
}

}  // namespace auth_service_test
