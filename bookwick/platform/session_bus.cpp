#include "platform/session_bus.h"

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
