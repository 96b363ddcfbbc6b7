#include "services/app/firebase_bootstrap.h"

namespace {
constexpr bool kEnabled = false;
}

QCoro::Task<bool> FirebaseBootstrap::init() { co_return false; }

bool FirebaseBootstrap::enabled() { return kEnabled; }

void FirebaseBootstrap::recordUncaught(const QString&, const QString&) {
  // No crash reporter is linked in; with the switch off there is nothing to send.
}

QList<QObject*> FirebaseBootstrap::observers() { return {}; }
