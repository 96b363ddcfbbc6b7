/*
 * Answers sign-in calls from hash tables in memory and signs its own tokens with an RSA key made
 * per pool. Password sign-in takes two calls: the first stores an SRP session, the second uses it
 * up and checks the proof. Browser sign-in runs alike, with a code stored by authorize and used up
 * by the token call. Both end in issue(), which writes the refresh tables that later refreshes
 * read, and verified() is the one gate through which a token comes back in. Users are keyed by
 * username, but profiles and join reasons by sub, so a lookup by name goes through the user first.
 */
#include "standins/cloud/user_pool_routes.h"
#include "standins/cloud/account_routes.h"

#include "core/clock.h"
#include "services/auth/srp/cognito_srp.h"

#include <QCryptographicHash>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/rsa.h>

namespace cloud_standin {

// Kept out of the header so that only this source needs OpenSSL. It owns the key; EVP_PKEY_free
// accepts null, so a failed key generation still destructs properly.
struct UserPool::Key {
  EVP_PKEY* pkey = nullptr;
  ~Key() { EVP_PKEY_free(pkey); }
};

namespace {

// The unpadded URL alphabet that JWT parts and PKCE challenges both use. With padding left on, the
// challenge comparison in handleToken would not match.
QByteArray poolB64url(const QByteArray& bytes) {
  return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// The JSON API's error shape: clients tell errors apart by "__type", not by the status, which is
// 400 unless the caller passes another.
void poolFail(const std::shared_ptr<Responder>& out, const char* type, const QString& message, int status = 400) {
  out->reply(status, "application/x-amz-json-1.1",
             json::dump(Json{{"__type", type}, {"message", json::toStd(message)}}));
}

void poolOk(const std::shared_ptr<Responder>& out, const Json& body) {
  out->reply(200, "application/x-amz-json-1.1", json::dump(body));
}

// A field that cannot be read as a string comes back empty, so callers compare directly and must
// treat empty as "not sent".
QString poolText(const Json& obj, const char* key) { return json::string(obj, key).value_or(QString()); }

}  // namespace

// A new key for each pool means that tokens from an earlier run or from another pool fail
// verification.
UserPool::UserPool() : key_(std::make_unique<Key>()) { key_->pkey = EVP_RSA_gen(2048); }
// Defined here because unique_ptr needs the complete Key type to destroy it.
UserPool::~UserPool() = default;

// Gives nothing both for an unknown user and for one whose code was used or ended by wrong tries.
std::optional<QString> UserPool::lastCode(const QString& username) const {
  const auto it = users_.find(username);
  if (it == users_.end() || it->code.isEmpty()) return std::nullopt;
  return it->code;
}

// Reasons are stored by sub, so the name is resolved first. Once the user is deleted this gives
// null, even though the stored entry remains.
Json UserPool::joinReasonsOf(const QString& username) const {
  const auto it = users_.find(username);
  return it == users_.end() ? Json(nullptr) : joinReasons_.value(it->sub, Json(nullptr));
}

// A token never seen reads as not revoked; this says nothing about whether it was ever issued.
bool UserPool::refreshTokenRevoked(const QString& token) const { return revoked_.value(token, false); }

// Replaces any earlier code, which stops working at once, and gives the new one a full set of
// tries.
QString UserPool::newCode(User& user) {
  user.wrongCodes = 0;
  // The remainder lies in 0 to 899999, so the code lies in 100000 to 999999 and has six digits
  // with no leading zero. A random value of 2000000 leaves 200000 and gives 300000.
  user.code = QString::number(100000 + QByteArray::fromHex(CognitoSrp::randomHex(4)).toHex().toUInt(nullptr, 16) % 900000);
  if (echo_) {
    std::printf("user pool: code for %s is %s\n", qPrintable(user.username), qPrintable(user.code));
    // Without the flush the line could sit in the buffer when the output is piped, while the
    // person waits for the code.
    std::fflush(stdout);
  }
  return user.code;
}

// The first match wins. signUp puts its own "sub" and "email" ahead of the attributes the client
// sends, so a second "email" sent by the client does not change what this returns. An absent name
// gives an empty string.
QString UserPool::attribute(const User& user, const QString& name) const {
  for (const auto& [n, v] : user.attributes)
    if (n == name) return v;
  return {};
}

// Builds header.payload.signature, signing the encoded text of the first two parts exactly as it
// is sent. If signing cannot start, the signature part stays empty and verified() refuses the
// token.
QString UserPool::sign(const Json& claims) const {
  const QByteArray head = poolB64url(json::dump(Json{{"alg", "RS256"}, {"typ", "JWT"}, {"kid", "standin"}}));
  const QByteArray input = head + '.' + poolB64url(json::dump(claims));
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  size_t len = 0;
  QByteArray sig;
  // The first EVP_DigestSign call has no output buffer and only reports the largest size the
  // signature can take; the second one fills it.
  if (EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key_->pkey) == 1 &&
      EVP_DigestSign(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(input.constData()), input.size()) == 1) {
    sig.resize(qsizetype(len));
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                   reinterpret_cast<const unsigned char*>(input.constData()), input.size());
    // The second call sets len to the bytes really written, so any unused tail is cut before
    // encoding.
    sig.resize(qsizetype(len));
  }
  EVP_MD_CTX_free(ctx);
  return QString::fromLatin1(input + '.' + poolB64url(sig));
}

