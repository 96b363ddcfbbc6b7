/*
 * Keeps a bell's unread count and notification rows in step with the notifications service, and
 * runs the sheet opened from it. After start(), a change in the service or in the company list
 * rebuilds the rows, and a return to the foreground asks the service to refresh. Opening refreshes
 * first, shows the sheet, waits for its answer and then marks everything read. tapRow() leaves the
 * tapped row's key in chosenKey_, by which openFlow() finds that row again once the sheet has
 * answered.
 */
#include "widgets/notification_bell/notification_bell.h"

#include "app_state/app_state.h"
#include "core/clock.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "services/notifications/notifications_service.h"

#include <QGuiApplication>

namespace notification_bell {

// Zero or less gives no text; 9 gives "9" and 10 gives "9+".
QString badgeText(int unread) {
  if (unread <= 0) return {};
  return unread > 9 ? QStringLiteral("9+") : QString::number(unread);
}

// Each unit is rounded down from the one before: 3599 seconds are 59 minutes, 3600 are 1 hour.
// "Yesterday" goes by elapsed time, from 24 up to 48 hours, not by the calendar; from 7 full days
// on the date is shown.
QString ago(const QDateTime& t, const QDateTime& now) {
  const qint64 seconds = t.secsTo(now);
  if (seconds < 60) return QStringLiteral("Just now");  // a time in the future too
  const qint64 minutes = seconds / 60;
  if (minutes < 60) return QStringLiteral("%1 min ago").arg(minutes);
  const qint64 hours = minutes / 60;
  if (hours < 24) return QStringLiteral("%1 hr ago").arg(hours);
  const qint64 days = hours / 24;
  if (days == 1) return QStringLiteral("Yesterday");
  if (days < 7) return QStringLiteral("%1 days ago").arg(days);
  // The date the user lived it: a UTC time late in the evening is the next day in India.
  return t.toLocalTime().date().toString(QStringLiteral("dd-MM-yyyy"));
}

}  // namespace notification_bell

NotificationBellState::NotificationBellState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<NotificationRow>({{"key", &NotificationRow::key},
                                                 {"title", &NotificationRow::title},
                                                 {"body", &NotificationRow::body},
                                                 {"age", &NotificationRow::age},
                                                 {"unread", &NotificationRow::unread},
                                                 {"tappable", &NotificationRow::tappable},
                                                 {"opensCompany", &NotificationRow::opensCompany},
                                                 {"expanded", &NotificationRow::expanded},
                                                 {"note", &NotificationRow::note},
                                                 {"companyGuid", &NotificationRow::companyGuid}},
                                                [](const NotificationRow& r) { return r.key; }, this)),
      companyKnown_([](const QString& guid) {
        // The list is read at each call, so a company that arrives later is known at the next
        // rebuild.
        for (const AppCompany& c : AppState::companies())
          if (c.companyGuid == guid) return true;
        return false;
      }),
      openScreen_([](const QString& id, const QVariantMap& properties) { Navigator::instance().open(id, properties); }) {}

NotificationBellState::~NotificationBellState() = default;

// Refused once started, because the signals are already connected to the service in use.
void NotificationBellState::setService(NotificationsService* service) {
  if (started_) return;
  service_ = service;
}

NotificationsService& NotificationBellState::service() const {
  return service_ ? *service_ : NotificationsService::instance();
}

int NotificationBellState::unread() const { return service().unread(); }
bool NotificationBellState::listLoading() const { return service().loading(); }
bool NotificationBellState::listEmpty() const { return service().notifications().isEmpty(); }

QString NotificationBellState::accessibleName() const {
  const int n = unread();
  if (n <= 0) return QStringLiteral("Notifications");
  return QStringLiteral("Notifications, %1 unread").arg(n);
}

// Both the tap's effect and the note under a row depend on this flag, so the rows are built again.
void NotificationBellState::setCanOpenCompany(bool on) {
  if (on == canOpenCompany_) return;
  canOpenCompany_ = on;
  rebuild();
}

// Runs once per object: stop() leaves started_ set, so a later start() returns at once.
void NotificationBellState::start() {
  if (started_) return;
  started_ = true;
  // Pinned here so that stop() disconnects from the very object connected below.
  if (!service_) service_ = &NotificationsService::instance();
  setShown(true);
  connect(service_.data(), &NotificationsService::changed, this, &NotificationBellState::rebuild);
  connect(&AppState::companiesNotifier(), &AppStateNotifier::changed, this, &NotificationBellState::rebuild);
  if (qGuiApp)
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &NotificationBellState::onApplicationState);
  // Shows what the service already holds while the refresh is still under way.
  rebuild();
  launchAndLog(service().refresh(), QStringLiteral("[NOTIFY] "));
}

void NotificationBellState::stop() {
  setShown(false);
  // The service may be gone by now. The null signal and slot drop every connection from it to this
  // object.
  if (service_) disconnect(service_.data(), nullptr, this, nullptr);
  disconnect(&AppState::companiesNotifier(), nullptr, this, nullptr);
  if (qGuiApp) disconnect(qGuiApp, nullptr, this, nullptr);
}

