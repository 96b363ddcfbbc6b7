#include "kits/company/setup_guide_door.h"

#include "core/log.h"

namespace {

SetupGuideDoor& door() {
  static SetupGuideDoor d;
  return d;
}

}  // namespace

void setSetupGuideDoor(SetupGuideDoor d) { door() = std::move(d); }

QCoro::Task<void> openSetupGuideThroughDoor(DialogHost* host, std::function<void()> onCompaniesChanged,
                                            AccountService& accounts) {
  const SetupGuideDoor d = door();
  if (!d) {
    vlog::print(QStringLiteral("[SETUP GUIDE] not built in this program"));
    co_return;
  }
  auto job = d(host, std::move(onCompaniesChanged), accounts);
  co_await std::move(job);
}
