/*
 * Keeps one door for the whole process and forwards each request to open the sheet through it,
 * answering none when no door is set.
 */
#include "kits/preflight_door/preflight_sheet_door.h"

#include "core/log.h"

namespace {

// The local static is built on first use, so a door may be set even during another file's static
// initialisation.
PreflightSheetDoorPtr& door() {
  static PreflightSheetDoorPtr d;
  return d;
}

}  // namespace

void setPreflightSheetDoor(PreflightSheetDoorPtr d) { door() = std::move(d); }

QCoro::Task<std::optional<PreflightOutcome>> openPreflightSheetThroughDoor(DialogHost* host,
                                                                           QList<TargetCompany> alreadyLoaded,
                                                                           QList<TargetCompany> targets) {
  // A copy of the pointer, kept in the coroutine's frame: the door stays alive through the await
  // even if another replaces it meanwhile.
  const PreflightSheetDoorPtr d = door();
  if (!d) {
    vlog::print(QStringLiteral("[PREFLIGHT] sheet not built in this program"));
    co_return std::nullopt;
  }
  auto job = d->open(host, std::move(alreadyLoaded), std::move(targets));
  co_return co_await std::move(job);
}
