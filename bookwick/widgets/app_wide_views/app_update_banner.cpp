/*
 * Turns the update service's state into the words, buttons and progress of the strip. Each
 * stateChanged runs follow(), which reads the whole state and passes it to show(); barFor() makes
 * a fresh Bar from it, and views are told only when that Bar differs from the last. The buttons go
 * the other way, as calls on the service, and the strip changes only once the service's state
 * does.
 */
#include "widgets/app_wide_views/app_update_banner.h"

#include "core/async.h"
#include "kits/base/app_brightness.h"
#include "services/app/app_update_service.h"

#include <cmath>

namespace update_banner {

// Depends on the state alone and starts from an empty Bar, so nothing of an earlier phase, such as
// its progress, can linger.
Bar barFor(const AppUpdateState& state) {
  Bar bar;
  // The titles need the manifest's version, so without a manifest the strip stays hidden whatever
  // the phase.
  if (state.phase == UpdatePhase::idle || !state.manifest) return bar;
  const QString version = state.manifest->version;
  const QString notes = state.manifest->notes.trimmed();
  bar.shown = true;
  // No buttons while work is under way, so a second install cannot be started from the strip.
  bar.buttons = state.phase != UpdatePhase::downloading && state.phase != UpdatePhase::installing;
  bar.primaryLabel = state.phase == UpdatePhase::failed ? QStringLiteral("Try again") : QStringLiteral("Update now");
  switch (state.phase) {
    case UpdatePhase::available:
      bar.title = state.lastAttemptFailed
                      ? QStringLiteral("The last update did not finish. Try again?")
                      : QStringLiteral("Velmora ") + version + QStringLiteral(" is available. Do you want to update?");
      bar.message = notes.isEmpty() ? QStringLiteral("You have v") + AppUpdateService::kCurrentVersion +
                                          QStringLiteral(". It installs by itself — no setup to click through.")
                                    : notes;
      break;
    case UpdatePhase::downloading:
      bar.title = QStringLiteral("Downloading Velmora ") + version + QStringLiteral("…");
      if (state.progress) {
        // Clamped first, so that a fraction outside 0 to 1 cannot show a negative percentage or
        // one above 100. A progress of 0.125 gives 12.5 + 0.5, floored to 13%. Without a known
        // fraction the title has no percentage and progressKnown stays false.
        const double p = std::clamp(*state.progress, 0.0, 1.0);
        bar.title += QStringLiteral(" %1%").arg(qint64(std::floor(p * 100 + 0.5)));  // half up
        bar.progressKnown = true;
        bar.progress = p;
      }
      bar.progressShown = true;
      bar.message = QStringLiteral("You can keep working. Velmora restarts by itself when it is done.");
      break;
    case UpdatePhase::installing:
      bar.title = QStringLiteral("Installing Velmora ") + version + QStringLiteral("…");
      bar.message = QStringLiteral("Velmora will close and open again in a moment.");
      break;
    case UpdatePhase::failed:
      bar.failed = true;
      bar.title = QStringLiteral("Update to ") + version + QStringLiteral(" did not complete");
      bar.message = state.message.value_or(QString());
      break;
    // Already returned above; kept so that the switch names this phase too.
    case UpdatePhase::idle:
      break;
  }
  return bar;
}

}  // namespace update_banner

AppUpdateBannerState::AppUpdateBannerState(QObject* parent) : QObject(parent) {
  // The two colours depend on the theme and are not part of Bar, so a theme change must be passed
  // on here; show() would see no difference.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &AppUpdateBannerState::changed);
  setService(nullptr);
}

void AppUpdateBannerState::setService(AppUpdateService* service) {
  // Drops the former service's signals, so that only one service drives the strip. The pointer is
  // null at the first call, and again if that service has been destroyed.
  if (service_) disconnect(service_.data(), nullptr, this, nullptr);
  service_ = service ? service : &AppUpdateService::instance();
  connect(service_.data(), &AppUpdateService::stateChanged, this, &AppUpdateBannerState::follow);
  // The signal tells only of later changes, so the present state is read at once.
  follow();
}

AppUpdateService& AppUpdateBannerState::service() const { return *service_; }

void AppUpdateBannerState::follow() { show(service().state()); }

void AppUpdateBannerState::show(const AppUpdateState& state) {
  const update_banner::Bar next = update_banner::barFor(state);
  // Differing states can give an equal Bar, as when progress moves on in a phase that does not
  // show it; the views are then left alone.
  if (next == bar_) return;
  bar_ = next;
  Q_EMIT changed();
}

QColor AppUpdateBannerState::ground() const {
  const bool dark = AppBrightness::instance().dark();
  // A failure takes the red pair, any other phase the blue one. ink() branches the same way, so
  // text and ground must be changed together.
  if (bar_.failed) return dark ? QColor(0x5C, 0x1D, 0x1D) : QColor(0xFD, 0xE2, 0xE2);
  return dark ? QColor(0x1E, 0x3A, 0x5F) : QColor(0xDB, 0xEA, 0xFE);
}

QColor AppUpdateBannerState::ink() const {
  const bool dark = AppBrightness::instance().dark();
  if (bar_.failed) return dark ? QColor(0xFE, 0xCA, 0xCA) : QColor(0x99, 0x1B, 0x1B);
  return dark ? QColor(0xDB, 0xEA, 0xFE) : QColor(0x1E, 0x3A, 0x8A);
}

void AppUpdateBannerState::later() { service().dismiss(); }

void AppUpdateBannerState::install() { launchAndLog(service().installNow(), QStringLiteral("[UPDATE] ")); }
