#pragma once
// The workspace service against the cloud stand-in, signed in as owner@example.com: the stand-in holds
// ws-1 (owner) and ws-2 (viewer) and decides rights itself.
#include "core/clock.h"
#include "platform/preferences_store.h"
#include "services/workspaces/account_service.h"
#include "services/api/api_cache.h"
#include "services/api/api_client.h"
#include "services/api/cloud_session.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/workspace_routes.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

class WorkspaceCloud {
 public:
  using AttachLegacy = std::function<QCoro::Task<void>(QString accountId)>;

  // `attachLegacy` stands for the service's hook that moves old company rows into a first selection.
  explicit WorkspaceCloud(AttachLegacy attachLegacy = [](QString) -> QCoro::Task<void> { co_return; }) {
    EXPECT_TRUE(standin.listen());
    book = cloud_standin::registerWorkspaceRoutes(standin);
    // The token must match the one given to StaticAuthTokens below, and the email the one in
    // user_data, or the server and the local session would disagree on who is signed in.
    standin.addToken("tok-1", QStringLiteral("owner@example.com"));
    prefs.setValue(QStringLiteral("user_data"), QStringLiteral("{\"email\":\"owner@example.com\"}"));
    cache = std::make_unique<ApiCache>(home.path() + QStringLiteral("/api_cache.db"));
    ApiClient::Options options;
    options.baseUrl = standin.baseUrl();
    options.cache = cache.get();
    client = std::make_unique<ApiClient>(std::make_shared<QtHttpTransport>(),
                                         std::make_shared<StaticAuthTokens>(TokenResult::ok(QStringLiteral("tok-1"))),
                                         options);
    ApiClient::setInstance(client.get());
    AccountService::Deps deps;
    deps.cache = cache.get();
    deps.attachLegacyCompanies = std::move(attachLegacy);
    service = std::make_unique<AccountService>(std::move(deps));
  }
  // The instance is a raw pointer to `client`, so it is cleared before the members are destroyed.
  ~WorkspaceCloud() { ApiClient::setInstance(nullptr); }

  // Loads the accounts anew on each call. An unknown id fails the test but does not stop it: the
  // caller gets a default membership.
  AccountMembership membershipOf(const char* id) {
    for (const auto& m : testing_support::run(service->loadAccounts()))
      if (m.accountId == QLatin1String(id)) return m;
    ADD_FAILURE() << "no workspace " << id;
    return {};
  }

  // The stand-in's own record of a member of a workspace; null when it holds none.
  const Json* memberInCloud(const char* workspace, const char* email) const {
    // The result points into the book's own list, so don't keep it across a call that may change
    // the members.
    const auto list = book->members.find(workspace);
    if (list == book->members.end() || !list->is_array()) return nullptr;
    for (const Json& m : *list)
      if (m.is_object() && m.value("user_email", std::string()) == email) return &m;
    return nullptr;
  }

  // Order matters here: members die in reverse, so the service goes before the client and cache it
  // relies on, and the cache before the folder holding its database.
  FakeClock clock{QDateTime(QDate(2026, 4, 15), QTime(6, 0), Qt::UTC)};
  ScopedClock scopedClock{clock};
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  SettingsCloudSession session;
  ScopedCloudSession scopedSession{session};
  testing_support::TempHome home;
  cloud_standin::CloudStandin standin;
  std::shared_ptr<cloud_standin::WorkspaceBook> book;
  std::unique_ptr<ApiCache> cache;
  std::unique_ptr<ApiClient> client;
  std::unique_ptr<AccountService> service;
};
