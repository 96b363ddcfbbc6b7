/*
 * Wraps two named cloud calls over one route: list sends no arguments and passes the answer to
 * readList, and markRead sends the ids as a JSON array.
 */
#include "services/notifications/notifications_api.h"

#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

NotificationsApi::NotificationsApi(CallRoutePtr route) : route_(orCloud(std::move(route))) {}

QList<AppNotification> NotificationsApi::readList(const Json& data) {
  QList<AppNotification> out;
  const Json* items = json::array(data, "notifications");
  // Without the array the result is an empty list, the same as having no notifications.
  if (!items) return out;
  // Items that fromJson cannot read are left out, so one bad item does not cost the others.
  for (const Json& item : *items)
    if (auto n = AppNotification::fromJson(item)) out.append(*n);
  return out;
}

QCoro::Task<QList<AppNotification>> NotificationsApi::list() {
  const Json data = co_await route_->call(QString::fromUtf8("listNotifications"), Json());
  co_return readList(data);
}

QCoro::Task<void> NotificationsApi::markRead(QList<qint64> ids) {
  if (ids.isEmpty()) co_return;
  Json arr = Json::array();
  for (qint64 id : ids) arr.push_back(id);
  Json args = Json::object();
  args["ids"] = std::move(arr);
  co_await route_->call(QString::fromUtf8("markNotificationsRead"), std::move(args));
}
