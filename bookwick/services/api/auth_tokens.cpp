/*
 * Holds the process-wide token source, made on first use as one that answers missing, and a
 * fixed-value source whose forced refresh replaces its current answer.
 */
#include "services/api/auth_tokens.h"

namespace {
std::shared_ptr<AuthTokens>& defaultSlot() {
  static std::shared_ptr<AuthTokens> slot;
  return slot;
}
}  // namespace

QString tokenStatusName(TokenStatus s) {
  switch (s) {
    case TokenStatus::ok:
      return QStringLiteral("ok");
    case TokenStatus::missing:
      return QStringLiteral("missing");
    case TokenStatus::rejected:
      return QStringLiteral("rejected");
    case TokenStatus::unavailable:
      return QStringLiteral("unavailable");
  }
  return QStringLiteral("missing");
}

QString tokenStatusText(TokenStatus s) { return QStringLiteral("TokenStatus.") + tokenStatusName(s); }

std::shared_ptr<AuthTokens> AuthTokens::defaultSource() {
  auto& slot = defaultSlot();
  // An empty slot is filled again here, so setting a null source brings back the signed-out answer
  // rather than a null pointer.
  if (!slot) slot = std::make_shared<StaticAuthTokens>(TokenResult::failed(TokenStatus::missing));
  return slot;
}

void AuthTokens::setDefaultSource(std::shared_ptr<AuthTokens> source) { defaultSlot() = std::move(source); }

QCoro::Task<TokenResult> StaticAuthTokens::get(bool forceRefresh) {
  ++calls_;
  if (forceRefresh) {
    ++forced_;
    current_ = refreshed_;
  }
  co_return TokenResult(current_);
}