// Gives the claims only for a token this pool signed and that has not expired. The signature is
// checked before any JSON is parsed, and over the received text, since encoding the JSON again
// could change its bytes. It does not look at the kind of token; callers that care read
// "token_use".
std::optional<Json> UserPool::verified(const QByteArray& token) const {
  const QList<QByteArray> parts = token.split('.');
  if (parts.size() != 3) return std::nullopt;
  // Strict decoding refuses stray characters. The lenient default skips them, so differently
  // spelled texts would pass as the same signature.
  const auto sig = QByteArray::fromBase64Encoding(parts[2], QByteArray::Base64UrlEncoding |
                                                                QByteArray::AbortOnBase64DecodingErrors);
  if (!sig) return std::nullopt;
  const QByteArray input = parts[0] + '.' + parts[1];
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  const bool good =
      EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key_->pkey) == 1 &&
      EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>((*sig).constData()), size_t((*sig).size()),
                       reinterpret_cast<const unsigned char*>(input.constData()), size_t(input.size())) == 1;
  EVP_MD_CTX_free(ctx);
  if (!good) return std::nullopt;
  // Parsing can throw, and callers expect an empty result for a bad token, not an exception.
  try {
    const auto head = json::parse(QByteArray::fromBase64(parts[0], QByteArray::Base64UrlEncoding));
    if (json::string(head, "alg") != QStringLiteral("RS256")) return std::nullopt;
    Json claims = json::parse(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding));
    // A token without "exp" is refused, and the expiry second itself already counts as expired:
    // with exp 1000, it passes at 999 and fails at 1000. The time comes from the same Clock that
    // issue() uses, so the two agree when that clock is moved.
    const auto exp = json::integer(claims, "exp");
    if (!exp || *exp <= Clock::instance().nowUtc().toSecsSinceEpoch()) return std::nullopt;
    return claims;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The two kinds name the client in different claims: id tokens in "aud", access tokens in
// "client_id". A missing claim reads as empty and matches neither.
bool UserPool::bearerAccepted(const QByteArray& token) const {
  const auto claims = verified(token);
  if (!claims) return false;
  const QString use = poolText(*claims, "token_use");
  if (use == QLatin1String("id")) return poolText(*claims, "aud") == kClientId;
  if (use == QLatin1String("access")) return poolText(*claims, "client_id") == kClientId;
  return false;
}

// Access tokens carry the username, which is the table's key, so they take a direct lookup. Id
// tokens carry no username and need a scan by sub.
QString UserPool::ownerOf(const QByteArray& token) const {
  if (!bearerAccepted(token)) return {};
  const auto claims = verified(token);
  // A deleted user's tokens name nobody, though their signature still holds until they expire.
  const auto it = poolText(*claims, "token_use") == QLatin1String("access")
                      ? users_.constFind(poolText(*claims, "username"))
                      : std::find_if(users_.constBegin(), users_.constEnd(),
                                     [&](const User& u) { return u.sub == poolText(*claims, "sub"); });
  return it == users_.constEnd() ? QString() : attribute(*it, QStringLiteral("email")).trimmed().toLower();
}

