/*
 * Holds one program-wide door in a function-local static and forwards open requests to it.
 */
#include "kits/company/setup_guide_door.h"

#include "core/log.h"

namespace {

SetupGuideDoorPtr& door() {
  static SetupGuideDoorPtr d;
  return d;
}

}  // namespace

void setSetupGuideDoor(SetupGuideDoorPtr d) { door() = std::move(d); }

QCoro::Task<void> openSetupGuideThroughDoor(DialogHost* host, std::function<void()> onCompaniesChanged,
                                            AccountService& accounts) {
  // This copy keeps the door alive until the awaited job ends, even if setSetupGuideDoor replaces
  // it meanwhile.
  const SetupGuideDoorPtr d = door();
  if (!d) {
    vlog::print(QStringLiteral("[SETUP GUIDE] not built in this program"));
    co_return;
  }
  auto job = d->open(host, std::move(onCompaniesChanged), accounts);
  co_await std::move(job);
}
