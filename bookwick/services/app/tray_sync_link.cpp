/*
 * Hands out the sync link the tray talks to: the installed one, or else a shared idle link that is
 * created on first need and not destroyed. The hub is separate from the links, so a listener
 * connected to it stays connected when the link changes.
 */
#include "services/app/tray_sync_link.h"

#include <algorithm>

namespace {
TraySyncLink* g_traySyncOverride = nullptr;
}

TraySyncLink& TraySyncLink::instance() {
  if (g_traySyncOverride) return *g_traySyncOverride;
  static IdleTraySync* idle = new IdleTraySync();
  return *idle;
}

TraySyncLinkHub& TraySyncLink::hub() {
  static TraySyncLinkHub* h = new TraySyncLinkHub();
  return *h;
}

void TraySyncLink::setInstance(TraySyncLink* link) {
  // Stored before the signal, so a slot that calls instance() already gets the new link.
  g_traySyncOverride = link;
  Q_EMIT hub().linked();
}

QCoro::Task<void> FakeTraySync::enable(int m) {
  enabled = true;
  // Kept within a day: 0 becomes 1 and 5000 becomes 1440.
  minutes = std::clamp(m, 1, 1440);
  Q_EMIT changed();
  co_return;
}

QCoro::Task<void> FakeTraySync::disable() {
  enabled = false;
  Q_EMIT changed();
  co_return;
}

QCoro::Task<void> FakeTraySync::syncNow() {
  ++syncNowCalls;
  setRunning(true);
  runningDuringSyncNow = true;
  setRunning(false);
  co_return;
}
