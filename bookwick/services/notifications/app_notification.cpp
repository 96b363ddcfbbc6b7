/*
 * Turns one JSON item into a notification, strict about the id and lenient about the rest: an
 * unusable id rejects the item, while an unreadable date or flag leaves the default.
 */
#include "services/notifications/app_notification.h"

#include <nlohmann/json.hpp>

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
    // Ids that asInteger does not take are read from their text: " 42 " gives 42, "4x" gives
    // nothing.
    n.id = json::textForm(id).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
  }
  n.kind = json::textOf(obj, "kind");
  n.title = json::textOf(obj, "title");
  n.body = json::textOf(obj, "body");
  n.companyGuid = json::textOf(obj, "company_guid");
  // Only a boolean true counts; the number 1 leaves the item unread.
  n.read = obj.contains("read") && obj["read"].is_boolean() && obj["read"].get<bool>();
  if (obj.contains("created_at") && !obj["created_at"].is_null()) {
    const QDateTime t = QDateTime::fromString(json::textForm(obj["created_at"]), Qt::ISODateWithMs);
    if (t.isValid()) n.createdAt = t;
  }
  return n;
}
