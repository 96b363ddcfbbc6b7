#include "services/auth/cognito_auth_tokens.h"

#include "core/errors.h"
#include "services/api/api_client.h"
#include "core/log.h"
#include "services/auth/auth_service.h"
#include "utils/jwt_utils.h"
#include "utils/secure_storage.h"

QCoro::Task<TokenResult> CognitoAuthTokens::get(bool forceRefresh) {
  const std::int64_t epoch = SecureStorage::identityEpoch();
  std::optional<QString> token;
  std::optional<QString> threw;
  try {
    token = co_await AuthService::getAccessToken(forceRefresh);
  } catch (const std::exception& e) {
    threw = QStringLiteral("token refresh threw: ") + errorText(e);
  }
  if (token && !token->isEmpty()) {
    auto saving = SecureStorage::saveTokenIfIdentityUnchanged(*token, epoch);
    if (!co_await std::move(saving))
      vlog::print(QStringLiteral("CognitoAuthTokens: signed in or out during the fetch — token not saved"));
    co_return TokenResult::ok(*token);
  }
  std::optional<QString> stored;
  try {
    stored = co_await SecureStorage::getToken();
  } catch (const std::exception&) {
  }
  if (!forceRefresh && stored && !stored->isEmpty()) {
    if (isJwtUsable(stored)) {
      vlog::print(QStringLiteral("CognitoAuthTokens: refresh unavailable, using the stored token (still within its expiry)"));
      co_return TokenResult::ok(*stored);
    }
    const auto expiry = jwtExpiry(*stored);
    vlog::print(QStringLiteral("CognitoAuthTokens: stored token expired at %1 — not sending it")
                    .arg(expiry ? expiry->toString(Qt::ISODate) : QStringLiteral("?")));
  }
  const QString message = threw.value_or(AuthService::lastTokenFailure().value_or(QStringLiteral("no token in storage")));
  if (!threw && AuthService::lastRefreshRejected()) co_return TokenResult::failed(TokenStatus::rejected, message);
  bool federated = false;
  try {
    federated = co_await SecureStorage::hasFederatedSession();
  } catch (const std::exception&) {
  }
  const bool session = federated || (stored && !stored->isEmpty());
  co_return TokenResult::failed(session ? TokenStatus::unavailable : TokenStatus::missing, message);
}

QCoro::Task<TokenResult> CognitoIdTokens::get(bool forceRefresh) {
  try {
    const auto token = co_await AuthService::getIdToken(forceRefresh);
    if (token && !token->isEmpty()) co_return TokenResult::ok(*token);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("CognitoIdTokens: getIdToken threw — ") + errorText(e));
  }
  co_return TokenResult::failed(TokenStatus::unavailable, AuthService::lastTokenFailure().value_or(QStringLiteral("no id token")));
}

ApiClient& idTokenClient(ApiClient* given) {
  if (given) return *given;
  static ApiClient own(nullptr, std::make_shared<CognitoIdTokens>());
  return own;
}
