#pragma once
// What a cloud client asks of sign-in: the bearer token of each call, and a forced refresh after a 401.
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

enum class TokenStatus {
  ok,           // a token was obtained
  missing,      // nobody is signed in
  rejected,     // the provider refused the session; sign in again
  unavailable,  // the provider was not reachable, but a session exists
};

QString tokenStatusName(TokenStatus s);  // "ok", "missing", ...
QString tokenStatusText(TokenStatus s);  // "TokenStatus.ok", ...

struct TokenResult {
  TokenStatus status = TokenStatus::missing;
  std::optional<QString> token;
  std::optional<QString> message;  // why there is no token

  bool isOk() const { return status == TokenStatus::ok && token && !token->isEmpty(); }
  static TokenResult ok(QString token) { return {TokenStatus::ok, std::move(token), std::nullopt}; }
  static TokenResult failed(TokenStatus s, std::optional<QString> message = std::nullopt) {
    return {s, std::nullopt, std::move(message)};
  }
};

class AuthTokens {
 public:
  virtual ~AuthTokens() = default;
  // Never throws: a failure inside the source comes back as a status and a message.
  virtual QCoro::Task<TokenResult> get(bool forceRefresh = false) = 0;

  // The source of every client built without one, asked at each call (sign-in installs the access-token
  // source at start-up).
  // Until then every call is refused as signed out.
  static std::shared_ptr<AuthTokens> defaultSource();
  static void setDefaultSource(std::shared_ptr<AuthTokens> source);
};

// A source that answers from values a test or a tool sets.
class StaticAuthTokens : public AuthTokens {
 public:
  explicit StaticAuthTokens(TokenResult current = {}) : current_(std::move(current)), refreshed_(current_) {}
  QCoro::Task<TokenResult> get(bool forceRefresh = false) override;

  void setCurrent(TokenResult r) { current_ = std::move(r); }
  // What a forced refresh gives; it then becomes the current result.
  void setRefreshed(TokenResult r) { refreshed_ = std::move(r); }
  int calls() const { return calls_; }
  int forcedRefreshes() const { return forced_; }

 private:
  TokenResult current_;
  TokenResult refreshed_;
  int calls_ = 0;
  int forced_ = 0;
};
