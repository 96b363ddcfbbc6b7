#include "platform/session_bus.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

#ifdef VELMORA_SESSION_BUS
#include <QDBusConnection>
#endif

std::jthread session_bus::connectInBackground() {
#ifdef VELMORA_SESSION_BUS
  return std::jthread([] { QDBusConnection::sessionBus(); });
#else
  return {};
#endif
}

std::optional<bool> session_bus::reachable() {
#ifdef VELMORA_SESSION_BUS
  return QDBusConnection::sessionBus().isConnected();
#else
  return std::nullopt;
#endif
}

bool session_bus::knownAbsent() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return false;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")))) return false;
  // Without PATH the client libraries look in folders of their own: not told here.
  if (qEnvironmentVariableIsEmpty("PATH")) return false;
  // libdbus tries its own folder before PATH.
  for (const QString& folder : {QStringLiteral("/usr/bin"), QStringLiteral("/bin")})
    if (QFileInfo(QDir(folder).filePath(QStringLiteral("dbus-launch"))).isExecutable()) return false;
  return QStandardPaths::findExecutable(QStringLiteral("dbus-launch")).isEmpty();
#else
  return false;
#endif
}
