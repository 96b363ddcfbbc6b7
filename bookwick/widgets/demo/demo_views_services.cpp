#include "widgets/demo/demo_views_services.h"

#include "app_state/demo_mode.h"
#include "app_state/demo_viewer.h"
#include "core/clock.h"

namespace {
class ProgramDemoMode final : public DemoModePort {
 public:
  ProgramDemoMode() {
    connect(&DemoMode::isActiveNotifier(), &DemoModeNotifier::changed, this, &DemoModePort::changed);
    connect(&DemoViewer::signedInNotifier(), &DemoViewerNotifier::changed, this, &DemoModePort::changed);
  }
  std::optional<DemoCompany> active() const override { return DemoMode::active(); }
  QCoro::Task<void> enter() override { return DemoMode::enter(); }
  QCoro::Task<void> exit() override { return DemoMode::exit(); }
  bool viewerSignedIn() const override { return DemoViewer::signedIn(); }
};

std::optional<DemoViewsServices>& registered() {
  static std::optional<DemoViewsServices> services;
  return services;
}
}  // namespace

DemoModePort& DemoModePort::program() {
  static ProgramDemoMode* one = new ProgramDemoMode();  // lives as long as the process
  return *one;
}

DemoViewsServices DemoViewsServices::defaults() {
  DemoViewsServices s;
  s.status = [] { return DemoApi::status(); };
  s.requestSeed = [] { return DemoApi::requestSeed(); };
  s.wait = [](std::chrono::milliseconds d) { return Clock::instance().sleep(d); };
  s.demoMode = &DemoModePort::program();
  return s;
}

void registerDemoViewsServices(DemoViewsServices services) {
  const DemoViewsServices d = DemoViewsServices::defaults();
  if (!services.status) services.status = d.status;
  if (!services.requestSeed) services.requestSeed = d.requestSeed;
  if (!services.wait) services.wait = d.wait;
  if (!services.demoMode) services.demoMode = d.demoMode;
  registered() = std::move(services);
}

const DemoViewsServices& demoViewsServices() {
  if (!registered()) registered() = DemoViewsServices::defaults();
  return *registered();
}
