#include "kits/story_door/story_door.h"

namespace {
LedgerStoryDoor& door() {
  static LedgerStoryDoor d;
  return d;
}
}  // namespace

void setLedgerStoryDoor(LedgerStoryDoor d) { door() = std::move(d); }

QCoro::Task<void> openLedgerStoryThroughDoor(LedgerStoryDoorRequest request) {
  if (const LedgerStoryDoor d = door()) {
    auto job = d(std::move(request));
    co_await std::move(job);
  }
}
