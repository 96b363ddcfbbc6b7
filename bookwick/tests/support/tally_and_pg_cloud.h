#pragma once
// Tally with three open companies beside the cloud on PostgreSQL, owner@example.com signed in (an owner of
// ws-1 and a viewer of ws-2), and this PC's app database empty and installed. Fixtures derive from it so
// their tests read `tally`, `cloud`, `store` and `db` directly.
#include "database/database_helper.h"
#include "platform/secure_store.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/tally/tally_standin.h"
#include "tests/support/test_support.h"
#include "tests/support/workspace_cloud.h"
#include "utils/app_config.h"

#include <QString>
#include <cstdint>
#include <memory>

class TallyAndPgCloud {
 public:
  inline static const QString kSahyadri = QStringLiteral("Sahyadri Trading & Co.");
  inline static const QString kKonkan = QStringLiteral("Konkan Mills");
  inline static const QString kPatil = QStringLiteral("Patil Exports");

  // The three companies' books come from seeds `seed`, `seed + 1` and `seed + 2`.
  explicit TallyAndPgCloud(std::uint64_t seed) : tally(tally_standin::booksNamed(seed, kSahyadri.toStdString())) {
    tally.addCompany(tally_standin::booksNamed(seed + 1, kKonkan.toStdString()));
    tally.addCompany(tally_standin::booksNamed(seed + 2, kPatil.toStdString()));
    EXPECT_TRUE(tally.start());
    cloud.prefs.setValue(AppConfig::kTallyUrlKey, tally.url());
    testing_support::run(AppConfig::load());
    PgCluster& pg = PgCluster::shared();
    pg.exec(QStringLiteral("DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases"));
    store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
    ingest->store = store.get();
    ingest->workspaces = cloud.book;
    cloud_standin::registerIngestRoutes(cloud.standin, ingest);
    DatabaseHelper::setInstance(&db);
  }
  ~TallyAndPgCloud() {
    testing_support::run(db.close());
    DatabaseHelper::setInstance(nullptr);
    cloud.prefs.remove(AppConfig::kTallyUrlKey);
    testing_support::run(AppConfig::load());
  }
  TallyAndPgCloud(const TallyAndPgCloud&) = delete;
  TallyAndPgCloud& operator=(const TallyAndPgCloud&) = delete;

  QString guidOf(const QString& name) const { return QString::fromStdString(tally.booksOf(name)->company.guid); }
  void selectWorkspace(const char* id) { testing_support::run(cloud.service->selectAccount(cloud.membershipOf(id))); }
  // Workspace ws-9 (ravi@patil.in) connected the company first.
  void claimElsewhere(const QString& name) {
    store->handle("company",
                  Json{{"company",
                        {{"company_guid", guidOf(name).toStdString()},
                         {"company_name", name.toStdString()},
                         {"user_id", "ravi@patil.in"}}}},
                  "ws-9");
  }

  WorkspaceCloud cloud;
  MemorySecureStore secrets;
  ScopedSecureStore scopedSecrets{secrets};
  tally_standin::TallyStandin tally;
  std::shared_ptr<cloud_standin::IngestCloud> ingest = std::make_shared<cloud_standin::IngestCloud>();
  std::unique_ptr<cloud_standin::IngestStore> store;
  DatabaseHelper db{DatabaseHelper::Options{cloud.home.path(), QString()}};
};