// Makes an id and an access token that share origin, sign-in time and expiry. Without signIn it
// starts a new sign-in with a fresh origin and the current time. With it both are carried over: a
// sign-in at 1000 refreshed at 4000 gives auth_time 1000 and iat 4000.
Json UserPool::issue(const User& user, bool withRefresh, const SignIn* signIn) {
  const qint64 now = Clock::instance().nowUtc().toSecsSinceEpoch();
  const std::string origin = signIn ? signIn->origin : QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  const qint64 authTime = signIn ? signIn->authTime : now;
  Json id{{"sub", json::toStd(user.sub)},
          {"aud", json::toStd(kClientId)},
          {"token_use", "id"},
          {"auth_time", authTime},
          {"iat", now},
          {"exp", now + lifetime_},
          {"origin_jti", origin},
          {"email", json::toStd(attribute(user, QStringLiteral("email")))},
          {"email_verified", user.confirmed}};
  const QString name = attribute(user, QStringLiteral("name"));
  // The claim is left out, not sent empty, when the user has no name.
  if (!name.isEmpty()) id["name"] = json::toStd(name);
  Json access{{"sub", json::toStd(user.sub)},   {"client_id", json::toStd(kClientId)},
              {"token_use", "access"},          {"username", json::toStd(user.username)},
              {"auth_time", authTime},          {"iat", now},
              {"exp", now + lifetime_},         {"origin_jti", origin},
              {"scope", "aws.cognito.signin.user.admin"}};
  Json out{{"IdToken", json::toStd(sign(id))}, {"AccessToken", json::toStd(sign(access))},
           {"ExpiresIn", lifetime_}, {"TokenType", "Bearer"}};
  // Both tables must be filled together, because a refresh reads the user from one and the sign-in
  // from the other. Refreshes pass false, so the client goes on using the refresh token it already
  // has.
  if (withRefresh) {
    const QString refresh = QString::fromLatin1(CognitoSrp::randomHex(32));
    refreshTokens_.insert(refresh, user.username);
    refreshSignIns_.insert(refresh, SignIn{origin, authTime});
    out["RefreshToken"] = json::toStd(refresh);
  }
  return out;
}

// Accepts access tokens only; an id token gives null, as does a token whose user is gone. The
// pointer leads into users_ and must not be used after that table is changed.
UserPool::User* UserPool::userForAccessToken(const Json& body) {
  const auto claims = verified(poolText(body, "AccessToken").toLatin1());
  if (!claims || poolText(*claims, "token_use") != QLatin1String("access")) return nullptr;
  const auto it = users_.find(poolText(*claims, "username"));
  return it == users_.end() ? nullptr : &*it;
}

// "SignUp": a new user, unconfirmed, with a code sent.
void UserPool::signUp(const Json& body, const QString& username, const std::shared_ptr<Responder>& out) {
  const QString password = poolText(body, "Password");
  if (username.isEmpty()) return poolFail(out, "InvalidParameterException", QStringLiteral("Username is empty"));
  // Must come before the insert below, which would overwrite the existing user.
  if (users_.contains(username))
    return poolFail(out, "UsernameExistsException", QStringLiteral("User already exists"));
  // Length is tested before digits, so a short password without digits is reported as too short.
  // Eight characters pass, seven do not.
  if (password.size() < 8)
    return poolFail(out, "InvalidPasswordException",
                QStringLiteral("Password did not conform with policy: Password not long enough"));
  if (!std::any_of(password.begin(), password.end(), [](QChar c) { return c.isDigit(); }))
    return poolFail(out, "InvalidPasswordException",
                QStringLiteral("Password did not conform with policy: Password must have numeric characters"));
  User u;
  u.username = username;
  u.sub = QUuid::createUuid().toString(QUuid::WithoutBraces);
  // These two go in before the client's attributes because attribute() returns the first match.
  u.attributes.append({QStringLiteral("sub"), u.sub});
  u.attributes.append({QStringLiteral("email"), username});
  if (const Json* attrs = json::array(body, "UserAttributes"))
    for (const Json& a : *attrs) u.attributes.append({poolText(a, "Name"), poolText(a, "Value")});
  u.salt = CognitoSrp::randomHex(16);
  // The password itself is not kept, only its verifier. It is bound to the sub rather than the
  // username, so the sub must exist by now, and the sign-in challenge has to send it as
  // USER_ID_FOR_SRP.
  u.verifier = CognitoSrp::verifier(kPoolId, u.sub, password, u.salt);
  // Comes before the insert, which stores a copy; a code set on u afterwards would not reach the
  // table.
  newCode(u);
  users_.insert(username, u);
  return poolOk(out, Json{{"UserConfirmed", false}, {"UserSub", json::toStd(u.sub)}});
}

