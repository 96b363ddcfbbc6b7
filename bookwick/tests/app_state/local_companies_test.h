#pragma once
// A fixture for tests over the app's companies: a temporary home with its own app database as the process's,
// preferences and secrets in memory, and no companies in the app state.
#include "app_state/app_state.h"
#include "core/json.h"
#include "database/database_helper.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "tests/support/private_app_database.h"
#include "tests/support/test_support.h"
#include "utils/secure_storage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

class LocalCompaniesTest : public ::testing::Test, protected PrivateAppDatabase {
 protected:
  void SetUp() override {
    DatabaseHelper::setInstance(&helper);
    AppState::setCompanies({});
    AppState::setSelectedCompany(std::nullopt);
  }
  void TearDown() override {
    DatabaseHelper::setInstance(nullptr);
    SecureStorage::setCompanyGuidHook({});
  }
  // A company row named after its guid, of workspace `account` (none for nullptr).
  void row(const QString& guid, const char* account = "w1") {
    Json r{{"company_guid", json::toStd(guid)},
           {"master_id", 0},
           {"company_name", json::toStd(guid)},
           {"starting_from", ""},
           {"ending_at", ""}};
    r["account_id"] = account ? Json(account) : Json(nullptr);
    testing_support::run(helper.upsertCompanyRow(r));
  }
};
