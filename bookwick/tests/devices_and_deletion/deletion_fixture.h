#pragma once
// The user pool, the workspaces, account deletion and the ingest on a private PostgreSQL behind one cloud
// stand-in; owner@example.com signed up and in with a password (owner of ws-1 with clerk@example.com, a
// viewer of ws-2), two companies of ws-1 and one of ws-2 uploaded, and on the device two company rows, two
// encrypted copies with their keys, held sign-up details, join reasons and a remembered profile.
#include "core/paths.h"
#include "screens/shell/app_startup.h"
#include "services/api/cloud_session.h"
#include "services/auth/account_deletion_service.h"
#include "services/auth/cognito_auth_tokens.h"
#include "services/auth/join_reasons_service.h"
#include "services/auth/session_revocation.h"
#include "services/auth/sign_out_wipe.h"
#include "services/auth/user_profile_service.h"
#include "services/local_store/local_company_auto_download.h"
#include "services/local_store/local_company_download_service.h"
#include "services/local_store/mobile_company_database.h"
#include "services/sync/sync_logger.h"
#include "standins/cloud/account_deletion_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/workspace_routes.h"
#include "standins/pg/pg_cluster.h"
#include "tests/sign_in/sign_in_fixture.h"
#include "utils/secure_storage.h"

#include <QDir>
#include <nlohmann/json.hpp>

class DeletionFixture : public SignInFixture {
 protected:
  static inline const QString kEmail = QStringLiteral("owner@example.com");
  static inline const QString kPassword = QStringLiteral("Secret123");
  // These copies exist on the device only; the companies uploaded below have other ids. Device and
  // cloud clean-up can so be checked apart.
  static inline const QStringList kCopies = {QStringLiteral("GUIDA1"), QStringLiteral("GUIDB2")};

  void SetUp() override {
    SignInFixture::SetUp();
    PgCluster& pg = PgCluster::shared();
    // The cluster is shared between tests, so rows of an earlier one are dropped first. The store
    // is built next because the inserts below need its tables.
    pg.exec(QStringLiteral("DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases"));
    store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
    // ws-1 gets two companies with one row each and ws-2 gets one with one row. Deleting the
    // owner's books should leave exactly the ws-2 company and its row, as the owner only views
    // that workspace.
    pg.exec(QStringLiteral(
        "INSERT INTO ingest_companies (company_guid, account_id, row) VALUES ('817dd426-4ed7-42f3-8215-66c10a217210', 'ws-1', '{}'), "
        "('20a74c26-ffd0-452f-8559-f0a999e95c4c', 'ws-1', '{}'), ('586cc406-9610-47f5-85e1-5f240946c0dd', 'ws-2', '{}');"
        "INSERT INTO ingest_rows (company_guid, tbl, row) VALUES ('817dd426-4ed7-42f3-8215-66c10a217210', 'ledgers', '{}'), ('20a74c26-ffd0-452f-8559-f0a999e95c4c', 'vouchers', '{}'),"
        " ('586cc406-9610-47f5-85e1-5f240946c0dd', 'ledgers', '{}')"));
    workspaces = cloud_standin::registerWorkspaceRoutes(standin);
    deletion = std::make_shared<cloud_standin::AccountDeletionCloud>();
    // Asked anew on each call, so the count follows the table: 2 for ws-1 now, 0 once its books
    // are deleted.
    deletion->companyCount = [this](const std::string& ws) { return store->companiesHeldBy(ws); };
    deletion->deleteBooks = [this](const std::string& ws) { store->deleteCompaniesOf(ws); };
    cloud_standin::registerAccountDeletionRoutes(standin, workspaces, deletion);

    CloudSession::setInstance(&session);
    ApiClient::Options options;
    options.baseUrl = standin.baseUrl();
    client = std::make_unique<ApiClient>(std::make_shared<QtHttpTransport>(), std::make_shared<CognitoAuthTokens>(),
                                         options);
    // The global instance is a plain pointer and `client` keeps the ownership, so TearDown must
    // clear it before the member is destroyed.
    ApiClient::setInstance(client.get());
    // The start-up wiring of the wipe and of the company purge, as the program installs it.
    AppStartup::Steps().installSessionHandlers();
    // Comes after the installation so that it has the last word: a signed-out reply sets off no
    // handler in these tests.
    SessionRevocation::setOnSignedOutElsewhere({});

    createUser(kEmail, kPassword);
    // A failed sign-in ends SetUp here, and the test body is then not run on a half-built account.
    ASSERT_TRUE(testing_support::run(AuthService::login(kEmail, kPassword)).value(QStringLiteral("success")).toBool());
    testing_support::run(SecureStorage::saveUser(QStringLiteral("{\"email\":\"%1\"}").arg(kEmail)));
    testing_support::run(SecureStorage::saveRememberedProfile(kEmail, QStringLiteral("Asha"), QStringLiteral("cognito")));
    testing_support::run(SecureStorage::saveLastUserProfile(kEmail, QStringLiteral("Asha")));
    testing_support::run(UserProfileService::rememberSignupDetails(kEmail, QStringLiteral("Asha Rao"),
                                                                   QStringLiteral("98765 43210"), QStringLiteral("Rao & Co")));
    testing_support::run(JoinReasonsService::rememberOnDevice({JoinReasonsService::knownReasons().first()}));
    for (const QString& guid : kCopies) {
      testing_support::run(db.upsertCompanyRow(Json{{"company_guid", json::toStd(guid)}, {"account_id", "ws-1"},
                                                   {"master_id", 0}, {"company_name", json::toStd(guid)},
                                                   {"starting_from", ""}, {"ending_at", ""}}));
      // Opening a copy with this key store is what leaves its key in `secure`, where keyStored()
      // looks for it.
      auto copy = testing_support::run(MobileCompanyDatabase::open(guid, LocalCompanyDownloadService::defaultDirectory(),
                                                                   SecureDatabaseKeyStore(&secure)));
      // Closes the copy, so the set-up holds no database open when a test wipes the files.
      copy.reset();
    }
  }
  void TearDown() override {
    ApiClient::setInstance(nullptr);
    CloudSession::setInstance(nullptr);
    // These handlers are static and would outlast the test, so each is replaced by an empty one.
    SignOutWipe::setForgetAllCopies({});
    SignOutWipe::setDeleteSyncLog({});
    AccountDeletionService::setPurgeCompany({});
    store.reset();
    SignInFixture::TearDown();
  }

  // The first column of the first row. No row and SQL NULL both give an empty string, so a test
  // that must tell them apart should select a count. A failed query is recorded as a test failure.
  QString pgValue(const QString& sql) {
    const auto r = PgCluster::shared().query(sql);
    EXPECT_FALSE(r.failed) << r.error.toStdString();
    return r.rows.empty() || !r.rows[0][0] ? QString() : *r.rows[0][0];
  }
  QSet<QString> copiesOnDevice() const { return LocalCompanyDownloadService().copiesOnDevice(); }
  // Looks for the entry itself, named by the prefix followed by the guid, so a key left behind
  // shows even when its copy is gone.
  bool keyStored(const QString& guid) const {
    return secure.values().contains(MobileCompanyDatabase::kKeyPrefix + guid);
  }

  SettingsCloudSession session;
  std::unique_ptr<cloud_standin::IngestStore> store;
  std::shared_ptr<cloud_standin::WorkspaceBook> workspaces;
  std::shared_ptr<cloud_standin::AccountDeletionCloud> deletion;
  std::unique_ptr<ApiClient> client;
};
