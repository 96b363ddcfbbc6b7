#pragma once
// The phone's profile tab against the cloud stand-in: owner@example.com signed in (an owner of ws-1 and a
// viewer of ws-2, ws-1 selected), the workspace, company-type and PostgreSQL ingest routes, an app
// database in a temporary home and a scripted dialog host. Companies are uploaded as a PC would, so the
// cloud lists them and deleting one removes real rows.
#include "database/database_helper.h"
#include "platform/secure_store.h"
#include "screens/mobile/mobile_profile_tab.h"
#include "services/api/http_transport.h"
#include "services/sync/company_type_resolver.h"
#include "standins/cloud/company_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "tests/support/test_support.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/workspace_cloud.h"
#include "utils/secure_storage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

class ProfileTabFixture : public ::testing::Test, public WorkspaceCloud {
 protected:
  // The tab's own calls over this cloud's workspace, with the font scale, the demo-viewer check and sign-out
  // kept by the fixture.
  class FixtureProfileBasics : public MobileProfileServices {
   public:
    explicit FixtureProfileBasics(ProfileTabFixture& f) : MobileProfileServices(*f.service), f_(f) {}
    double fontScale() const override { return f_.fontScale; }
    void setFontScale(double s) override {
      f_.fontScale = s;
      f_.savedScales << s;
    }
    bool isDemoViewerSession(const std::optional<QString>& email) const override {
      return f_.demoViewer || (email && *email == QLatin1String("demo.viewer@velmora.app"));
    }
    QCoro::Task<void> logout() override {
      ++f_.logouts;
      co_return;
    }

   protected:
    ProfileTabFixture& f_;
  };
  // As above, and the pages it opens recorded (none is made), the sign-in page counted, no sample picker.
  class FixtureProfileServices : public FixtureProfileBasics {
   public:
    using FixtureProfileBasics::FixtureProfileBasics;
    QObject* openPage(const QString& id, const QVariantMap& props) override {
      f_.opened << id;
      f_.openedWith << props;
      return nullptr;
    }
    void closePage(QObject*) override {}
    QCoro::Task<void> pushPage(QString id, QVariantMap) override {
      f_.opened << id;
      co_return;
    }
    void showSignIn() override { ++f_.signInPages; }
    QCoro::Task<bool> openDemoPicker(DialogHost*) override { co_return false; }
  };

  ProfileTabFixture() {
    PgCluster& pg = PgCluster::shared();
    pg.exec(QStringLiteral("DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases"));
    store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
    ingest->store = store.get();
    ingest->workspaces = book;
    cloud_standin::registerIngestRoutes(standin, ingest);
    companies = cloud_standin::registerCompanyRoutes(standin, book);
    standin.addToken("tok-viewer", QStringLiteral("demo.viewer@velmora.app"));
    DatabaseHelper::setInstance(&db);
    CompanyTypeResolver::invalidate(QString());
    services = std::make_shared<FixtureProfileServices>(*this);
    storeUser(QStringLiteral("Asha Rao"), true);
    testing_support::run(service->selectAccount(membershipOf("ws-1")));
  }
  ~ProfileTabFixture() override {
    CompanyTypeResolver::invalidate(QString());
    testing_support::run(db.close());
    DatabaseHelper::setInstance(nullptr);
  }

  void storeUser(const QString& fullName, bool verified, const char* email = "owner@example.com") {
    const Json user{{"user_id", 7},          {"email", email},          {"full_name", fullName.toStdString()},
                    {"phone", nullptr},      {"is_verified", verified}, {"created_at", "2025-01-05T10:00:00.000Z"},
                    {"last_login", nullptr}};
    testing_support::run(SecureStorage::saveUser(QString::fromStdString(user.dump())));
  }

  // One raw ingest call as a PC sends it, as owner@example.com into `workspace`.
  int ingestCall(const char* what, const Json& body, const char* workspace = "ws-1") {
    HttpRequest request;
    request.url = QUrl(standin.baseUrl() + QStringLiteral("/v1/ingest/") + QString::fromLatin1(what));
    request.body = QByteArray::fromStdString(body.dump());
    request.headers = {{"content-type", "application/json"}, {"authorization", "Bearer tok-1"}, {"x-account-id", workspace}};
    return testing_support::run(transport.post(request)).status;
  }
  // A company uploaded with one voucher and its ledger entry.
  void uploadCompany(const QString& guid, const QString& name, const char* workspace = "ws-1") {
    const std::string g = guid.toStdString();
    ASSERT_EQ(ingestCall("company",
                         {{"company", {{"company_guid", g}, {"company_name", name.toStdString()},
                                       {"user_id", "owner@example.com"}, {"starting_from", "20250401"},
                                       {"ending_at", "20260331"}}}},
                         workspace),
              200);
    ASSERT_EQ(ingestCall("ensureSchema", {{"companyGuid", g}}, workspace), 200);
    ASSERT_EQ(ingestCall("vouchers",
                         {{"companyGuid", g}, {"rows", {{{"voucher_guid", g + "-v1"}, {"alter_id", 7}, {"date", "20250401"}}}}},
                         workspace),
              200);
  }
  static qint64 cloudRowsOf(const QString& guid) {
    const auto r = PgCluster::shared().query(
        QStringLiteral("SELECT (SELECT count(*) FROM ingest_rows WHERE company_guid = '%1') + "
                       "(SELECT count(*) FROM ingest_companies WHERE company_guid = '%1')")
            .arg(guid));
    EXPECT_FALSE(r.failed) << r.error.toStdString();
    return r.rows.empty() ? -1 : r.rows[0][0].value_or(QString()).toLongLong();
  }
  int localRowsOf(const QString& guid) {
    int n = 0;
    for (const Json& row : testing_support::run(db.getAllCompanies()))
      if (QString::fromStdString(row.value("company_guid", std::string())) == guid) ++n;
    return n;
  }

  static bool waitFor(const std::function<bool()>& done, int ms = 8000) {
    return testing_support::pumpUntil(done, std::chrono::milliseconds(ms));
  }

  // The tab made and loaded as the shell makes it.
  std::unique_ptr<MobileProfileTabState> open() {
    auto tab = std::make_unique<MobileProfileTabState>();
    tab->setServices(services);
    tab->setDialogs(&dialogs);
    tab->setShown(true);
    testing_support::run(tab->loadData());
    const auto* t = tab.get();
    EXPECT_TRUE(waitFor([t] { return !t->typesLoading(); }));
    return tab;
  }

  std::shared_ptr<cloud_standin::IngestCloud> ingest = std::make_shared<cloud_standin::IngestCloud>();
  std::unique_ptr<cloud_standin::IngestStore> store;
  std::shared_ptr<cloud_standin::CompanyBook> companies;
  QtHttpTransport transport;
  MemorySecureStore secrets;
  ScopedSecureStore scopedSecrets{secrets};
  DatabaseHelper db{DatabaseHelper::Options{home.path(), QString()}};
  MobileProfileServicesPtr services;
  ScriptedDialogs dialogs;
  double fontScale = 1.0;
  QList<double> savedScales;
  bool demoViewer = false;
  QStringList opened;
  QList<QVariantMap> openedWith;
  int logouts = 0;
  int signInPages = 0;
};
