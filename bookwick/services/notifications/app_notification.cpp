#include "services/notifications/app_notification.h"

#include <nlohmann/json.hpp>

namespace {
QString textOf(const Json& obj, const char* key) {
  if (!obj.contains(key) || obj[key].is_null()) return {};
  return json::textForm(obj[key]);
}
}  // namespace

std::optional<AppNotification> AppNotification::fromJson(const Json& obj) {
  if (!obj.is_object() || !obj.contains("id")) return std::nullopt;
  AppNotification n;
  const Json& id = obj["id"];
  if (auto i = json::asInteger(id)) {
    n.id = *i;
  } else if (id.is_null()) {
    return std::nullopt;
  } else {
    bool ok = false;
    n.id = json::textForm(id).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
  }
  n.kind = textOf(obj, "kind");
  n.title = textOf(obj, "title");
  n.body = textOf(obj, "body");
  n.companyGuid = textOf(obj, "company_guid");
  n.read = obj.contains("read") && obj["read"].is_boolean() && obj["read"].get<bool>();
  if (obj.contains("created_at") && !obj["created_at"].is_null()) {
    const QDateTime t = QDateTime::fromString(json::textForm(obj["created_at"]), Qt::ISODateWithMs);
    if (t.isValid()) n.createdAt = t;
  }
  return n;
}
