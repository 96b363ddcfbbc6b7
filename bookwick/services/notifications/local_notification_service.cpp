/*
 * Hands notifications straight to the DesktopNotifier singleton, each with a new UUID as its id;
 * both coroutines finish without waiting for anything.
 */
#include "services/notifications/local_notification_service.h"

#include "platform/desktop/desktop_notifier.h"
#include "period/ask_event.h"

QCoro::Task<void> LocalNotificationService::init() {
  DesktopNotifier::instance().registerApp(QString::fromUtf8("Velmora"), QString::fromUtf8("requireCreate"));
  co_return;
}

QCoro::Task<void> LocalNotificationService::showNow(QString title, QString body) {
  DesktopNotifier::instance().show(LocalNotification{AskEvent::newUuid(), title, body, false});
  co_return;
}
