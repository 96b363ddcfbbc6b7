/*
 * Loads the account's devices, shows them as two row models (this device and the others) and signs
 * the others out. A read travels in two steps: fetch() parks the list in read_, then acceptReply()
 * moves it into devices_ and rebuilds the rows. Both sign-out flows ask first, then hand their
 * call to runAction(), which marks busy_, waits, reports and loads again. busy_ is a single string
 * for the whole screen, either a device id or kAll, so one sign-out runs at a time. Code after a
 * wait checks that the screen is still there before touching it.
 */
#include "screens/account/signed_in_devices_screen_state.h"

#include "core/clock.h"
#include "kits/base/dialog_host.h"
#include "services/api/api_client.h"
#include "services/api/cloud_route.h"
#include "services/api/user_messages.h"
#include "kits/base/message_helper.h"

#include <QLocale>
#include <QPointer>
#include <QStringList>

namespace {

const QString kSignedInPrefix = QStringLiteral("[DEVICE] ");
const QString kDatePattern = QStringLiteral("d MMM yyyy");

// Converts to local time before taking the date, so the day is the user's own: 20:00 UTC on 3
// April reads as 4 April at UTC+5:30.
QString dateText(const QDateTime& t) { return QLocale().toString(t.toLocalTime().date(), kDatePattern); }

DeviceRowModel* makeModel(QObject* parent) {
  return new DeviceRowModel({{"deviceId", &DeviceRow::deviceId},
                             {"title", &DeviceRow::title},
                             {"detail", &DeviceRow::detail},
                             {"icon", &DeviceRow::icon},
                             {"busy", &DeviceRow::busy}},
                            [](const DeviceRow& r) { return r.deviceId; }, parent);
}

}  // namespace

// Builds the client and the service on first use; a service passed to the constructor is used as
// it is and client_ stays null. The route holds only a raw pointer to the client, so client_ is
// declared before service_ and is therefore released after it.
SignedInDevicesService& SignedInDevicesServices::service() {
  if (!service_) {
    client_ = std::make_shared<ApiClient>();
    service_ = std::make_shared<SignedInDevicesService>(postRoute(client_.get()));
  }
  return *service_;
}

QCoro::Task<QList<SignedInDevice>> SignedInDevicesServices::list() { return service().list(); }
QCoro::Task<void> SignedInDevicesServices::signOut(QString deviceId) { return service().signOut(std::move(deviceId)); }
QCoro::Task<void> SignedInDevicesServices::signOutOthers() { return service().signOutOthers(); }

SignedInDevicesScreenState::SignedInDevicesScreenState(QObject* parent)
    : OneSignalScreenState(parent), current_(makeModel(this)), others_(makeModel(this)) {
  // loadError() reads errorText() but notifies through changed(), so a new error text has to be
  // passed on or QML would keep showing the old one.
  connect(this, &ScreenState::errorTextChanged, this, &SignedInDevicesScreenState::changed);
}

// Each unit is cut down to whole numbers, so 119 seconds is 1 minute and still "just now", 90
// minutes is "1 hour ago", and 47 hours is 1 day, "yesterday". From 7 full days on the date is
// given instead.
QString SignedInDevicesScreenState::ago(const QDateTime& when, const QDateTime& now) {
  const qint64 seconds = when.secsTo(now);
  const qint64 minutes = seconds / 60;
  const qint64 hours = minutes / 60;
  const qint64 days = hours / 24;
  // A time later than `now` gives a negative count and also lands here.
  if (minutes < 2) return QStringLiteral("just now");
  if (hours < 1) return QString::number(minutes) + QStringLiteral(" minutes ago");
  if (days < 1) return hours == 1 ? QStringLiteral("1 hour ago") : QString::number(hours) + QStringLiteral(" hours ago");
  if (days < 7) return days == 1 ? QStringLiteral("yesterday") : QString::number(days) + QStringLiteral(" days ago");
  return QStringLiteral("on ") + dateText(when);
}

