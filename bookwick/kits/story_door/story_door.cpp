/*
 * One process-wide door takes every request; the opener's own reference keeps it alive until its
 * page closes, even if replaced meanwhile.
 */
#include "kits/story_door/story_door.h"

namespace {
LedgerStoryDoorPtr& door() {
  static LedgerStoryDoorPtr d;
  return d;
}
}  // namespace

void setLedgerStoryDoor(LedgerStoryDoorPtr d) { door() = std::move(d); }

QCoro::Task<void> openLedgerStoryThroughDoor(LedgerStoryDoorRequest request) {
  if (const LedgerStoryDoorPtr d = door()) {
    auto job = d->open(std::move(request));
    co_await std::move(job);
  }
}
