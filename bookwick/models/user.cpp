/*
 * Reads and writes the stored user record, and derives a numeric id from a text. fromJson stops
 * with a FormatError naming the first unusable key, so a half-filled User is never returned;
 * toJson writes the same seven keys that fromJson reads.
 */
#include "models/user.h"

#include "core/errors.h"

#include <nlohmann/json.hpp>

namespace {

[[noreturn]] void refuse(const char* key) {
  throw FormatError(QStringLiteral("The stored user record has no usable \"%1\".").arg(QLatin1String(key)));
}

QDateTime parseTime(const Json& obj, const char* key) {
  const auto text = json::string(obj, key);
  if (!text) refuse(key);
  const QDateTime t = QDateTime::fromString(*text, Qt::ISODateWithMs);
  if (!t.isValid()) refuse(key);
  return t;
}

QString isoText(const QDateTime& t) { return t.toString(Qt::ISODateWithMs); }

}  // namespace

User User::fromJson(const Json& json) {
  if (!json.is_object()) throw FormatError(QStringLiteral("The stored user record is not an object."));
  User u;
  // A name before :: is looked up among namespaces and types only, so json::integer still means
  // the namespace although the parameter is also called json.
  const auto id = json::integer(json, "user_id");
  if (!id) refuse("user_id");
  u.userId = *id;
  const auto email = json::string(json, "email");
  if (!email) refuse("email");
  u.email = *email;
  const auto name = json::string(json, "full_name");
  if (!name) refuse("full_name");
  u.fullName = *name;
  // Missing and null both leave the phone unset, but another type is refused. contains comes first
  // because [] on a const object requires the key to exist.
  if (json.contains("phone") && !json["phone"].is_null()) {
    const auto phone = json::string(json, "phone");
    if (!phone) refuse("phone");
    u.phone = *phone;
  }
  if (json.contains("is_verified") && !json["is_verified"].is_null()) {
    const auto verified = json::boolean(json, "is_verified");
    if (!verified) refuse("is_verified");
    u.isVerified = *verified;
  }
  u.createdAt = parseTime(json, "created_at");
  if (json.contains("last_login") && !json["last_login"].is_null()) u.lastLogin = parseTime(json, "last_login");
  return u;
}

Json User::toJson() const {
  Json out = Json::object();
  out["user_id"] = userId;
  out["email"] = json::toStd(email);
  out["full_name"] = json::toStd(fullName);
  out["phone"] = phone ? Json(json::toStd(*phone)) : Json(nullptr);
  out["is_verified"] = isVerified;
  out["created_at"] = json::toStd(isoText(createdAt));
  out["last_login"] = lastLogin ? Json(json::toStd(isoText(*lastLogin))) : Json(nullptr);
  return out;
}

// Unsigned arithmetic wraps at 32 bits by design. For "a" the mixing ends at 0xCA2E9442, and the
// mask leaves 170824770. Changing any step gives existing users different ids.
std::int64_t User::idFor(const QString& text) {
  quint32 h = 0;
  for (QChar c : text) {
    h += c.unicode();
    h += h << 10;
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  h &= 0x3FFFFFFFu;
  return h == 0 ? 1 : std::int64_t(h);
}
