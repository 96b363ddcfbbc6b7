#pragma once
// The devices signed in to the account, and signing one of them (or every other one) out from here; and
// this computer's readable name, sent with cloud calls and shown in that list.
#include "core/call_route.h"
#include "core/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

struct SignedInDevice {
  QString id;
  bool current = false;
  QString label;
  QString kind = QStringLiteral("unknown");
  QString appVersion;
  std::optional<QDateTime> signedInAt;  // local time
  std::optional<QDateTime> lastSeenAt;  // local time

  // One element of the list reply; missing or odd values take their defaults.
  static SignedInDevice fromJson(const Json& value);
  bool operator==(const SignedInDevice&) const = default;
};

class SignedInDevicesService {
 public:
  using NameReader = std::function<QString()>;

  // Posts to /v1/rpc/<name> through `route` (the call's name is the path); by default the cloud client's post.
  explicit SignedInDevicesService(CallRoutePtr route = {});

  QCoro::Task<QList<SignedInDevice>> list();
  QCoro::Task<void> signOut(QString deviceId);
  QCoro::Task<void> signOutOthers();

  // Empty until loaded.
  static QString deviceName();
  // Reads the computer's name (through the reader, by default the host name) into deviceName.
  static QCoro::Task<void> loadDeviceName();
  // Printable ASCII only, runs of blanks collapsed, trimmed, at most 60 characters.
  static QString cleanDeviceName(const QString& raw);
  static void setNameReader(NameReader reader);  // nullptr restores the host name

 private:
  CallRoutePtr route_;
};
