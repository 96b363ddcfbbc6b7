/*
 * Connects the demo views to the program's own readiness API, clock and demo mode. One shared
 * services object sits in a slot that is filled on first use: registering replaces it, and a
 * getter that finds the slot empty puts the defaults there, so callers do not get null.
 */
#include "widgets/demo/demo_views_services.h"

#include "app_state/demo_mode.h"
#include "app_state/demo_viewer.h"
#include "core/clock.h"

namespace {
class ProgramDemoMode final : public DemoModePort {
 public:
  // Both sources feed the port's one signal, so a listener has to reread active() and
  // viewerSignedIn() to learn which moved.
  ProgramDemoMode() {
    connect(&DemoMode::isActiveNotifier(), &DemoModeNotifier::changed, this, &DemoModePort::changed);
    connect(&DemoViewer::signedInNotifier(), &DemoViewerNotifier::changed, this, &DemoModePort::changed);
  }
  std::optional<DemoCompany> active() const override { return DemoMode::active(); }
  QCoro::Task<void> enter() override { return DemoMode::enter(); }
  QCoro::Task<void> exit() override { return DemoMode::exit(); }
  bool viewerSignedIn() const override { return DemoViewer::signedIn(); }
};

DemoViewsServicesPtr& registered() {
  static DemoViewsServicesPtr services;
  return services;
}
}  // namespace

DemoModePort& DemoModePort::program() {
  static ProgramDemoMode* one = new ProgramDemoMode();  // lives as long as the process
  return *one;
}

QCoro::Task<DemoStatus> DemoViewsServices::status() { return DemoApi::status(); }

QCoro::Task<bool> DemoViewsServices::requestSeed() { return DemoApi::requestSeed(); }

QCoro::Task<void> DemoViewsServices::wait(std::chrono::milliseconds d) { return Clock::instance().sleep(d); }

DemoModePort& DemoViewsServices::demoMode() { return DemoModePort::program(); }

DemoViewsServicesPtr DemoViewsServices::defaults() { return std::make_shared<DemoViewsServices>(); }

void registerDemoViewsServices(DemoViewsServicesPtr services) {
  // Null puts the defaults back. Whoever took the earlier pointer keeps that object, since
  // ownership is shared.
  registered() = services ? std::move(services) : DemoViewsServices::defaults();
}

DemoViewsServicesPtr demoViewsServices() {
  if (!registered()) registered() = DemoViewsServices::defaults();
  return registered();
}