QString SignedInDevicesScreenState::detailOf(const SignedInDevice& device, const QDateTime& now) {
  QStringList parts;
  // The last use is left out for the current device, which says "In use now" instead. Missing
  // times and an empty version add no part, so the line can be empty.
  if (!device.current && device.lastSeenAt) parts << QStringLiteral("Last used ") + ago(*device.lastSeenAt, now);
  if (device.current) parts << QStringLiteral("In use now");
  if (device.signedInAt) parts << QStringLiteral("Signed in ") + dateText(*device.signedInAt);
  if (!device.appVersion.isEmpty()) parts << QStringLiteral("Velmora ") + device.appVersion;
  return parts.join(QStringLiteral(" · "));
}

QString SignedInDevicesScreenState::iconOf(const QString& kind) {
  // The match is exact, case included; an empty or unknown kind falls through to the general icon.
  if (kind == QLatin1String("phone") || kind == QLatin1String("computer") || kind == QLatin1String("web")) return kind;
  return QStringLiteral("devices");
}

QString SignedInDevicesScreenState::signOutOthersText(int others) {
  // The singular needs its own sentence. Zero never gets here from signOutOthersFlow(), which
  // stops when there are no others.
  if (others == 1) return QStringLiteral("The other device will stop working within a minute. This device stays signed in.");
  return QStringLiteral("All ") + QString::number(others) +
         QStringLiteral(" other devices will stop working within a minute. This device stays signed in.");
}

QString SignedInDevicesScreenState::otherTitle() const {
  const int n = others_->count();
  return n == 0 ? QStringLiteral("Other devices") : QStringLiteral("Other devices (%1)").arg(n);
}

void SignedInDevicesScreenState::start() {
  setShown(true);
  launchAndLog(load(), kSignedInPrefix);
}

void SignedInDevicesScreenState::reload() { launchAndLog(load(), kSignedInPrefix); }

void SignedInDevicesScreenState::signOut(const QString& deviceId) { launchAndLog(signOutFlow(deviceId), kSignedInPrefix); }

void SignedInDevicesScreenState::signOutOthers() { launchAndLog(signOutOthersFlow(), kSignedInPrefix); }

QCoro::Task<void> SignedInDevicesScreenState::load() { co_await ScreenState::reload(); }

QCoro::Task<Json> SignedInDevicesScreenState::fetch() {
  QPointer<SignedInDevicesScreenState> self(this);
  // Read before the wait, because the screen may be gone by the time the catch block needs it.
  const bool held = devices_.has_value();
  std::optional<QList<SignedInDevice>> got;
  try {
    auto job = services_->list();
    got = co_await std::move(job);
  } catch (const std::exception&) {
    // With nothing to show yet the failure must reach the base class. With a list held, the null
    // reply tells acceptReply() to leave that list alone.
    if (!held) throw;
    co_return Json();
  }
  if (self) self->read_ = std::move(got);
  // The object carries no data; being non-null is its whole message, that read_ holds a new list.
  co_return Json::object();
}

bool SignedInDevicesScreenState::acceptReply(const Json& reply) {
  if (!reply.is_null()) {
    // Taking the list out of read_ leaves it empty, so a later reply cannot pick up an old read.
    devices_ = std::exchange(read_, std::nullopt);
    refreshRows();
  }
  // An account with an empty list answers false here, although listed() is then true.
  return devices_ && !devices_->isEmpty();
}

QString SignedInDevicesScreenState::failureText(const std::exception& e) {
  return UserMessages::friendly(&e, QStringLiteral("load your devices"));
}

void SignedInDevicesScreenState::refreshRows() {
  std::vector<DeviceRow> current;
  std::vector<DeviceRow> others;
  // One instant serves all rows, so their ages are measured from the same moment.
  const QDateTime now = Clock::instance().nowUtc();
  for (const SignedInDevice& d : devices_.value_or(QList<SignedInDevice>())) {
    // The current device's row is never marked busy. While all others are being signed out busy_
    // holds kAll, and QML reads that from allBusy.
    DeviceRow row{d.id, d.label, detailOf(d, now), iconOf(d.kind), !d.current && busy_ == d.id};
    (d.current ? current : others).push_back(std::move(row));
  }
  current_->setRows(std::move(current));
  others_->setRows(std::move(others));
  Q_EMIT changed();
}