// "InitiateAuth": a refresh, or the first step of a password sign-in (the SRP challenge).
void UserPool::initiateAuth(const Json& body, const std::shared_ptr<Responder>& out) {
  const QString flow = poolText(body, "AuthFlow");
  const Json* params = json::object(body, "AuthParameters");
  if (!params) return poolFail(out, "InvalidParameterException", QStringLiteral("Missing AuthParameters"));
  if (flow == QLatin1String("REFRESH_TOKEN_AUTH")) {
    const QString refresh = poolText(*params, "REFRESH_TOKEN");
    const auto it = refreshTokens_.find(refresh);
    // The user check matters even for a known token: users_[*it] below would otherwise create an
    // empty user under a deleted name.
    if (it == refreshTokens_.end() || revoked_.value(refresh) || !users_.contains(*it))
      return poolFail(out, "NotAuthorizedException", QStringLiteral("Invalid Refresh Token"));
    // Carries the first sign-in's origin and time into the new tokens, so a refresh does not look
    // like a new sign-in.
    const SignIn signIn = refreshSignIns_.value(refresh);
    return poolOk(out, Json{{"AuthenticationResult", issue(users_[*it], false, &signIn)}});
  }
  if (flow != QLatin1String("USER_SRP_AUTH"))
    return poolFail(out, "InvalidParameterException", QStringLiteral("Unsupported flow"));
  const QString name = poolText(*params, "USERNAME");
  const auto it = users_.find(name);
  if (it == users_.end()) return poolFail(out, "UserNotFoundException", QStringLiteral("User does not exist."));
  // Keeps the client's public value and the server's private one for the second step; only values
  // derived from the private one leave the server.
  SrpSession s{name, poolText(*params, "SRP_A").toLatin1(), CognitoSrp::randomHex(128), CognitoSrp::randomHex(64)};
  // Stored in the same base64 text that is sent, so the second step can compare what the client
  // returns as plain text.
  s.secretBlock = QByteArray::fromHex(s.secretBlock).toBase64();
  QByteArray srpB;
  // Runs before the session is stored, so a failure leaves no half-made session behind.
  try {
    srpB = CognitoSrp::serverB(it->verifier, s.smallB);
  } catch (const std::exception&) {
    return poolFail(out, "InvalidParameterException", QStringLiteral("SRP_A is invalid"));
  }
  const QString session = QString::fromLatin1(CognitoSrp::randomHex(24));
  sessions_.insert(session, s);
  return poolOk(out, Json{{"ChallengeName", "PASSWORD_VERIFIER"},
                      {"Session", json::toStd(session)},
                      {"ChallengeParameters",
                       {{"SALT", json::toStd(QString::fromLatin1(it->salt))},
                        {"SRP_B", json::toStd(QString::fromLatin1(srpB))},
                        {"SECRET_BLOCK", json::toStd(QString::fromLatin1(s.secretBlock))},
                        {"USER_ID_FOR_SRP", json::toStd(it->sub)},
                        {"USERNAME", json::toStd(name)}}}});
}

