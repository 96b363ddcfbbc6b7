#pragma once
// The devices signed in to each user: every call with a known token and an "x-app-device" header marks its
// device (signed in at its first call of a sign-in, last seen at each), and listMySignedInDevices,
// signOutDevice and signOutOtherDevices read and end them. A device signed out gets the session_revoked
// reply on every call until it signs in again (a token of a new sign-in).
#include <QDateTime>
#include "standins/cloud/route_file.h"
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

namespace cloud_standin {

class CloudStandin;

struct DeviceBook {
  struct Device {
    QString user;    // e-mail, lower case
    QString id;      // the x-app-device header
    QString label;   // x-device-name, else a name from the platform
    QString kind;    // "phone", "computer", "web" or "unknown"
    QString appVersion;
    QString signIn;  // the sign-in its last call came from
    QDateTime signedInAt;
    QDateTime lastSeenAt;
  };
  QList<Device> devices;
  QSet<QString> endedSignIns;
  int revokedReplies = 0;  // calls refused as signed out elsewhere

  // The user's devices, in the order they first signed in.
  QList<Device> of(const QString& user) const;
  // Deletes every record of the user's devices (the account is gone).
  void forget(const QString& user);
};

// What identifies the sign-in a bearer token belongs to: its origin_jti, else its subject and auth_time,
// else the token itself (the fixed tokens of tests).
QString signInOfToken(const QByteArray& token);

std::shared_ptr<DeviceBook> registerDeviceRoutes(CloudStandin& standin);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireDevicesRouteFile(CloudStandin& standin, CloudAccountRoutes& routes);
inline const RouteFileEntry kDevicesRouteFile{{"devices", 80, false, nullptr, &wireDevicesRouteFile}};

}  // namespace cloud_standin
