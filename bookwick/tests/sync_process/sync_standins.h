#pragma once
// What the sync page's tests against the stand-ins share: Tally serving one company, the cloud (workspaces
// and the PostgreSQL ingest, which keeps each company's sync state and the device that synced it), the app
// database in a temporary home, owner@example.com signed in (an owner of ws-1 and a viewer of ws-2), the
// program's own sync engine, single-run flag and progress strip, and the notices as they were shown.
#include "core/clock.h"
#include "database/database_helper.h"
#include "platform/secure_store.h"
#include "services/sync/auto_incremental_sync_service.h"
#include "services/sync/background_sync_service.h"
#include "services/sync/company_selection.h"
#include "services/sync/company_sync.h"
#include "services/sync/sync_service.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/tally/tally_standin.h"
#include "tests/support/test_support.h"
#include "tests/support/workspace_cloud.h"
#include "utils/app_config.h"
#include "widgets/sync_controls_section/sync_controls_services.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

namespace sync_standins {

inline const QString kSahyadri = QStringLiteral("Sahyadri Trading & Co.");

inline bool waitFor(const std::function<bool()>& done, int ms = 15000) {
  return testing_support::pumpUntil(done, std::chrono::milliseconds(ms));
}

class SyncStandins {
 public:
  SyncStandins() : tally(tally_standin::booksNamed(51, kSahyadri.toStdString())) {
    using namespace Qt::StringLiterals;
    EXPECT_TRUE(tally.start());
    cloud.prefs.setValue(AppConfig::kTallyUrlKey, tally.url());
    testing_support::run(AppConfig::load());
    PgCluster& pg = PgCluster::shared();
    pg.exec(u"DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases"_s);
    store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
    ingest->store = store.get();
    ingest->workspaces = cloud.book;
    cloud_standin::registerIngestRoutes(cloud.standin, ingest);
    DatabaseHelper::setInstance(&db);
    SyncService::linkEngine();
    TallySyncPreflightService::instance().reset();
    controls = std::make_shared<StandinControls>(*this);
    strip = QObject::connect(&BackgroundSyncService::instance(), &BackgroundSyncService::statusChanged,
                             &BackgroundSyncService::instance(), [this] {
                               const auto& s = BackgroundSyncService::instance().status();
                               stripPercents << s.percentInt();
                               if (s.completed) stripCompleted = true;
                             });
  }
  virtual ~SyncStandins() {
    QObject::disconnect(strip);
    waitFor([] { return !SyncService::isSyncRunning(); }, 60000);
    BackgroundSyncService::instance().acknowledge();
    TallySyncPreflightService::instance().reset();
    testing_support::run(db.close());
    DatabaseHelper::setInstance(nullptr);
    cloud.prefs.remove(AppConfig::kTallyUrlKey);
    testing_support::run(AppConfig::load());
  }
  SyncStandins(const SyncStandins&) = delete;
  SyncStandins& operator=(const SyncStandins&) = delete;

  QString guid() const { return QString::fromStdString(tally.booksOf(kSahyadri)->company.guid); }
  void selectWorkspace(const char* id) { testing_support::run(cloud.service->selectAccount(cloud.membershipOf(id))); }
  // The company fetched from Tally onto this PC and into the cloud (as ws-1), then selected everywhere.
  void bringCompanyIn() {
    selectWorkspace("ws-1");
    CompanySyncDeps deps;
    AccountService* accounts = cloud.service.get();
    deps.accessGate = [accounts] { return SyncAccess::requireSyncAccess(accounts); };
    CompanySync sync(std::move(deps));
    testing_support::run(sync.syncCompany());
    testing_support::run(company_selection::selectCompanyEverywhere(guid()));
  }
  void setCloudState(const char* state, const char* device) {
    using namespace Qt::StringLiterals;
    const auto r = PgCluster::shared().query(
        u"UPDATE ingest_companies SET sync_state = %1, device_id = %2 WHERE company_guid = '%3' RETURNING 1"_s.arg(
            state ? u"'%1'"_s.arg(QString::fromUtf8(state)) : u"NULL"_s,
            device ? u"'%1'"_s.arg(QString::fromUtf8(device)) : u"NULL"_s, guid()));
    ASSERT_FALSE(r.failed) << r.error.toStdString();
    ASSERT_EQ(r.rows.size(), 1u);
  }
  // The company's vouchers the cloud holds, narrowed by `where` (" AND ...").
  qint64 cloudCount(const QString& where) const { return cloudRows(QStringLiteral("tbl = 'vouchers'") + where); }
  // The company's rows in any table of the cloud's PostgreSQL that match `condition`.
  qint64 cloudRows(const QString& condition) const {
    using namespace Qt::StringLiterals;
    const auto counted = PgCluster::shared().query(
        u"SELECT count(*) FROM ingest_rows WHERE company_guid = '%1' AND "_s.arg(guid()) + condition);
    EXPECT_FALSE(counted.failed) << counted.error.toStdString();
    return counted.rows.empty() ? -1 : counted.rows[0][0].value_or(QString()).toLongLong();
  }

  WorkspaceCloud cloud;
  MemorySecureStore secrets;
  ScopedSecureStore scopedSecrets{secrets};
  tally_standin::TallyStandin tally;
  std::shared_ptr<cloud_standin::IngestCloud> ingest = std::make_shared<cloud_standin::IngestCloud>();
  std::unique_ptr<cloud_standin::IngestStore> store;
  DatabaseHelper db{DatabaseHelper::Options{cloud.home.path(), QString()}};
  // Auto-sync asks the same workspace's role as the section.
  static AutoSyncDeps autoDeps(AccountService* accounts) {
    AutoSyncDeps deps;
    deps.canSyncData = [accounts] { return accounts->canSyncData(); };
    return deps;
  }
  AutoIncrementalSyncService autoSync{autoDeps(cloud.service.get())};
  // The sync controls over this cloud's workspace, with auto-sync above and the notices kept.
  class StandinControls : public SyncControlsServices {
   public:
    explicit StandinControls(SyncStandins& standins)
        : SyncControlsServices(*standins.cloud.service), standins_(standins) {}
    AutoIncrementalSyncService* autoSync() const override { return &standins_.autoSync; }
    void snack(const QString& text, bool error) override {
      standins_.snacks << (error ? QStringLiteral("! ") : QString()) + text;
    }

   private:
    SyncStandins& standins_;
  };
  SyncControlsServicesPtr controls;
  QStringList snacks;
  QList<int> stripPercents;
  bool stripCompleted = false;
  QMetaObject::Connection strip;
};

}  // namespace sync_standins
