/*
 * Keeps a record of each user's devices from the requests themselves and lets the user list and
 * end them. The request gate does the recording: it turns away sign-ins that were ended, then adds
 * or refreshes the calling device in a shared DeviceBook. The three routes work on that same book,
 * so what they list or end is what the gate has seen. Ending a device removes its record and puts
 * its sign-in in endedSignIns, which the gate reads on later calls.
 */
#include "standins/cloud/device_routes.h"
#include "standins/cloud/account_routes.h"

#include "core/clock.h"
#include "standins/cloud/cloud_standin.h"

#include <nlohmann/json.hpp>

namespace cloud_standin {

namespace {

Json deviceOk(Json data) { return Json{{"ok", true}, {"data", std::move(data)}}; }
Json deviceRefusal(const char* code, const char* message) {
  return Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}};
}

// The scheme is matched with this exact case and its one space, 7 characters in all; any other
// header gives an empty token.
QByteArray deviceBearerOf(const RecordedRequest& request) {
  const QByteArray auth = request.header("authorization");
  return auth.startsWith("Bearer ") ? auth.mid(7).trimmed() : QByteArray();
}

// Case and outer blanks do not matter: " iOS " gives "phone". A missing or unlisted platform gives
// "unknown".
QString deviceKindOf(const QByteArray& platform) {
  const QByteArray p = platform.trimmed().toLower();
  if (p == "android" || p == "ios") return QStringLiteral("phone");
  if (p == "windows" || p == "macos" || p == "linux") return QStringLiteral("computer");
  if (p == "web") return QStringLiteral("web");
  return QStringLiteral("unknown");
}

// A name sent by the device wins, cut to 60 UTF-16 units; one of blanks only counts as none. The
// kind "unknown" falls through to "Computer" like the real computers.
QString deviceLabelFor(const RecordedRequest& r, const QString& kind) {
  const QString name = QString::fromUtf8(r.header("x-device-name")).trimmed();
  if (!name.isEmpty()) return name.left(60);
  if (kind == QLatin1String("phone")) return QStringLiteral("Phone");
  if (kind == QLatin1String("web")) return QStringLiteral("Browser");
  return QStringLiteral("Computer");
}

std::string deviceIso(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs).toStdString(); }

}  // namespace

QList<DeviceBook::Device> DeviceBook::of(const QString& user) const {
  QList<Device> out;
  for (const Device& d : devices)
    if (d.user == user) out << d;
  return out;
}

// Leaves endedSignIns alone, so a sign-in that was ended earlier stays refused after the records
// are gone.
void DeviceBook::forget(const QString& user) {
  devices.removeIf([&](const Device& d) { return d.user == user; });
}

