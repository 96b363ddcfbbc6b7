#pragma once
// The two cloud calls behind the notification bell.
#include "services/notifications/app_notification.h"

#include <QList>
#include <qcoro/qcorotask.h>

class ApiClient;

class NotificationsApi {
 public:
  // Calls through `client`, or the process client of the moment when none is given.
  explicit NotificationsApi(ApiClient* client = nullptr) : client_(client) {}
  // "listNotifications": the readable items, in the order received.
  QCoro::Task<QList<AppNotification>> list();
  // "markNotificationsRead" with {"ids": [...]}; nothing is sent for an empty list.
  QCoro::Task<void> markRead(QList<qint64> ids);

  static QList<AppNotification> readList(const Json& data);

 private:
  ApiClient& client() const;
  ApiClient* client_;
};
