#pragma once
// The cloud stand-in with the notification and telemetry routes (and the workspaces that admit the caller), and
// a cloud client pointed at it, installed as the process client for the harness's lifetime.
#include "standins/cloud/app_services_routes.h"
#include "tests/support/standin_cloud_harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

struct CloudHarness : StandinCloudHarness<cloud_standin::AppServicesCloud> {
  CloudHarness() : StandinCloudHarness(cloud_standin::registerAppServiceRoutes) {}

  // Spins the event loop until `done` holds or 5 s pass; gives whether it held.
  static bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }
};
