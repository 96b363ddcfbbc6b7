// The sign-in rules that need no server: the form validators, mobile normalisation, the user-pool error
// and password-refusal sentences, phone formatting, the JWT readers, the user record, the user-id hash
// and the in-memory password hand-off.
#include "core/clock.h"
#include "core/errors.h"
#include "models/user.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "services/auth/auth_service.h"
#include "services/auth/signup_password_handoff.h"
#include "utils/jwt_utils.h"
#include "utils/validators.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace sign_in_rules_test {

using namespace std::chrono_literals;
using Text = std::optional<QString>;

// Builds a three-part token with any payload, including a malformed one. Segments are Base64url
// without padding, as JWTs require. The signature is just the text `sig`, which is enough because
// the readers tested here decode the payload and do not verify it.
QString jwtWith(const QByteArray& payload) {
  const auto enc = [](const QByteArray& b) {
    return QString::fromLatin1(b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
  };
  return enc("{\"alg\":\"none\"}") + QLatin1Char('.') + enc(payload) + QStringLiteral(".sig");
}

TEST(Validators, FieldRulesInOrder) {
  struct Case {
    // Each rule takes an optional text and returns the sentence to show, or nullopt when the value
    // is accepted. The shared signature lets one table cover them all.
    Text (*rule)(const Text&);
    Text value;
    Text expected;
  };
  // One character over the password limit. The table also holds a password of exactly 256
  // characters, which passes.
  const QString s257(257, QLatin1Char('a'));
  // The rows sit on either side of each limit. Seven password characters fail, while seven spaces
  // and an `x` make eight and pass, so spaces count towards the length. Eight blanks are long
  // enough but are refused by the later rule. Sign-in asks for only six characters where sign-up
  // asks for eight. Names are trimmed before counting, so ` A ` has length 1, but email addresses
  // are not trimmed, so a leading space or a trailing newline is an error.
  const Case cases[] = {
      {Validators::validateEmail, std::nullopt, QStringLiteral("Email is required")},
      {Validators::validateEmail, QStringLiteral(""), QStringLiteral("Email is required")},
      {Validators::validateEmail, QStringLiteral("a@b.co"), std::nullopt},
      {Validators::validateEmail, QStringLiteral(" a@b.co"), QStringLiteral("Please enter a valid email")},
      {Validators::validateEmail, QStringLiteral("a@b.co\n"), QStringLiteral("Please enter a valid email")},
      {Validators::validateEmail, QStringLiteral("a@b"), QStringLiteral("Please enter a valid email")},
      {Validators::validateEmail, QStringLiteral("a@-b.com"), QStringLiteral("Please enter a valid email")},
      {Validators::validatePassword, QStringLiteral(""), QStringLiteral("Password is required")},
      {Validators::validatePassword, QStringLiteral("1234567"), QStringLiteral("Password must be at least 8 characters")},
      {Validators::validatePassword, s257, QStringLiteral("Password must be at most 256 characters")},
      {Validators::validatePassword, QStringLiteral("        "), QStringLiteral("Password cannot be only spaces")},
      {Validators::validatePassword, QStringLiteral(" \t\n\v\f\r  "), QStringLiteral("Password cannot be only spaces")},
      {Validators::validatePassword, QStringLiteral("       x"), std::nullopt},
      {Validators::validatePassword, QString(256, QLatin1Char('a')), std::nullopt},
      {Validators::validateLoginPassword, QStringLiteral("12345"), QStringLiteral("Password too short")},
      {Validators::validateLoginPassword, QStringLiteral("123456"), std::nullopt},
      {Validators::validateName, QStringLiteral("   "), QStringLiteral("Name is required")},
      {Validators::validateName, QStringLiteral(" A "), QStringLiteral("Name must be at least 2 characters")},
      {Validators::validateName, QString(81, QLatin1Char('n')), QStringLiteral("Name must be at most 80 characters")},
      {Validators::validateName, QStringLiteral(" Al "), std::nullopt},
      {Validators::validateCompanyName, std::nullopt, QStringLiteral("Company name is required")},
      {Validators::validateCompanyName, QStringLiteral("X"), QStringLiteral("Company name must be at least 2 characters")},
      {Validators::validateCompanyName, QString(121, QLatin1Char('c')),
       QStringLiteral("Company name must be at most 120 characters")},
      {Validators::validateCompanyName, QString(120, QLatin1Char('c')), std::nullopt},
      {Validators::validateMobile, QStringLiteral("  "), QStringLiteral("Mobile number is required")},
      {Validators::validateMobile, QStringLiteral("12345"),
       QStringLiteral("Enter a mobile number: 10 digits, or + and the country code")},
      {Validators::validateMobile, QStringLiteral("98765 43210"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rule(c.value), c.expected) << c.value.value_or(QStringLiteral("<null>")).toStdString();

  // The first argument is the confirmation and the second the password. An empty confirmation is
  // reported as missing before the two are compared.
  EXPECT_EQ(Validators::validateConfirmPassword(QStringLiteral(""), QStringLiteral("a")),
            QStringLiteral("Please confirm your password"));
  // The trailing space matters: passwords are compared exactly, without trimming.
  EXPECT_EQ(Validators::validateConfirmPassword(QStringLiteral("secret1 "), QStringLiteral("secret1")),
            QStringLiteral("Passwords do not match"));
  EXPECT_EQ(Validators::validateConfirmPassword(QStringLiteral("secret1"), QStringLiteral("secret1")), std::nullopt);
}

TEST(Validators, NormalizeMobileTable) {
  // A bare ten-digit number must start with 6 to 9 and gets `+91`. A leading 0 is dropped first,
  // and twelve digits starting with 91 only need the plus. Numbers with another country code need
  // 8 to 15 digits and may not start with 0. A `+91` number is held to the stricter rule, so
  // `+9198765432101` is refused although 13 digits would suit another country.
  const std::pair<Text, Text> cases[] = {
      {QStringLiteral("09876543210"), QStringLiteral("+919876543210")},
      {QStringLiteral("+91 98765 43210"), QStringLiteral("+919876543210")},
      {QStringLiteral("+91 98765 4321"), std::nullopt},
      {QStringLiteral("+44 7911 123456"), QStringLiteral("+447911123456")},
      {QStringLiteral("+1 2025550123"), QStringLiteral("+12025550123")},
      {QStringLiteral("+0 12345678"), std::nullopt},
      {QStringLiteral("5876543210"), std::nullopt},
      {QStringLiteral("919876543210"), QStringLiteral("+919876543210")},
      {QStringLiteral("  9876543210 "), QStringLiteral("+919876543210")},
      {QStringLiteral("+1234567"), std::nullopt},            // 7 digits
      {QStringLiteral("+1234567890123456"), std::nullopt},   // 16 digits
      {QStringLiteral("+9198765432101"), std::nullopt},      // 91 with 13 digits
      {std::nullopt, std::nullopt},
      {QStringLiteral("٩٨٧٦٥٤٣٢١٠"), std::nullopt},  // digits of another script are not ASCII digits
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(Validators::normalizeMobile(in), out) << in.value_or(QStringLiteral("<null>")).toStdString();

  // Against an oracle: any result is "+91" and ten digits starting 6-9, or "+" and 8 to 15 digits.
  const QRegularExpression shape(QStringLiteral("\\A(\\+91[6-9][0-9]{9}|\\+[1-9][0-9]{7,14})\\z"));
  // The global generator is seeded by the system, so the inputs differ from run to run. The
  // failure messages print the string, which is the only way to repeat a failing case.
  auto* rng = QRandomGenerator::global();
  // The digits 9, 1 and 6 are repeated so that prefixes such as 91 and valid first digits turn up
  // more often than by even chance.
  const QString alphabet = QStringLiteral("0123456789+ -()9166");
  for (int i = 0; i < 2000; ++i) {
    QString s;
    // The bound is exclusive, so lengths run from 0 to 17 and can pass the 15-digit limit.
    const int n = rng->bounded(18);
    for (int j = 0; j < n; ++j) s.append(alphabet[rng->bounded(alphabet.size())]);
    const auto r = Validators::normalizeMobile(s);
    if (r) {
      EXPECT_TRUE(shape.match(*r).hasMatch()) << s.toStdString() << " -> " << r->toStdString();
    }
    if (!s.trimmed().isEmpty()) {
      // The form check and the normaliser must agree. If they drifted apart, a number the form had
      // accepted could have no normalised value.
      EXPECT_EQ(r.has_value(), !Validators::validateMobile(s).has_value()) << s.toStdString();
    }
  }
}

TEST(AuthRules, CognitoErrorTable) {
  // For these codes the sentence depends on the code alone. Each is passed with the message
  // `whatever`, which must not appear in the result.
  const std::pair<const char*, const char*> mapped[] = {
      {"UsernameExistsException", "An account with this email already exists."},
      {"UserNotFoundException", "No account found with this email."},
      {"NotAuthorizedException", "Incorrect email or password."},
      {"CodeMismatchException", "Invalid verification code. Please try again."},
      {"ExpiredCodeException", "Code has expired. Please request a new one."},
      {"TooManyRequestsException", "Too many attempts. Please wait and try again."},
      {"LimitExceededException", "Attempt limit exceeded. Please try again later."},
      {"UserNotConfirmedException", "Email not verified. Please verify your email first."},
      {"InvalidParameterException", "Invalid input. Please check your details."},
      {"NetworkError", "No internet connection. Please check your network and try again."},
  };
  for (const auto& [code, sentence] : mapped)
    EXPECT_EQ(AuthService::cognitoErrorMessage(QLatin1String(code), QStringLiteral("whatever")), QLatin1String(sentence));
  const QString generic = QStringLiteral("Could not complete that request. Please try again in a moment.");
  // With an unknown code the service's own message is shown if it reads like a sentence for users,
  // and otherwise the general one replaces it. Length 200 passes and 201 does not. `Error 500` is
  // replaced while `Error 50` is kept. Mention of the user pool, an underscore or an empty message
  // also leads to the general sentence.
  const std::pair<QString, QString> other[] = {
      {QStringLiteral("Your account is on hold."), QStringLiteral("Your account is on hold.")},
      {QString(201, QLatin1Char('a')), generic},
      {QString(200, QLatin1Char('a')), QString(200, QLatin1Char('a'))},
      {QStringLiteral("The User Pool is busy"), generic},
      {QStringLiteral("Error 500 happened"), generic},
      {QStringLiteral("Error 50 happened"), QStringLiteral("Error 50 happened")},
      {QStringLiteral("bad_value"), generic},
      {QStringLiteral("Unknown Error"), generic},
      {QStringLiteral("Cognito client request error with unknown message"), generic},
      {QString(), generic},
  };
  for (const auto& [message, sentence] : other)
    EXPECT_EQ(AuthService::cognitoErrorMessage(QStringLiteral("SomethingNewException"), message), sentence)
        << message.toStdString();
  // Without a recorded transport failure, "Unknown error" says the service could not be reached.
  AuthService::reset();
  // The table above gave the general sentence for the same message under another code, so here it
  // is the code that selects the connection advice. The reset before it matters because the
  // recorded failure is static and could come from an earlier test.
  EXPECT_EQ(AuthService::cognitoErrorMessage(QStringLiteral("Unknown error"), QStringLiteral("Unknown Error")),
            QStringLiteral("Could not reach the sign-in service. Please check this computer’s internet connection and try again."));
}

TEST(AuthRules, PasswordRefusalTable) {
  // Complaints about length, in any letter case, become one fixed sentence. Otherwise the text
  // after the colon is trimmed and gets a full stop unless it has one, so `Needs a symbol.` does
  // not end in two. Two colons, or nothing after the colon, give the fallback sentence. Text
  // without a colon is used whole.
  const std::pair<const char*, const char*> cases[] = {
      {"Password did not conform with policy: Password not long enough", "Password must be at least 8 characters."},
      {"Bad LENGTH", "Password must be at least 8 characters."},
      {"Password did not conform with policy: Password must have numeric characters",
       "Password must have numeric characters."},
      {"  Policy:  Needs a symbol.  ", "Needs a symbol."},
      {"Policy: a: b", "This password was not accepted. Please try a different one."},
      {"Policy:   ", "This password was not accepted. Please try a different one."},
      {"No colon here", "No colon here."},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(AuthService::passwordRefusal(QLatin1String(in)), QLatin1String(out));
  // The general error lookup must hand this code on to the password rules, or the user would not
  // learn which requirement was missed.
  EXPECT_EQ(AuthService::cognitoErrorMessage(QStringLiteral("InvalidPasswordException"),
                                             QStringLiteral("Password did not conform with policy: Needs an uppercase letter")),
            QStringLiteral("Needs an uppercase letter."));
}

TEST(AuthRules, FriendlyErrorByKind) {
  // The type of the error picks the sentence here. The inner texts `x`, `slow` and `bad` are
  // placeholders and must not reach the user.
  EXPECT_EQ(AuthService::friendlyError(TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("x"))),
            QStringLiteral("No internet connection. Please check your network and try again."));
  EXPECT_EQ(AuthService::friendlyError(TimeoutError(QStringLiteral("slow"))),
            QStringLiteral("The request timed out. Please try again."));
  EXPECT_EQ(AuthService::friendlyError(FormatError(QStringLiteral("bad"))),
            QStringLiteral("Server returned an unexpected response. Please try again."));
  // A plain VelmoraError has no more specific type, so the certificate marker is found within its
  // text. Only the first 40 characters are compared, which leaves the rest of the sentence free to
  // change.
  EXPECT_EQ(AuthService::friendlyError(VelmoraError(QStringLiteral("CERTIFICATE_VERIFY_FAILED here"))).left(40),
            QStringLiteral("This computer could not open a secure co"));
  // With neither a known type nor a known marker, the last resort is a sentence that does not
  // reveal the inner text.
  EXPECT_EQ(AuthService::friendlyError(VelmoraError(QStringLiteral("odd"))),
            QStringLiteral("Something went wrong. Please try again."));
}

TEST(AuthRules, PhoneFormattingForSignUp) {
  EXPECT_EQ(AuthService::formatPhone(QStringLiteral(" +44 (20) 7946")), QStringLiteral("+44207946"));
  EXPECT_EQ(AuthService::formatPhone(QStringLiteral("919876543210")), QStringLiteral("+919876543210"));
  // Only spaces and punctuation are stripped, so the leading zero stays and `+91` goes in front of
  // all eleven digits. `normalizeMobile` differs: it drops the zero and gives `+919876543210`. The
  // two functions are therefore not interchangeable.
  EXPECT_EQ(AuthService::formatPhone(QStringLiteral("09876543210")), QStringLiteral("+9109876543210"));
  EXPECT_EQ(AuthService::formatPhone(QStringLiteral("98765-43210")), QStringLiteral("+919876543210"));
}

TEST(JwtUtils, PayloadExpiryAndUsability) {
  // Time is fixed at 1,800,000,000 s, so the token's `exp` of 1,800,000,060 lies exactly 60 s
  // ahead whenever the test runs.
  FakeClock clock(QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC));
  ScopedClock scoped(clock);
  const QString token = jwtWith("{\"sub\":\"s\",\"exp\":1800000060}");
  EXPECT_EQ(decodeJwtPayload(token)["sub"], "s");
  // Each unreadable form yields an empty object and not an exception: two segments, four segments,
  // a payload that is an array, and text that is not Base64. Callers can then look up a claim
  // without guarding the call.
  EXPECT_TRUE(decodeJwtPayload(QStringLiteral("a.b")).empty());
  EXPECT_TRUE(decodeJwtPayload(token + QStringLiteral(".d")).empty());
  EXPECT_TRUE(decodeJwtPayload(jwtWith("[1,2]")).empty());
  EXPECT_TRUE(decodeJwtPayload(QStringLiteral("a.!!!.c")).empty());
  EXPECT_EQ(jwtExpiry(token), QDateTime::fromSecsSinceEpoch(1'800'000'060, Qt::UTC));
  // A fractional `exp` is treated as having no expiry, and is not rounded.
  EXPECT_EQ(jwtExpiry(jwtWith("{\"exp\":1800000060.5}")), std::nullopt);
  EXPECT_TRUE(isJwtUsable(token));  // 60 s left
  // The margin is 30 s and the comparison is strict, so a token with exactly 30 s left already
  // counts as used up.
  clock.advance(30s);
  EXPECT_FALSE(isJwtUsable(token));  // exactly 30 s left is not enough
  // A token that names no expiry is usable, since nothing says it has ended, whereas an empty or
  // absent token is not.
  EXPECT_TRUE(isJwtUsable(jwtWith("{\"sub\":\"no exp\"}")));
  EXPECT_FALSE(isJwtUsable(QString()));
  EXPECT_FALSE(isJwtUsable(std::nullopt));
}

TEST(UserRecord, ReadsWritesAndRefuses) {
  const Json good = json::parse(R"({"user_id":7,"email":"a@b.co","full_name":"A B","phone":null,
                                    "created_at":"2026-04-01T10:00:00.000","last_login":null})");
  // `is_verified` is absent from the input and must read as false. A null `phone` or `last_login`
  // becomes an empty optional and is no error.
  const User u = User::fromJson(good);
  EXPECT_FALSE(u.isVerified);
  EXPECT_FALSE(u.phone);
  EXPECT_FALSE(u.lastLogin);
  // Writing and reading back must keep the id and the creation time, or a stored record would
  // change each time it was saved.
  const User again = User::fromJson(u.toJson());
  EXPECT_EQ(again.userId, 7);
  EXPECT_EQ(again.createdAt, u.createdAt);
  // These four fields are required. Each pass starts from a fresh copy of `good`, so exactly one
  // field is missing at a time.
  for (const char* key : {"user_id", "email", "full_name", "created_at"}) {
    Json bad = good;
    bad.erase(key);
    EXPECT_THROW(User::fromJson(bad), FormatError) << key;
  }
  Json wrongType = good;
  // A number sent as text is refused and not converted, so a change of type in the data is noticed
  // early.
  wrongType["user_id"] = "7";
  EXPECT_THROW(User::fromJson(wrongType), FormatError);
}

TEST(UserRecord, IdHashIsStableThirtyBitAndNeverZero) {
  // Worked by hand from the hash's steps.
  quint32 h = 0;
  // Unsigned 32-bit arithmetic is essential, because the hash relies on wrapping at 2^32. For `0`,
  // whose code is 48, h goes from 48 to 49,200 and then to 49,968 within the loop.
  for (char c : std::string("0")) {
    h += quint32(c);
    h += h << 10;
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  // The mask keeps the low 30 bits. For `0` the last steps give 1,849,449,579, which the mask
  // reduces to 775,707,755. Changing any step would give existing users a different id.
  EXPECT_EQ(User::idFor(QStringLiteral("0")), std::int64_t(h & 0x3FFFFFFF));
  EXPECT_EQ(User::idFor(QString()), 1);  // the hash of nothing is 0, which becomes 1
  // Random inputs check the range only: each id lies from 1 to 2^30 - 1, so it also fits a signed
  // 32-bit integer.
  for (int i = 0; i < 500; ++i) {
    const auto v = User::idFor(QString::number(QRandomGenerator::global()->generate64()));
    EXPECT_GT(v, 0);
    EXPECT_LT(v, std::int64_t(1) << 30);
  }
}

TEST(SignupPasswordHandoff, TakenOnceForTheSameUserWithinThirtyMinutes) {
  FakeClock clock;
  ScopedClock scoped(clock);
  // Empty stores are installed so that any write of the password, to settings or to the secret
  // store, would be seen by the two checks after `hold`.
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs(prefs);
  MemorySecureStore secure;
  ScopedSecureStore scopedSecure(secure);
  SignupPasswordHandoff::hold(QStringLiteral(" New@Example.com "), QStringLiteral("pw-1"));
  // Memory only: neither store ever sees it.
  EXPECT_TRUE(prefs.keys().isEmpty());
  EXPECT_TRUE(secure.values().isEmpty());
  EXPECT_EQ(SignupPasswordHandoff::take(QStringLiteral("new@example.com")), QStringLiteral("pw-1"));
  EXPECT_EQ(SignupPasswordHandoff::take(QStringLiteral("new@example.com")), std::nullopt);

  SignupPasswordHandoff::hold(QStringLiteral("new@example.com"), QStringLiteral("pw-2"));
  // Asking for another user returns nothing and also discards what was held, so a password cannot
  // linger after a different account turns up.
  EXPECT_EQ(SignupPasswordHandoff::take(QStringLiteral("other@example.com")), std::nullopt);
  EXPECT_EQ(SignupPasswordHandoff::take(QStringLiteral("new@example.com")), std::nullopt);  // dropped by the wrong take

  SignupPasswordHandoff::hold(QStringLiteral("new@example.com"), QStringLiteral("pw-3"));
  // The limit is inclusive: at exactly 30 minutes the password is still handed over, and at 31 it
  // is gone.
  clock.advance(30min);
  EXPECT_EQ(SignupPasswordHandoff::take(QStringLiteral("new@example.com")), QStringLiteral("pw-3"));
  SignupPasswordHandoff::hold(QStringLiteral("new@example.com"), QStringLiteral("pw-4"));
  clock.advance(31min);
  EXPECT_EQ(SignupPasswordHandoff::take(QStringLiteral("new@example.com")), std::nullopt);

  // A blank address matches no user, so nothing is kept for it.
  SignupPasswordHandoff::hold(QStringLiteral("  "), QStringLiteral("pw"));
  EXPECT_FALSE(SignupPasswordHandoff::holding());
  SignupPasswordHandoff::hold(QStringLiteral("a@b.co"), QStringLiteral("pw"));
  // The preceding hold is valid, so it is the clear that empties the hand-off here, without a take
  // or any passing of time.
  SignupPasswordHandoff::clear();
  EXPECT_FALSE(SignupPasswordHandoff::holding());
}

}  // namespace sign_in_rules_test
