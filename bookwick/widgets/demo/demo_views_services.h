#pragma once
// What the demo views call outside themselves: the readiness calls, the wait between the two status reads,
// and demo mode itself (which sample is open, entering and leaving). The program's own unless a test
// registers others.
#include "app_state/demo_api.h"
#include "models/demo_catalogue.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// Demo mode as the views see it.
class DemoModePort : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual std::optional<DemoCompany> active() const = 0;
  virtual QCoro::Task<void> enter() = 0;
  virtual QCoro::Task<void> exit() = 0;
  // The shared demo-viewer login is signed in (no way out of demo mode for it).
  virtual bool viewerSignedIn() const = 0;
  // The program's DemoMode and DemoViewer.
  static DemoModePort& program();

 Q_SIGNALS:
  void changed();
};

// Each member's own body is the program's own; a test derives.
class DemoViewsServices {
 public:
  DemoViewsServices() = default;
  virtual ~DemoViewsServices() = default;
  DemoViewsServices(const DemoViewsServices&) = delete;
  DemoViewsServices& operator=(const DemoViewsServices&) = delete;

  virtual QCoro::Task<DemoStatus> status();
  virtual QCoro::Task<bool> requestSeed();
  virtual QCoro::Task<void> wait(std::chrono::milliseconds d);
  virtual DemoModePort& demoMode();

  static std::shared_ptr<DemoViewsServices> defaults();
};
using DemoViewsServicesPtr = std::shared_ptr<DemoViewsServices>;

// The services every picker and strip made from now on uses (the defaults when none were registered).
void registerDemoViewsServices(DemoViewsServicesPtr services);
DemoViewsServicesPtr demoViewsServices();
