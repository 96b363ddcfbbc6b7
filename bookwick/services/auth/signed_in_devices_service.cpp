/*
 * Lists and signs out the account's devices through one call route, and keeps a cleaned name for
 * this computer. The three cloud calls hold no state besides the route and let its errors reach
 * the caller. The name is separate and process-wide: loadDeviceName reads it through the reader or
 * the host name, and deviceName hands out the last one loaded.
 */
#include "services/auth/signed_in_devices_service.h"

#include "core/errors.h"
#include "core/log.h"
#include "services/api/api_client.h"
#include "services/api/cloud_route.h"

#include <QSysInfo>
#include <nlohmann/json.hpp>

namespace {
QString g_deviceName;
SignedInDevicesService::NameReader g_reader;
}  // namespace

namespace {
// The member's text form, or `fallback` when absent or null.
QString textOr(const Json& obj, std::string_view key, const QString& fallback) {
  return json::field(obj, key) == json::Field::Present ? json::textOf(obj, key) : fallback;
}

std::optional<QDateTime> timeOf(const Json& obj, std::string_view key) {
  const auto text = json::string(obj, key);
  if (!text) return std::nullopt;
  // Tries the form with milliseconds, then the one without. A text that fits neither leaves the
  // time empty instead of losing the whole device.
  QDateTime t = QDateTime::fromString(*text, Qt::ISODateWithMs);
  if (!t.isValid()) t = QDateTime::fromString(*text, Qt::ISODate);
  if (!t.isValid()) return std::nullopt;
  // Converted for display: 10:00 UTC becomes 15:30 where the offset is +5:30.
  return t.toLocalTime();
}
}  // namespace

SignedInDevice SignedInDevice::fromJson(const Json& value) {
  SignedInDevice d;
  d.id = textOr(value, "id", QString());
  d.current = json::boolean(value, "current").value_or(false);
  d.label = textOr(value, "label", QString());
  d.kind = textOr(value, "kind", QStringLiteral("unknown"));
  d.appVersion = textOr(value, "appVersion", QString());
  d.signedInAt = timeOf(value, "signedInAt");
  d.lastSeenAt = timeOf(value, "lastSeenAt");
  return d;
}

// A null route is replaced here, so the methods can use route_ unchecked.
SignedInDevicesService::SignedInDevicesService(CallRoutePtr route) : route_(route ? std::move(route) : postRoute()) {}

QCoro::Task<QList<SignedInDevice>> SignedInDevicesService::list() {
  auto call = route_->call(QStringLiteral("/v1/rpc/listMySignedInDevices"), Json::object());
  const Json reply = co_await std::move(call);
  QList<SignedInDevice> devices;
  // A reply without a device list gives an empty result, and elements that are not objects are
  // skipped.
  if (const Json* items = json::array(reply, "devices"))
    for (const Json& item : *items)
      if (item.is_object()) devices << SignedInDevice::fromJson(item);
  co_return devices;
}

// The id is the one list gave for the device. It is taken by value, so it stays valid while the
// coroutine is suspended.
QCoro::Task<void> SignedInDevicesService::signOut(QString deviceId) {
  auto call = route_->call(QStringLiteral("/v1/rpc/signOutDevice"), Json{{"id", json::toStd(deviceId)}});
  co_await std::move(call);
}

QCoro::Task<void> SignedInDevicesService::signOutOthers() {
  auto call = route_->call(QStringLiteral("/v1/rpc/signOutOtherDevices"), Json::object());
  co_await std::move(call);
}

QString SignedInDevicesService::deviceName() { return g_deviceName; }

void SignedInDevicesService::setNameReader(NameReader reader) { g_reader = std::move(reader); }

// For example "  Zoë's  PC " becomes "Zo 's PC": the ë counts as a blank, like the spaces.
QString SignedInDevicesService::cleanDeviceName(const QString& raw) {
  QString out;
  out.reserve(raw.size());
  bool blank = false;
  for (const QChar c : raw) {
    const char16_t u = c.unicode();
    const bool printable = u >= 0x20 && u <= 0x7E;
    if (!printable || u == u' ') {
      blank = true;
      continue;
    }
    // A blank is only noted above and written here, ahead of the next kept character. That
    // collapses runs and leaves none at either end.
    if (blank && !out.isEmpty()) out += QLatin1Char(' ');
    blank = false;
    out += c;
  }
  // The cut can fall just after a space, so the result is trimmed again and may be shorter than
  // 60.
  if (out.size() > 60) out = out.left(60).trimmed();
  return out;
}

QCoro::Task<void> SignedInDevicesService::loadDeviceName() {
  try {
    const QString raw = g_reader ? g_reader() : QSysInfo::machineHostName();
    // Assigned only once reading and cleaning have worked; a failure keeps the previous name.
    g_deviceName = cleanDeviceName(raw);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("SignedInDevicesService: no device name (") + errorText(e) + QLatin1Char(')'));
  }
  co_return;
}