void NotificationBellState::onApplicationState(Qt::ApplicationState state) {
  if (state != Qt::ApplicationActive || !isShown()) return;
  launchAndLog(service().refresh(), QStringLiteral("[NOTIFY] "));
}

void NotificationBellState::rebuild() {
  // One reading of the clock for all rows, so that their ages agree with each other.
  const QDateTime now = Clock::instance().nowUtc();
  std::vector<NotificationRow> rows;
  for (const AppNotification& n : service().notifications()) {
    NotificationRow r;
    r.key = QString::number(n.id);
    r.title = n.title;
    r.body = n.body;
    if (n.createdAt) r.age = notification_bell::ago(*n.createdAt, now);
    r.companyGuid = n.companyGuid;
    // Kept apart from opensCompany because the note below tells a company that is unknown from one
    // that is known but cannot be opened from here.
    const bool known = !n.companyGuid.isEmpty() && companyKnown_ && companyKnown_(n.companyGuid);
    r.opensCompany = canOpenCompany_ && known;
    r.opensQuestionBank = r.opensCompany && n.kind == QStringLiteral("first_sync");
    r.tappable = true;
    // The unfolded keys are held outside the rows, so they outlast a rebuild.
    r.expanded = expanded_.contains(r.key);
    // Opened here, it is read; the sheet's closing marks it read at the cloud with the rest.
    r.unread = !n.read && !r.expanded;
    if (!r.opensCompany)
      r.note = n.companyGuid.isEmpty() ? QStringLiteral("A notice: there is nothing more to open.")
               : known ? QStringLiteral("Its company opens from the home's company list.")
                       : QStringLiteral("Its company is not in this device's company list yet, so there is nothing to open.");
    rows.push_back(std::move(r));
  }
  rows_->setRows(std::move(rows));
  Q_EMIT changed();
}

// Returns the guid of the company to open, or an empty string when the row was only folded or
// unfolded, or the key is unknown.
QString NotificationBellState::tapRow(const QString& key) {
  for (const NotificationRow& r : rows_->rows())
    if (r.key == key) {
      if (r.opensCompany) {
        chosenKey_ = key;
        return r.companyGuid;
      }
      if (expanded_.contains(key)) expanded_.remove(key);
      else expanded_.insert(key);
      // This replaces the rows being looped over and leaves `r` dangling, so the return must
      // follow directly.
      rebuild();
      return {};
    }
  return {};
}

void NotificationBellState::open() { launchAndLog(openFlow(), QStringLiteral("[NOTIFY] ")); }

// `me` is used after an await only once `self` has been tested, as the bell may be destroyed
// meanwhile. The service has a guard of its own, so that marking as read does not depend on the
// bell.
QCoro::Task<void> NotificationBellState::openFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  QPointer<NotificationsService> service(&me->service());
  {
    auto refreshing = service->refresh();
    co_await std::move(refreshing);
  }
  if (!ScreenState::stillShown(self) || !service) co_return;
  DialogHost* host = me->dialogs();
  // Two quick taps both get as far as the refresh; the first to come back opens the sheet, and the
  // second ends here.
  if (!host || me->sheetOpen_) co_return;
  me->expanded_.clear();
  me->chosenKey_.clear();
  me->rebuild();  // the ages as of now
  me->sheetOpen_ = true;
  Q_EMIT me->changed();
  ModalRequest request;
  request.view = QUrl(kSheetView);
  request.properties = {{QStringLiteral("bell"), QVariant::fromValue(static_cast<QObject*>(me))}};
  auto showing = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(showing);
  if (self) {
    // Reset even if the bell is no longer shown, or no later open() would get past the check
    // above.
    me->sheetOpen_ = false;
    Q_EMIT me->changed();
    // A tapped row: the sheet is closed; the company opens, then everything is marked read as for any close.
    const QString guid = answer ? answer->toString() : QString();
    // Tested again, since the flag may have changed while the sheet was open.
    if (!guid.isEmpty() && me->canOpenCompany_ && ScreenState::stillShown(self)) {
      bool questionBank = false;
      // Several notifications can name the same company, so the guid alone would not tell which
      // was tapped. This is settled before companyChosen, whose receivers may rebuild the rows or
      // destroy the bell; hence `self` is tested again afterwards.
      for (const NotificationRow& r : me->rows_->rows())
        if (r.key == me->chosenKey_ && r.companyGuid == guid) questionBank = r.opensQuestionBank;
      Q_EMIT me->companyChosen(guid);
      // "Its reports are ready to open": the company's Question Bank, over whatever the company opened.
      if (questionBank && self && me->openScreen_) {
        QString name;
        // The name stays empty if the company has left the list.
        for (const AppCompany& c : AppState::companies())
          if (c.companyGuid == guid) name = c.companyName;
        me->openScreen_(QStringLiteral("finalQuestionBank"), {{QStringLiteral("companyGuid"), guid}, {QStringLiteral("companyName"), name}});
      }
    }
  }
  // Reached however the sheet was closed, and even when the bell is gone, so only the guarded
  // local is used.
  if (!service) co_return;
  auto marking = service->markAllRead();
  co_await std::move(marking);
}