// The prefixes keep the three forms from being mistaken for one another. Tokens refreshed within
// one sign-in share an origin_jti, so they map to the same value and ending it covers them all. A
// subject "u1" with the auth_time "1700" and no origin_jti gives "at:u1:1700". The claims are only
// read here; the signature is not checked.
QString signInOfToken(const QByteArray& token) {
  const QList<QByteArray> parts = token.split('.');
  if (parts.size() == 3) {
    try {
      const Json claims = json::parse(
          QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
      const QString origin = json::textOf(claims, "origin_jti");
      if (!origin.isEmpty()) return QStringLiteral("jti:") + origin;
      const QString at = json::textOf(claims, "auth_time");
      if (!at.isEmpty()) return QStringLiteral("at:") + json::textOf(claims, "sub") + QLatin1Char(':') + at;
    } catch (const std::exception&) {
    }
  }
  return QStringLiteral("token:") + QString::fromLatin1(token);
}

std::shared_ptr<DeviceBook> registerDeviceRoutes(CloudStandin& standin) {
  auto book = std::make_shared<DeviceBook>();
  standin.setRequestGate([book](const RecordedRequest& r) -> std::optional<std::pair<int, Json>> {
    const QString user = r.user.trimmed().toLower();
    // A call without a known user passes unrecorded; the device routes refuse it themselves with
    // 401.
    if (user.isEmpty()) return std::nullopt;
    const QString signIn = signInOfToken(deviceBearerOf(r));
    // Checked before the device is recorded, otherwise a refused call would put the device just
    // signed out back in the list. Nothing here takes a sign-in out of the set: a device gets back
    // in by bringing a token with another identity.
    if (book->endedSignIns.contains(signIn)) {
      ++book->revokedReplies;
      return std::pair{401, deviceRefusal("session_revoked", "This device was signed out from another device.")};
    }
    const QString id = QString::fromUtf8(r.header("x-app-device")).trimmed();
    if (id.isEmpty()) return std::nullopt;
    const QDateTime now = Clock::instance().nowUtc();
    DeviceBook::Device* device = nullptr;
    for (DeviceBook::Device& d : book->devices)
      if (d.user == user && d.id == id) device = &d;
    // The lookup by user and id comes first, so a pair is held once. Appending may move the list's
    // storage, which is why the pointer is taken from last() afterwards.
    if (!device) {
      book->devices.append(DeviceBook::Device{user, id, {}, {}, {}, {}, now, now});
      device = &book->devices.last();
    }
    // A new record has an empty signIn, which no result of signInOfToken equals, so its first call
    // always lands here. Later calls of the same sign-in keep signedInAt and move only lastSeenAt.
    if (device->signIn != signIn) {
      device->signIn = signIn;
      device->signedInAt = now;
    }
    // Refreshed on each call, so an updated app or a renamed device shows its latest values.
    device->kind = deviceKindOf(r.header("x-app-platform"));
    device->label = deviceLabelFor(r, device->kind);
    device->appVersion = QString::fromUtf8(r.header("x-app-version")).trimmed();
    device->lastSeenAt = now;
    return std::nullopt;
  });

  auto reply = [](std::shared_ptr<Responder> out, std::pair<int, Json> answer) {
    out->replyJson(answer.first, answer.second);
  };
  auto signInFirst = std::pair{401, deviceRefusal("unauthorized", "Sign in first.")};

  standin.addRoute("POST", "/v1/rpc/listMySignedInDevices",
                   [book, reply, signInFirst](const RecordedRequest& r, std::shared_ptr<Responder> out) {
                     const QString user = r.user.trimmed().toLower();
                     if (user.isEmpty()) return reply(out, signInFirst);
                     const QString here = QString::fromUtf8(r.header("x-app-device")).trimmed();
                     Json list = Json::array();
                     for (const DeviceBook::Device& d : book->of(user))
                       list.push_back({{"id", json::toStd(d.id)},
                                       {"current", !here.isEmpty() && d.id == here},
                                       {"label", json::toStd(d.label)},
                                       {"kind", json::toStd(d.kind)},
                                       {"appVersion", json::toStd(d.appVersion)},
                                       {"signedInAt", deviceIso(d.signedInAt)},
                                       {"lastSeenAt", deviceIso(d.lastSeenAt)}});
                     reply(out, {200, deviceOk(Json{{"devices", list}})});
                   });

  // Ends the sign-ins of the user's devices that `pick` chooses; gives how many.
  auto endWhere = [book](const QString& user, const std::function<bool(const DeviceBook::Device&)>& pick) {
    // Walks by iterator because records are erased on the way: erase returns the next one, so only
    // the other branch steps forward.
    int ended = 0;
    for (auto it = book->devices.begin(); it != book->devices.end();) {
      if (it->user == user && pick(*it)) {
        // The sign-in has to be noted before the erase, which destroys the record that holds it.
        book->endedSignIns.insert(it->signIn);
        it = book->devices.erase(it);
        ++ended;
      } else {
        ++it;
      }
    }
    return ended;
  };

  standin.addRoute("POST", "/v1/rpc/signOutDevice",
                   [reply, signInFirst, endWhere](const RecordedRequest& r, std::shared_ptr<Responder> out) {
                     const QString user = r.user.trimmed().toLower();
                     if (user.isEmpty()) return reply(out, signInFirst);
                     const Json body = r.json();
                     const auto id = json::string(body, "id");
                     if (!id || id->trimmed().isEmpty())
                       return reply(out, {400, deviceRefusal("invalid_request", "Say which device to sign out.")});
                     const QString here = QString::fromUtf8(r.header("x-app-device")).trimmed();
                     if (*id == here)
                       return reply(out, {400, deviceRefusal("invalid_request", "Sign out of this device from its own menu.")});
                     // The search is limited to the caller's own records, so the id of another
                     // user's device gets the same 404 as an unknown one.
                     if (endWhere(user, [&](const DeviceBook::Device& d) { return d.id == *id; }) == 0)
                       return reply(out, {404, deviceRefusal("not_found", "That device is not signed in.")});
                     reply(out, {200, deviceOk(Json::object())});
                   });

  standin.addRoute("POST", "/v1/rpc/signOutOtherDevices",
                   [reply, signInFirst, endWhere](const RecordedRequest& r, std::shared_ptr<Responder> out) {
                     const QString user = r.user.trimmed().toLower();
                     if (user.isEmpty()) return reply(out, signInFirst);
                     const QString here = QString::fromUtf8(r.header("x-app-device")).trimmed();
                     const int ended = endWhere(user, [&](const DeviceBook::Device& d) { return d.id != here; });
                     reply(out, {200, deviceOk(Json{{"signedOut", ended}})});
                   });
  return book;
}

void wireDevicesRouteFile(CloudStandin& s, CloudAccountRoutes& r) {
  r.devices = registerDeviceRoutes(s);
  // Needs r.deletion to be set already, since it is dereferenced here. A device book it was given
  // earlier is kept.
  if (!r.deletion->devices) r.deletion->devices = r.devices;
}

}  // namespace cloud_standin