// "RespondToAuthChallenge": the password's proof, answered with the tokens of a confirmed user.
void UserPool::respondToAuthChallenge(const Json& body, const std::shared_ptr<Responder>& out) {
  const auto it = sessions_.find(poolText(body, "Session"));
  if (it == sessions_.end()) return poolFail(out, "NotAuthorizedException", QStringLiteral("Invalid session."));
  // Copied and then erased at once, so each session allows one attempt whatever its outcome. After
  // a wrong password the client must start again with InitiateAuth. The copy is needed because
  // erase destroys the entry.
  const SrpSession s = *it;
  sessions_.erase(it);
  const Json* resp = json::object(body, "ChallengeResponses");
  // Looked up again because the user may have been deleted since the first step.
  auto user = users_.find(s.username);
  if (!resp || user == users_.end())
    return poolFail(out, "NotAuthorizedException", QStringLiteral("Incorrect username or password."));
  // The server derives the shared key from its own side of the exchange and computes the signature
  // the client should have sent. Values that make the arithmetic throw get the same answer as a
  // wrong password.
  QString expected;
  try {
    const QByteArray key = CognitoSrp::serverKey(s.srpA, s.smallB, user->verifier);
    expected = CognitoSrp::signature(key, kPoolId, user->sub, poolText(*resp, "PASSWORD_CLAIM_SECRET_BLOCK").toLatin1(),
                                     poolText(*resp, "TIMESTAMP"));
  } catch (const std::exception&) {
    return poolFail(out, "NotAuthorizedException", QStringLiteral("Incorrect username or password."));
  }
  // The block must be the one issued for this session, not merely one that fits the signature.
  if (poolText(*resp, "PASSWORD_CLAIM_SECRET_BLOCK").toLatin1() != s.secretBlock ||
      poolText(*resp, "PASSWORD_CLAIM_SIGNATURE") != expected)
    return poolFail(out, "NotAuthorizedException", QStringLiteral("Incorrect username or password."));
  // Tested only after the proof holds, so a caller without the password does not learn that the
  // account is unconfirmed.
  if (!user->confirmed) return poolFail(out, "UserNotConfirmedException", QStringLiteral("User is not confirmed."));
  return poolOk(out, Json{{"AuthenticationResult", issue(*user, true)}, {"ChallengeParameters", Json::object()}});
}

// The codes: sent again, or confirming a sign-up or a new password.
void UserPool::confirmWithCode(const QByteArray& op, const Json& body, const QString& username,
                               const std::shared_ptr<Responder>& out) {
  const auto it = users_.find(username);
  if (it == users_.end()) return poolFail(out, "UserNotFoundException", QStringLiteral("Username/client id combination not found."));
  // Both operations just mail a fresh code; the operation that later presents it decides what the
  // code does.
  if (op == "ResendConfirmationCode" || op == "ForgotPassword") {
    newCode(*it);
    return poolOk(out, Json{{"CodeDeliveryDetails", {{"DeliveryMedium", "EMAIL"}, {"AttributeName", "email"}}}});
  }
  // Must come before the comparison: a missing ConfirmationCode reads as empty and would equal a
  // cleared code.
  if (it->code.isEmpty())
    return poolFail(out, "ExpiredCodeException", QStringLiteral("Invalid code provided, please request a code again."));
  if (poolText(body, "ConfirmationCode") != it->code) {
    // Counts first, then compares: with five tries, wrong ones 1 to 4 give a mismatch and the
    // fifth ends the code. A sixth finds it empty and gets ExpiredCodeException above.
    if (++it->wrongCodes < kCodeTries)
      return poolFail(out, "CodeMismatchException", QStringLiteral("Invalid verification code provided, please try again."));
    // Guessing ends here: even the right code is refused until a new one is sent.
    it->code.clear();
    return poolFail(out, "LimitExceededException", QStringLiteral("Attempt limit exceeded, please try after some time."));
  }
  if (op == "ConfirmSignUp") {
    it->confirmed = true;
  } else {
    const QString password = poolText(body, "Password");
    // Returning here leaves the code and its count untouched, so the user can send a longer
    // password with the same code.
    if (password.size() < 8)
      return poolFail(out, "InvalidPasswordException",
                  QStringLiteral("Password did not conform with policy: Password not long enough"));
    // Salt and verifier must change together, since a verifier only works with the salt it was
    // made from.
    it->salt = CognitoSrp::randomHex(16);
    it->verifier = CognitoSrp::verifier(kPoolId, it->sub, password, it->salt);
    // Presenting a mailed code shows the same thing as confirming a sign-up, so a reset also
    // confirms a user who never did.
    it->confirmed = true;
  }
  // A code works once. Reached only on success, for both operations.
  it->code.clear();
  return poolOk(out, Json::object());
}

