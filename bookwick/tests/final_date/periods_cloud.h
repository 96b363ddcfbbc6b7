#pragma once
// The cloud stand-in on a free port keeping its own day, a client of it whose answer cache lives in the test's
// home, and the period service over that client. A fixture's base after `CloudClientStores`, whose home it uses.
#include "core/json.h"
#include "kits/final_shared/final_date_api.h"
#include "services/api/api_cache.h"
#include "services/api/api_client.h"
#include "standins/cloud/cloud_standin.h"

#include <QDate>
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>
#include <memory>

struct PeriodsCloud {
  PeriodsCloud(const QString& home, QDate day) {
    standin.periods().day = day;
    EXPECT_TRUE(standin.listen());
    cache = std::make_unique<ApiCache>(home + QStringLiteral("/api_cache.db"));
    ApiClient::Options options;
    options.baseUrl = standin.baseUrl();
    options.cache = cache.get();
    client = std::make_unique<ApiClient>(std::make_shared<QtHttpTransport>(),
                                         std::make_shared<StaticAuthTokens>(TokenResult::ok(QStringLiteral("tok-1"))),
                                         options);
    api = freshApi();
  }
  std::unique_ptr<FinalDateApi> freshApi() {
    return std::make_unique<FinalDateApi>(makeCallRoute([this](QString name, Json args) { return client->rpc(name, args); }));
  }

  cloud_standin::CloudStandin standin;
  std::unique_ptr<ApiCache> cache;
  std::unique_ptr<ApiClient> client;
  std::unique_ptr<FinalDateApi> api;
};
