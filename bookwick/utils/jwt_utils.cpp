#include "utils/jwt_utils.h"

#include "core/clock.h"

#include <nlohmann/json.hpp>

Json decodeJwtPayload(const QString& token) {
  const QStringList parts = token.split(QLatin1Char('.'));
  if (parts.size() != 3) return Json::object();
  QByteArray middle = parts[1].toLatin1();
  while (middle.size() % 4 != 0) middle.append('=');
  const auto decoded = QByteArray::fromBase64Encoding(middle, QByteArray::Base64UrlEncoding |
                                                                  QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return Json::object();
  try {
    Json claims = json::parse(*decoded);
    if (claims.is_object()) return claims;
  } catch (const std::exception&) {
  }
  return Json::object();
}

std::optional<QDateTime> jwtExpiry(const QString& token) {
  const auto exp = json::integer(decodeJwtPayload(token), "exp");
  if (!exp) return std::nullopt;
  return QDateTime::fromSecsSinceEpoch(*exp, Qt::UTC);
}

bool isJwtUsable(const std::optional<QString>& token) {
  if (!token || token->isEmpty()) return false;
  const auto expiry = jwtExpiry(*token);
  if (!expiry) return true;
  return Clock::instance().nowUtc().addSecs(30) < *expiry;
}