// Picks the operation from the target header: "AWSCognitoIdentityProviderService.SignUp" gives
// "SignUp". Checks shared by the operations come first, so the steps called from here can rely on
// an object body.
void UserPool::handleApi(const RecordedRequest& request, const std::shared_ptr<Responder>& out) {
  const QByteArray target = request.header("x-amz-target");
  const QByteArray prefix = "AWSCognitoIdentityProviderService.";
  if (!target.startsWith(prefix)) return poolFail(out, "UnknownOperationException", QStringLiteral("Unknown operation"));
  const QByteArray op = target.mid(prefix.size());
  Json body;
  try {
    body = json::parse(request.body);
  } catch (const std::exception&) {
    return poolFail(out, "SerializationException", QStringLiteral("Body is not JSON"));
  }
  // Valid JSON can still be a list or a number, which has no fields to read.
  if (!body.is_object()) return poolFail(out, "SerializationException", QStringLiteral("Body is not an object"));
  // These two identify the caller by access token and are not asked for a client id.
  const bool needsClient = op != "GetUser" && op != "DeleteUser";
  if (needsClient && poolText(body, "ClientId") != kClientId)
    return poolFail(out, "ResourceNotFoundException", QStringLiteral("User pool client does not exist."));
  const QString username = poolText(body, "Username");

  if (op == "SignUp") return signUp(body, username, out);
  if (op == "InitiateAuth") return initiateAuth(body, out);
  if (op == "RespondToAuthChallenge") return respondToAuthChallenge(body, out);
  if (op == "ConfirmSignUp" || op == "ResendConfirmationCode" || op == "ForgotPassword" || op == "ConfirmForgotPassword")
    return confirmWithCode(op, body, username, out);

  if (op == "GetUser") {
    User* u = userForAccessToken(body);
    if (!u) return poolFail(out, "NotAuthorizedException", QStringLiteral("Invalid Access Token"));
    Json attrs = Json::array();
    for (const auto& [n, v] : u->attributes) attrs.push_back({{"Name", json::toStd(n)}, {"Value", json::toStd(v)}});
    // Worked out from the confirmed flag at reply time, so it is not stored among the attributes
    // and cannot fall out of step.
    attrs.push_back({{"Name", "email_verified"}, {"Value", u->confirmed ? "true" : "false"}});
    return poolOk(out, Json{{"Username", json::toStd(u->username)}, {"UserAttributes", attrs}});
  }

  if (op == "DeleteUser") {
    // Counted ahead of every outcome, so queued failures and refused tokens count too.
    ++deleteUserCalls_;
    // Queued failures are used in order, one per call, before the token is looked at; the user and
    // the tokens stay as they were.
    if (!deleteFailures_.isEmpty()) {
      if (deleteFailures_.takeFirst() == DeleteFailure::UserNotFound)
        return poolFail(out, "UserNotFoundException", QStringLiteral("User does not exist."));
      return poolFail(out, "InternalErrorException", QStringLiteral("Internal server error"), 500);
    }
    User* u = userForAccessToken(body);
    if (!u) return poolFail(out, "NotAuthorizedException", QStringLiteral("Invalid Access Token"));
    // A copy, because the removal below destroys the user that u points to.
    const QString name = u->username;
    // Needed although the user goes away: refresh tokens are stored by username, and without this
    // they would work again once someone signed up under the same name.
    for (auto it = refreshTokens_.begin(); it != refreshTokens_.end(); ++it)
      if (*it == name) revoked_[it.key()] = true;
    users_.remove(name);
    return poolOk(out, Json::object());
  }

  if (op == "RevokeToken") {
    const QString token = poolText(body, "Token");
    if (!refreshTokens_.contains(token)) return poolFail(out, "UnsupportedTokenTypeException", QStringLiteral("Invalid token"));
    // Only marked, not removed from refreshTokens_, so revoking the same token twice succeeds both
    // times. Access tokens already issued run on until they expire.
    revoked_[token] = true;
    return poolOk(out, Json::object());
  }

  // Reached by operations that have the right prefix but no handler here.
  poolFail(out, "UnknownOperationException", QStringLiteral("Unknown operation"));
}

bool UserPool::loopbackRedirect(const QString& uri) {
  const QUrl url(uri, QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("http") || !url.userInfo().isEmpty() || url.hasFragment())
    return false;
  // QUrl gives the host lower-cased; "localhost." and other spellings are not the listener's.
  return url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost");
}

