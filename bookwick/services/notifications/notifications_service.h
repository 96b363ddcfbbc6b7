#pragma once
// The signed-in user's cloud notifications for the bell: the list, the unread count, mark-all-read,
// and each new unread one shown once as a desktop notification.
#include "services/notifications/app_notification.h"

#include <QList>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

class NotificationsApi;

class NotificationsService : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(int unread READ unread NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
 public:
  static inline const QString kLastBanneredKey = QStringLiteral("notifications_last_bannered_id");
  static inline const QString kMarkReadFailed =
      QStringLiteral("Could not mark your notifications as read. They are still unread.");

  explicit NotificationsService(NotificationsApi* api = nullptr, QObject* parent = nullptr);
  ~NotificationsService() override;
  static NotificationsService& instance();

  const QList<AppNotification>& notifications() const { return notifications_; }
  bool loading() const { return loading_; }
  bool refreshing() const { return refreshing_; }
  int unread() const;
  // The sentence of the last failed mark-all-read; empty once a later one succeeds.
  const QString& errorText() const { return errorText_; }

  QCoro::Task<void> refresh();
  QCoro::Task<void> markAllRead();
  QCoro::Task<void> reset();

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<void> bannerNew(QList<AppNotification> list);
  NotificationsApi& api();

  NotificationsApi* api_;
  std::unique_ptr<NotificationsApi> ownApi_;
  QList<AppNotification> notifications_;
  bool loading_ = false;
  bool refreshing_ = false;
  QString errorText_;
  quint64 generation_ = 0;  // moves whenever the list is replaced from outside
};
