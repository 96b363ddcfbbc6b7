#pragma once
// The cloud stand-in with the routes a test gives it, owner@example.com signed in on ws-1, and a cloud client
// pointed at it, installed as the process client for the harness's lifetime.
#include "services/api/api_client.h"
#include "services/api/cloud_session.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/workspace_routes.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

// `Cloud` is the state the routes keep (what a test scripts and reads back).
template <typename Cloud>
struct StandinCloudHarness {
  // Adds the test's routes, given the workspaces that admit the caller.
  using Routes = std::function<void(cloud_standin::CloudStandin&, Cloud&,
                                    std::shared_ptr<cloud_standin::WorkspaceBook> workspaces)>;

  explicit StandinCloudHarness(const Routes& routes) {
    session.email = QStringLiteral("owner@example.com");
    session.accountId = QStringLiteral("ws-1");
    // The client's token is owner@example.com's, an owner of ws-1 on the stand-in.
    standin.addToken("tok", QStringLiteral("owner@example.com"));
    routes(standin, cloud, cloud_standin::registerWorkspaceRoutes(standin));
    EXPECT_TRUE(standin.listen());
    ApiClient::Options options;
    options.baseUrl = standin.baseUrl();
    client = std::make_unique<ApiClient>(std::make_shared<QtHttpTransport>(),
                                         std::make_shared<StaticAuthTokens>(TokenResult::ok(QStringLiteral("tok"))),
                                         options);
    ApiClient::setInstance(client.get());
  }
  ~StandinCloudHarness() { ApiClient::setInstance(nullptr); }
  StandinCloudHarness(const StandinCloudHarness&) = delete;
  StandinCloudHarness& operator=(const StandinCloudHarness&) = delete;

  FakeCloudSession session;
  ScopedCloudSession scopedSession{session};
  cloud_standin::CloudStandin standin;
  Cloud cloud;
  std::unique_ptr<ApiClient> client;
};
