/*
 * Holds the notifications in memory and brings them in step with the cloud. refresh replaces the
 * list and shows banners for new unread items; markAllRead changes the list at once and takes that
 * back if the cloud call fails; reset empties it. generation_ rises when refresh or reset replaces
 * the list, which tells markAllRead whether its undo still applies.
 */
#include "services/notifications/notifications_service.h"

#include "core/errors.h"
#include "core/log.h"
#include "platform/preferences_store.h"
#include "services/notifications/notifications_api.h"
#include "services/notifications/local_notification_service.h"

#include <QPointer>
#include <algorithm>

// An api passed in is not owned and must outlive the service; ownApi_ is made only when none is
// given.
NotificationsService::NotificationsService(NotificationsApi* api, QObject* parent)
    : QObject(parent), api_(api), ownApi_(api ? nullptr : std::make_unique<NotificationsApi>()) {}

NotificationsService::~NotificationsService() = default;

NotificationsService& NotificationsService::instance() {
  static NotificationsService* service = new NotificationsService();
  return *service;
}

NotificationsApi& NotificationsService::api() { return api_ ? *api_ : *ownApi_; }

int NotificationsService::unread() const {
  return int(std::count_if(notifications_.begin(), notifications_.end(), [](const auto& n) { return !n.read; }));
}

QCoro::Task<void> NotificationsService::refresh() {
  // A call during a running refresh ends at once and does not wait for that one's result.
  if (refreshing_) co_return;
  refreshing_ = true;
  // Loading is announced only while there is nothing to show; otherwise the old list stays until
  // the new one arrives.
  if (notifications_.isEmpty()) {
    loading_ = true;
    Q_EMIT changed();
  }
  // The service may go while a call runs (its owner closed); what comes back then has nobody to tell.
  const QPointer<NotificationsService> self(this);
  try {
    QList<AppNotification> list = co_await api().list();
    if (!self) co_return;
    notifications_ = list;
    ++generation_;
    co_await bannerNew(list);
  } catch (const std::exception& e) {
    vlog::print(QString::fromUtf8("[NOTIFY] refresh failed: ") + ::errorText(e));
  }
  // bannerNew may have waited as well, so the object is tested again before its members are
  // touched.
  if (!self) co_return;
  loading_ = false;
  refreshing_ = false;
  Q_EMIT changed();
}

QCoro::Task<void> NotificationsService::bannerNew(QList<AppNotification> list) {
  qint64 last = 0;
  if (auto v = PreferencesStore::instance().value(kLastBanneredKey)) last = v->toLongLong();
  QList<AppNotification> fresh;
  // With last at 7, unread items 9 and 8 are shown as 8, then 9, and 9 is stored; an unread 6 is
  // passed over.
  for (const AppNotification& n : list)
    if (!n.read && n.id > last) fresh.append(n);
  if (fresh.isEmpty()) co_return;
  std::stable_sort(fresh.begin(), fresh.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  for (const AppNotification& n : fresh) {
    try {
      co_await LocalNotificationService::showNow(n.title, n.body);
    } catch (const std::exception& e) {
      vlog::print(QString::fromUtf8("[NOTIFY] banner failed for %1: %2").arg(n.id).arg(::errorText(e)));
    }
  }
  // The sort puts the highest id last. It is stored even when a banner failed, so that banner is
  // not tried again at the next refresh.
  PreferencesStore::instance().setValue(kLastBanneredKey, fresh.last().id);
}

QCoro::Task<void> NotificationsService::markAllRead() {
  QList<qint64> ids;
  for (const AppNotification& n : notifications_)
    if (!n.read) ids.append(n.id);
  if (ids.isEmpty()) co_return;
  const quint64 generation = generation_;
  // ids holds just the items changed here, so the undo leaves alone those that were read before.
  for (AppNotification& n : notifications_)
    if (!n.read) n = n.asRead();
  Q_EMIT changed();
  const QPointer<NotificationsService> self(this);
  try {
    co_await api().markRead(ids);
    if (!self) co_return;
    errorText_.clear();
  } catch (const std::exception& e) {
    vlog::print(QString::fromUtf8("[NOTIFY] markRead failed: ") + ::errorText(e));
    if (!self) co_return;
    // The cloud still holds them unread: show them so, and say why, rather than pretend. A refresh
    // that landed meanwhile brought the cloud's own view, which stands.
    if (generation == generation_)
      for (AppNotification& n : notifications_)
        if (ids.contains(n.id)) n.read = false;
    errorText_ = kMarkReadFailed;
    Q_EMIT changed();
  }
}

QCoro::Task<void> NotificationsService::reset() {
  notifications_.clear();
  // Keeps a markAllRead that is still waiting from undoing its change on a list filled after this
  // reset.
  ++generation_;
  errorText_.clear();
  // The next refresh counts from 0 again.
  PreferencesStore::instance().remove(kLastBanneredKey);
  Q_EMIT changed();
  co_return;
}
