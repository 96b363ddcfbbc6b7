/*
 * Lets tests drive AuthService while its server, settings, secrets and database are all members of
 * the fixture. SetUp starts the server, writes its address into `prefs`, and only then resets and
 * initialises the service. Requests end up in `pool`, so a test can act through the service and
 * check the result in `pool`, `prefs` or `secure`.
 */
#pragma once
// A user-pool stand-in on a free port with the program's settings pointing at it, in-memory stores, and
// the sign-in services reset before and after.
#include "core/async.h"
#include "database/database_helper.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "services/api/api_client.h"
#include "services/auth/auth_service.h"
#include "services/auth/cognito_config.h"
#include "services/auth/hosted_ui_auth.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/user_pool_routes.h"
#include "tests/support/test_support.h"

#include <QThread>
#include <gtest/gtest.h>

class SignInFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    cloud_standin::registerUserPoolRoutes(standin, pool);
    // Port 0 lets the system pick a free port, so `baseUrl()` is useful only after this succeeds.
    ASSERT_TRUE(standin.listen(0));
    pointAt(standin.baseUrl() + QStringLiteral("/userpool/"));
    prefs.setValue(CognitoConfig::kHostedUrlKey, standin.baseUrl());
    prefs.setValue(CloudEndpoint::kBaseUrlKey, standin.baseUrl());
    DatabaseHelper::setInstance(&db);
    AuthService::reset();
    testing_support::run(AuthService::init());
  }
  void TearDown() override {
    AuthService::reset();
    // Clears the static pointer before the member `db` is destroyed.
    DatabaseHelper::setInstance(nullptr);
  }
  void pointAt(const QString& endpoint) {
    prefs.setValue(CognitoConfig::kEndpointKey, endpoint);
    prefs.setValue(CognitoConfig::kPoolIdKey, cloud_standin::UserPool::kPoolId);
    prefs.setValue(CognitoConfig::kClientIdKey, cloud_standin::UserPool::kClientId);
  }
  // Signs a new, confirmed user up through the service.
  void createUser(const QString& email, const QString& password) {
    // A failed ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_TRUE(testing_support::run(AuthService::signup(email, QStringLiteral("Asha Rao"), password,
                                                         QStringLiteral("98765 43210")))
                    .value(QStringLiteral("success"))
                    .toBool());
    ASSERT_TRUE(testing_support::run(AuthService::verifyOtp(email, *pool.lastCode(email)))
                    .value(QStringLiteral("success"))
                    .toBool());
  }
  QString storedItem(const QString& user, const QString& item) const {
    return secure.values().value(QStringLiteral("CognitoIdentityServiceProvider.") + cloud_standin::UserPool::kClientId +
                                 QLatin1Char('.') + user + QLatin1Char('.') + item);
  }

  testing_support::TempHome home;
  MemoryPreferencesStore prefs;
  // Declared after `prefs`, so it is destroyed first and never refers to a dead store.
  ScopedPreferences scopedPrefs{prefs};
  MemorySecureStore secure;
  ScopedSecureStore scopedSecure{secure};
  DatabaseHelper db{DatabaseHelper::Options{home.path(), QString()}};
  cloud_standin::UserPool pool;
  cloud_standin::CloudStandin standin;
};