void SignedInDevicesScreenState::setBusy(const QString& mark) {
  if (busy_ == mark) return;
  busy_ = mark;
  // The busy flag is part of each row, so the rows are rebuilt; this also emits changed() for busy
  // and allBusy.
  refreshRows();
}

// Takes the id by value, as the coroutine can outlive the string its caller passed.
QCoro::Task<void> SignedInDevicesScreenState::signOutFlow(QString deviceId) {
  if (busy() || !devices_) co_return;
  QString label;
  bool found = false;
  // The label is copied before the question, since a reload may replace devices_ while the dialog
  // is open. An unknown id or this very device ends the flow without asking.
  for (const SignedInDevice& d : *devices_)
    if (d.id == deviceId && !d.current) {
      label = d.label;
      found = true;
    }
  DialogHost* host = dialogs();
  if (!found || !host) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto asking = host->ask({.title = QStringLiteral("Sign out ") + label + QStringLiteral("?"),
                           .message = QStringLiteral("Velmora on that device will stop working within a minute. "
                                                     "To use it there again, sign in again on that device."),
                           .confirmLabel = QStringLiteral("Sign out"),
                           .cancelLabel = QStringLiteral("Cancel"),
                           .icon = QStringLiteral("logout")});
  const bool yes = co_await std::move(asking);
  // Nothing is marked busy while the question is open, so another sign-out may have started
  // meanwhile; it is checked again here.
  if (!yes || !ScreenState::stillShown(self) || me->busy()) co_return;
  // The action keeps its own share of the services, which therefore survive the screen while the
  // call runs.
  const SignedInDevicesServicesPtr services = me->services_;
  auto run = me->runAction(deviceId, [services, deviceId] { return services->signOut(deviceId); },
                           QStringLiteral("Signed out ") + label + QStringLiteral("."));
  co_await std::move(run);
}

QCoro::Task<void> SignedInDevicesScreenState::signOutOthersFlow() {
  // The count is taken once for the question; the call itself names no devices.
  const int n = others_->count();
  DialogHost* host = dialogs();
  if (busy() || n == 0 || !host) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto asking = host->ask({.title = QStringLiteral("Sign out all other devices?"),
                           .message = signOutOthersText(n),
                           .confirmLabel = QStringLiteral("Sign out all"),
                           .cancelLabel = QStringLiteral("Cancel"),
                           .icon = QStringLiteral("logout")});
  const bool yes = co_await std::move(asking);
  if (!yes || !ScreenState::stillShown(self) || me->busy()) co_return;
  const SignedInDevicesServicesPtr services = me->services_;
  auto run = me->runAction(kAll, [services] { return services->signOutOthers(); },
                           QStringLiteral("Signed out all other devices."));
  co_await std::move(run);
}

// Expects the caller to have checked busy(), as it sets the mark without looking at an earlier
// one. The parameters are values because they must last through the waits.
template <typename Action>
QCoro::Task<void> SignedInDevicesScreenState::runAction(QString mark, Action action, QString success) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  setBusy(mark);
  // The failure is kept until the screen is known to be still shown; only then may the message and
  // the busy mark be touched.
  std::exception_ptr failed;
  try {
    auto job = action();
    co_await std::move(job);
  } catch (...) {
    failed = std::current_exception();
  }
  if (!ScreenState::stillShown(self)) co_return;
  if (failed) {
    MessageHelper::showError(me, UserMessages::friendly(failed, QStringLiteral("sign out that device")));
    // A failed sign-out has changed no row, so the mark goes at once, without a reload.
    me->setBusy(QString());
    co_return;
  }
  MessageHelper::showSuccess(me, success);
  // The row stays busy until the fresh list no longer holds it.
  auto reload = me->load();
  co_await std::move(reload);
  if (ScreenState::stillShown(self)) me->setBusy(QString());
}