// Stands in for the sign-in page: with no page shown, it signs in the configured federated user
// and redirects straight back. Bad parameters are answered with 400 before a queued error is used,
// so that error waits for the next well-formed request.
void UserPool::handleAuthorize(const RecordedRequest& request, const std::shared_ptr<Responder>& out) {
  const QUrlQuery q(QUrl(QString::fromLatin1(request.path)).query());
  const QString redirect = q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
  if (q.queryItemValue(QStringLiteral("client_id")) != kClientId || redirect.isEmpty() ||
      q.queryItemValue(QStringLiteral("response_type")) != QLatin1String("code") ||
      q.queryItemValue(QStringLiteral("code_challenge_method")) != QLatin1String("S256"))
    return out->reply(400, "text/plain", "bad authorize request");
  // A code goes only where the app client is registered to receive it; anywhere else, no redirect at all.
  if (!loopbackRedirect(redirect)) return out->reply(400, "text/plain", "redirect_mismatch");
  QUrl target(redirect);
  QUrlQuery back;
  if (!authorizeError_.isEmpty()) {
    back.addQueryItem(QStringLiteral("error"), authorizeError_);
    back.addQueryItem(QStringLiteral("error_description"), authorizeDescription_);
    // Cleared so that the error serves one redirect and the next attempt succeeds.
    authorizeError_.clear();
  } else {
    // The first browser sign-in creates the user, already confirmed and with no password verifier.
    // A user already stored under that address is used unchanged.
    if (!users_.contains(fedEmail_)) {
      User u;
      u.username = fedEmail_;
      u.sub = QUuid::createUuid().toString(QUuid::WithoutBraces);
      u.confirmed = true;
      u.attributes = {{QStringLiteral("sub"), u.sub}, {QStringLiteral("email"), fedEmail_}, {QStringLiteral("name"), fedName_}};
      users_.insert(fedEmail_, u);
    }
    const QString code = QString::fromLatin1(CognitoSrp::randomHex(16));
    // The code is bound to the redirect address, challenge and user of this moment, so a later
    // setFederatedUser does not change whom it signs in.
    codes_.insert(code, {redirect, q.queryItemValue(QStringLiteral("code_challenge")), fedEmail_});
    back.addQueryItem(QStringLiteral("code"), code);
  }
  // Sent back on success and on error alike, so the client can match either answer to its request.
  back.addQueryItem(QStringLiteral("state"), q.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
  target.setQuery(back);
  out->redirect(target.toEncoded());
}

void UserPool::handleToken(const RecordedRequest& request, const std::shared_ptr<Responder>& out) {
  ++tokenCalls_;
  // A queued reply goes out before the form is read, so the authorization code in that request is
  // not used up and can be sent again.
  if (!tokenReplies_.isEmpty()) {
    const auto [status, body] = tokenReplies_.takeFirst();
    return out->reply(status, "application/json", body);
  }
  const QUrlQuery form(QString::fromUtf8(request.body));
  auto value = [&](const char* k) { return form.queryItemValue(QLatin1String(k), QUrl::FullyDecoded); };
  auto refuse = [&](const char* error) { out->reply(400, "application/json", json::dump(Json{{"error", error}})); };
  if (value("client_id") != kClientId) return refuse("invalid_client");
  const QString grant = value("grant_type");
  if (grant == QLatin1String("authorization_code")) {
    const auto it = codes_.find(value("code"));
    if (it == codes_.end()) return refuse("invalid_grant");
    const AuthCode code = *it;
    // Erased before the checks below, so a wrong verifier or redirect address uses up the code as
    // well.
    codes_.erase(it);
    // The PKCE check: hashing the verifier sent now must give the challenge sent to authorize,
    // which shows that both calls come from the same client.
    const QByteArray challenge =
        poolB64url(QCryptographicHash::hash(value("code_verifier").toLatin1(), QCryptographicHash::Sha256));
    if (code.redirectUri != value("redirect_uri") || QString::fromLatin1(challenge) != code.challenge)
      return refuse("invalid_grant");
    const Json t = issue(users_[code.username], true);
    return out->reply(200, "application/json",
                      json::dump(Json{{"id_token", t["IdToken"]}, {"access_token", t["AccessToken"]},
                                      {"refresh_token", t["RefreshToken"]}, {"expires_in", lifetime_},
                                      {"token_type", "Bearer"}}));
  }
  // The same rules as REFRESH_TOKEN_AUTH in initiateAuth, with OAuth names and errors. The answer
  // carries no refresh token because the old one stays in use.
  if (grant == QLatin1String("refresh_token")) {
    const QString refresh = value("refresh_token");
    const auto it = refreshTokens_.find(refresh);
    if (it == refreshTokens_.end() || revoked_.value(refresh) || !users_.contains(*it)) return refuse("invalid_grant");
    const SignIn signIn = refreshSignIns_.value(refresh);
    const Json t = issue(users_[*it], false, &signIn);
    return out->reply(200, "application/json",
                      json::dump(Json{{"id_token", t["IdToken"]}, {"access_token", t["AccessToken"]},
                                      {"expires_in", lifetime_}, {"token_type", "Bearer"}}));
  }
  refuse("unsupported_grant_type");
}

// Serves three paths told apart by their ending; reading the profile is what remains after the two
// saves. Dropping seven characters removes "Bearer " from the header, and a missing header leaves
// an empty token, which verified() refuses.
void UserPool::handleProfile(const RecordedRequest& request, const std::shared_ptr<Responder>& out) {
  const auto claims = verified(request.header("authorization").mid(7).trimmed());
  if (!claims) return out->replyJson(401, Json{{"ok", false}, {"error", {{"code", "unauthorized"}, {"message", "Token expired"}}}});
  const QString sub = poolText(*claims, "sub");
  if (request.path.endsWith("/saveMyJoinReasons")) {
    Json body;
    try {
      body = json::parse(request.body);
    } catch (const std::exception&) {
    }
    // Each call replaces the last reasons. A body that is not JSON, or has none, stores null and
    // is still answered as a success.
    joinReasons_[sub] = body.is_object() && body.contains("reasons") ? body["reasons"] : Json(nullptr);
    return out->replyJson(200, Json{{"ok", true}, {"data", Json::object()}});
  }
  if (request.path.endsWith("/saveMyProfile")) {
    Json body;
    try {
      body = json::parse(request.body);
    } catch (const std::exception&) {
    }
    // The fields may come wrapped in "args" or bare: {"args": {"phone": "1"}} and {"phone": "1"}
    // store the same profile.
    Json args = body.is_object() && body.contains("args") ? body["args"] : body;
    if (!args.is_object())
      return out->replyJson(400, Json{{"ok", false}, {"error", {{"code", "bad_request"}, {"message", "Bad body"}}}});
    // The whole profile is replaced and fields not sent become empty, so a save without "phone"
    // wipes the earlier one.
    Json profile{{"fullName", args.value("fullName", "")}, {"phone", args.value("phone", "")},
                 {"companyName", args.value("companyName", "")}};
    profiles_[sub] = profile;
    return out->replyJson(200, Json{{"ok", true}, {"data", Json::object()}});
  }
  // A user who saved nothing gets a null profile with status 200, not an error.
  const auto it = profiles_.find(sub);
  out->replyJson(200, Json{{"ok", true}, {"data", {{"profile", it == profiles_.end() ? Json(nullptr) : *it}}}});
}

void registerUserPoolRoutes(CloudStandin& standin, UserPool& pool) {
  standin.addRoute("POST", "/userpool/",
                   [&pool](const RecordedRequest& r, std::shared_ptr<Responder> out) { pool.handleApi(r, out); });
  standin.addRoute("GET", "/oauth2/authorize",
                   [&pool](const RecordedRequest& r, std::shared_ptr<Responder> out) { pool.handleAuthorize(r, out); });
  standin.addRoute("POST", "/oauth2/token",
                   [&pool](const RecordedRequest& r, std::shared_ptr<Responder> out) { pool.handleToken(r, out); });
  // One handler serves all three, so its path endings must be kept in step with this list.
  for (const QByteArray& path : {QByteArray("/v1/rpc/getMyProfile"), QByteArray("/v1/rpc/saveMyProfile"),
                                QByteArray("/v1/rpc/saveMyJoinReasons")})
    standin.addRoute("POST", path,
                     [&pool](const RecordedRequest& r, std::shared_ptr<Responder> out) { pool.handleProfile(r, out); });
  standin.setBearerCheck([&pool](const QByteArray& token) { return pool.bearerAccepted(token); });
  standin.setTokenOwner([&pool](const QByteArray& token) { return pool.ownerOf(token); });
}

void wireUserPoolRouteFile(CloudStandin& s, CloudAccountRoutes& r) {
  // A pool already placed there is kept, along with its users and queued replies. Otherwise the
  // new one belongs to r, which must live as long as the routes that refer to it.
  if (!r.userPool) r.userPool = std::make_unique<UserPool>();
  registerUserPoolRoutes(s, *r.userPool);
}

}  // namespace cloud_standin
