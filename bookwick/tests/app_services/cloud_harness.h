#pragma once
// The cloud stand-in with the notification and telemetry routes (and the workspaces that admit the caller), and a cloud client pointed at it,
// installed as the process client for the harness's lifetime.
#include "services/api/api_client.h"
#include "services/api/cloud_session.h"
#include "standins/cloud/app_services_routes.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/workspace_routes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>

struct CloudHarness {
  CloudHarness() {
    session.email = QStringLiteral("owner@example.com");
    session.accountId = QStringLiteral("ws-1");
    // The client's token is owner@example.com's, an owner of ws-1 on the stand-in.
    standin.addToken("tok", QStringLiteral("owner@example.com"));
    cloud_standin::registerAppServiceRoutes(standin, cloud, cloud_standin::registerWorkspaceRoutes(standin));
    EXPECT_TRUE(standin.listen());
    ApiClient::Options options;
    options.baseUrl = standin.baseUrl();
    client = std::make_unique<ApiClient>(std::make_shared<QtHttpTransport>(),
                                         std::make_shared<StaticAuthTokens>(TokenResult::ok(QStringLiteral("tok"))),
                                         options);
    ApiClient::setInstance(client.get());
  }
  ~CloudHarness() { ApiClient::setInstance(nullptr); }

  // Spins the event loop until `done` holds or 5 s pass; gives whether it held.
  static bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }

  FakeCloudSession session;
  ScopedCloudSession scopedSession{session};
  cloud_standin::CloudStandin standin;
  cloud_standin::AppServicesCloud cloud;
  std::unique_ptr<ApiClient> client;
};
