#pragma once
// Desktop notifications for the notification bell, the tray's one-time notice and the updater.
#include <QString>
#include <qcoro/qcorotask.h>

class LocalNotificationService {
 public:
  LocalNotificationService() = delete;
  // Registers the program under the name "Velmora"; once at start-up.
  static QCoro::Task<void> init();
  // Shows one notification at once; nothing happens when it is clicked or closed. Throws when the
  // system cannot show it.
  static QCoro::Task<void> showNow(QString title, QString body);
};
