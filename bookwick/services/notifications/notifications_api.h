#pragma once
// The two cloud calls behind the notification bell.
#include "core/call_route.h"
#include "services/notifications/app_notification.h"

#include <QList>
#include <qcoro/qcorotask.h>

class NotificationsApi {
 public:
  // Calls through `route`, the cloud client when none is given.
  explicit NotificationsApi(CallRoutePtr route = {});
  // "listNotifications": the readable items, in the order received.
  QCoro::Task<QList<AppNotification>> list();
  // "markNotificationsRead" with {"ids": [...]}; nothing is sent for an empty list.
  QCoro::Task<void> markRead(QList<qint64> ids);

  static QList<AppNotification> readList(const Json& data);

 private:
  CallRoutePtr route_;
};
