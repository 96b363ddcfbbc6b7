// Demo mode and the sample companies: leaving the samples at start-up, filtering, the labels, the local
// row of a sample, the cloud's sample calls (through the stand-in), the demo viewer, the SQL lab handle.
#include "core/clock.h"
#include "core/log.h"
#include "core/value_notifier.h"
#include "database/database_helper.h"
#include "models/demo_catalogue.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "app_state/app_state.h"
#include "services/api/api_client.h"
#include "services/api/cloud_session.h"
#include "services/analytics/analytics.h"
#include "app_state/demo_api.h"
#include "app_state/demo_mode.h"
#include "app_state/demo_viewer.h"
#include "sql_lab/ask_velmora_builtin_reports.h"
#include "sql_lab/sql_lab_db.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/demo_routes.h"
#include "tests/app_state/local_companies_test.h"
#include "tests/support/standin_cloud_harness.h"
#include "tests/support/test_support.h"
#include "utils/secure_storage.h"

#include <gtest/gtest.h>

namespace demo_mode_test {

using testing_support::run;

QDateTime noonUtc(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0), Qt::UTC); }

// Carries nothing but a guid, which is all that firstToOpen() is given to choose by.
AppCompany company(const QString& guid) {
  AppCompany c;
  c.companyGuid = guid;
  return c;
}

// Companies of workspace w1, whose owner is signed in.
class DemoModeTest : public LocalCompaniesTest {
 protected:
  // The base SetUp installs the private database and empties the company list and the selection,
  // so each test begins with nothing open. The workspace id stored here is the same w1 that row()
  // writes by default, which makes those rows belong to the signed-in account.
  void SetUp() override {
    clock.setNow(noonUtc(2026, 12, 15));
    LocalCompaniesTest::SetUp();
    prefs.setValue(QStringLiteral("selected_account_id"), QStringLiteral("w1"));
    prefs.setValue(QStringLiteral("user_data"), QStringLiteral("{\"email\":\" Owner@Example.COM \"}"));
  }

  FakeClock clock;
  // Built from clock and therefore declared after it; members are destroyed in reverse order, so
  // the scope ends while the fake clock still exists.
  ScopedClock scopedClock{clock};
};

TEST_F(DemoModeTest, StoredSampleGuidLeavesTheSamplesForGood) {
  for (const QString& g : kSampleCompanyGuids()) row(g);
  row(QStringLiteral("real-1"));
  // A sample guid as the stored selection is what makes restore() leave the samples.
  // RealSelectionIsLeftAlone has the same sample rows with a real guid stored, and there nothing
  // is removed.
  prefs.setValue(QStringLiteral("selected_company_guid"), QStringLiteral("b8ad1329-b34d-4753-8018-ea8616d2ac98"));
  // The counter belongs to the process and may already have been raised by other tests, so its
  // value is noted here and the check below asks for growth, not for a fixed number.
  const qint64 version = SecureStorage::companiesListVersionNotifier().value();

  run(DemoMode::restore());

  // The dismissal is kept per user, under a key that ends in the normalised e-mail address.
  EXPECT_EQ(prefs.value(QStringLiteral("sample_books_dismissed_owner@example.com"))->toBool(), true);
  const QList<Json> rows = run(helper.getCompaniesForAccount(std::nullopt));
  // Four rows went in, three samples and one real company, and one is left. The check has to stop
  // the test on failure because rows[0] is read next.
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0]["company_guid"], "real-1");
  // The selection moves from the removed sample to the remaining real company, in the preferences
  // and in AppState alike.
  EXPECT_EQ(prefs.text(QStringLiteral("selected_company_guid")), QStringLiteral("real-1"));
  ASSERT_TRUE(AppState::selectedCompany());
  EXPECT_EQ(AppState::selectedCompany()->companyGuid, QStringLiteral("real-1"));
  EXPECT_EQ(AppState::companies().size(), 1);
  EXPECT_FALSE(DemoMode::isActive());
  EXPECT_GT(SecureStorage::companiesListVersionNotifier().value(), version);

  // With only samples left, "" is stored and nothing is selected.
  for (const QString& g : kSampleCompanyGuids()) row(g);
  // The first restore() deleted the samples, so the loop above puts them back; removing real-1
  // then leaves no company to fall back on. The dismissal flag is still set from the first pass,
  // and the stored sample guid still gets the rows removed.
  run(helper.deleteCompanyRows({QStringLiteral("real-1")}));
  prefs.setValue(QStringLiteral("selected_company_guid"), kSampleCompanyGuids()[0]);
  run(DemoMode::restore());
  EXPECT_EQ(prefs.text(QStringLiteral("selected_company_guid")), QString(QLatin1String("")));
  EXPECT_FALSE(AppState::selectedCompany());
  EXPECT_TRUE(run(helper.getCompaniesForAccount(std::nullopt)).isEmpty());
}

TEST_F(DemoModeTest, RealSelectionIsLeftAlone) {
  for (const QString& g : kSampleCompanyGuids()) row(g);
  // No row exists for real-1 here. The stored guid alone decides: it is not a sample, so all three
  // sample rows stay and no dismissal is written.
  prefs.setValue(QStringLiteral("selected_company_guid"), QStringLiteral("real-1"));
  run(DemoMode::restore());
  EXPECT_EQ(run(helper.getCompaniesForAccount(std::nullopt)).size(), 3);
  EXPECT_FALSE(prefs.contains(QStringLiteral("sample_books_dismissed_owner@example.com")));
}

TEST_F(DemoModeTest, LocalRowOfASampleIsWrittenThenKept) {
  const DemoCompany demo = demoCatalogue()[2];
  vlog::Capture capture;
  run(DemoMode::ensureLocalRow(demo));
  const auto stored = run(helper.getCompanyByGuid(demo.companyGuid));
  ASSERT_TRUE(stored);
  // On 15 December 2026 the running financial year began on 1 April 2026. The books start one year
  // before that, on 2025-04-01, and end today.
  EXPECT_EQ((*stored)["starting_from"], "2025-04-01");
  EXPECT_EQ((*stored)["ending_at"], "2026-12-15");
  EXPECT_EQ((*stored)["books_beginning_from"], "2025-04-01");
  EXPECT_EQ((*stored)["account_id"], "w1");
  EXPECT_EQ((*stored)["country"], "India");
  EXPECT_EQ((*stored)["currency_name"], "?");
  EXPECT_EQ(AppState::selectedCompany()->companyGuid, demo.companyGuid);
  // The order counts: the row is written first and the selection corrected after it. The second
  // line appears because nothing was selected when the test began.
  EXPECT_EQ(capture.lines(), (QStringList{QStringLiteral("[DemoMode] wrote local handle for ") + demo.companyName,
                                          QStringLiteral("[DemoMode] selection corrected to ") + demo.companyName}));
  capture.clear();
  // On the same day the stored row already matches and the sample is already selected, so nothing
  // is written and nothing is logged.
  run(DemoMode::ensureLocalRow(demo));
  EXPECT_TRUE(capture.lines().isEmpty());
  // A new day makes the row stale.
  clock.setNow(noonUtc(2026, 12, 16));
  // Today is the row's ending_at, so the stored 2026-12-15 no longer fits. A single line is
  // expected, as the selection is right already.
  run(DemoMode::ensureLocalRow(demo));
  EXPECT_EQ(capture.lines(), QStringList{QStringLiteral("[DemoMode] refreshed local handle for ") + demo.companyName});
}

TEST_F(DemoModeTest, BooksDatesFollowTheFinancialYear) {
  const DemoCompany demo = demoCatalogue()[0];
  struct Row {
    QDate today;
    const char* from;
  };
  // Financial years run from April to March, so a date in January to March belongs to the year
  // begun the previous April. 10 February 2026 lies in the year from 2025-04-01, and one year back
  // gives 2024-04-01. The last two rows stand on either side of the change: 31 March still gives
  // 2024, 1 April gives 2025.
  for (const Row& r : {Row{QDate(2026, 12, 15), "2025-04-01"}, Row{QDate(2026, 2, 10), "2024-04-01"},
                       Row{QDate(2026, 4, 1), "2025-04-01"}, Row{QDate(2026, 3, 31), "2024-04-01"}}) {
    clock.setNow(QDateTime(r.today, QTime(12, 0), Qt::UTC));
    // Builds the row without storing it. With no account the key is still present and holds a JSON
    // null, as checked below.
    const Json row = DemoMode::localRowFor(demo, std::nullopt);
    EXPECT_EQ(row["starting_from"], r.from) << r.today.toString().toStdString();
    EXPECT_EQ(row["ending_at"], json::toStd(r.today.toString(QStringLiteral("yyyy-MM-dd"))));
    EXPECT_TRUE(row["account_id"].is_null());
  }
}

TEST(DemoLabels, Table) {
  FakeClock clock;
  ScopedClock scoped(clock);
  // The range starts at FY 2021-22. 31 March 2022 is the last day of that year, so a single year
  // is named; one day later the second year joins it.
  EXPECT_EQ(DemoMode::booksRangeLabelAsOf(QDate(2022, 3, 31)), QStringLiteral("FY 2021-22"));
  EXPECT_EQ(DemoMode::booksRangeLabelAsOf(QDate(2022, 4, 1)), QStringLiteral("FY 2021-22 to FY 2022-23"));
  // The closing year is written with two digits, so the year that ends in 2100 reads 00 and keeps
  // its leading zero.
  EXPECT_EQ(DemoMode::booksRangeLabelAsOf(QDate(2099, 6, 1)), QStringLiteral("FY 2021-22 to FY 2099-00"));
  // The first and last day of FY 2026-27 and a day in between must give one label: the year before
  // and the running year.
  for (const QDate d : {QDate(2027, 3, 31), QDate(2026, 4, 1), QDate(2026, 12, 15)}) {
    clock.setNow(QDateTime(d, QTime(12, 0), Qt::UTC));
    EXPECT_EQ(DemoMode::periodLabel(), QStringLiteral("FY 2025-26 and FY 2026-27")) << d.toString().toStdString();
  }
  EXPECT_EQ(DemoMode::bannerText(), QString());
}

TEST(DemoRules, SamplesAreKeptApart) {
  const QString sample = QStringLiteral("47a1e26a-e30f-456a-9336-53b42b38b836");
  EXPECT_TRUE(isSampleCompanyGuid(sample));
  // The match is exact. A guid in capitals or with a trailing space does not count as a sample, so
  // callers have to pass it as it is stored.
  EXPECT_FALSE(isSampleCompanyGuid(sample.toUpper()));
  EXPECT_FALSE(isSampleCompanyGuid(QString()));
  EXPECT_FALSE(isSampleCompanyGuid(sample + QLatin1Char(' ')));
  EXPECT_EQ(kSampleCompanyGuids().size(), 3);

  // A real company wins even when a sample stands before it in the list, and among real ones the
  // first is taken. A sample is the answer when there is nothing else, and an empty list gives
  // none.
  EXPECT_EQ(
      DemoMode::firstToOpen({company(sample), company(QStringLiteral("a")), company(QStringLiteral("b"))})->companyGuid,
      QStringLiteral("a"));
  EXPECT_EQ(DemoMode::firstToOpen({company(sample)})->companyGuid, sample);
  EXPECT_FALSE(DemoMode::firstToOpen({}));

  const QList<Json> rows = {Json{{"company_guid", json::toStd(sample)}}, Json{{"company_name", "no guid"}},
                            Json{{"company_guid", "real"}}, Json{{"company_guid", 42}}};
  // Rows are dropped for a company_guid that is a sample's. A row without a guid and one whose
  // guid is the number 42 are kept, in their old order.
  EXPECT_EQ(DemoMode::withoutSamples(rows), (QList<Json>{rows[1], rows[2], rows[3]}));
  EXPECT_EQ(DemoMode::byGuid(sample)->companyName, demoCatalogue()[0].companyName);
  EXPECT_FALSE(DemoMode::byGuid(std::nullopt));

  vlog::Capture capture;
  // enter() ends normally although it opens nothing; the log line is the sole sign. Callers must
  // therefore look at whether a sample is active and not rely on an exception.
  run(DemoMode::enter());
  EXPECT_EQ(capture.lines(),
            QStringList{QStringLiteral("[DemoMode] not entered: no sample books on the computer app")});
  EXPECT_FALSE(DemoMode::isActive());
  EXPECT_FALSE(run(DemoMode::openIfNoBooks()));
}

TEST(DemoViewerTest, RecognisesTheConfiguredAccount) {
  MemoryPreferencesStore prefs;
  ScopedPreferences scoped(prefs);
  prefs.setValue(DemoViewer::kEmailKey, QStringLiteral("Viewer@Velmora.test"));
  struct Row {
    std::optional<QString> email;
    bool is;
  };
  // Capitals and surrounding spaces make no difference to the comparison, and an empty or absent
  // address is not the viewer.
  for (const Row& r :
       {Row{QStringLiteral(" viewer@velmora.TEST "), true}, Row{QStringLiteral("viewer@velmora.test"), true},
        Row{QStringLiteral("other@velmora.test"), false}, Row{QString(), false}, Row{std::nullopt, false}})
    EXPECT_EQ(DemoViewer::isEmail(r.email), r.is) << r.email.value_or(QStringLiteral("<none>")).toStdString();
  // Gives the answer and also remembers it: isSession() without an address, on the next line, has
  // nothing else to go by.
  EXPECT_TRUE(DemoViewer::noteSignedIn(QStringLiteral("viewer@velmora.test")));
  EXPECT_TRUE(DemoViewer::isSession(std::nullopt));
  EXPECT_FALSE(DemoViewer::noteSignedIn(QStringLiteral("other@velmora.test")));
  EXPECT_FALSE(DemoViewer::isSession(QStringLiteral("other@velmora.test")));

  // Analytics asks the same question.
  DemoViewer::installAnalyticsTest();
  // For the viewer the analytics identity is reset and no new one is set, while an ordinary
  // account is identified after the reset.
  EXPECT_EQ(Analytics::identityAction(std::nullopt, QStringLiteral("Viewer@velmora.test")), IdentityAction::reset);
  EXPECT_EQ(Analytics::identityAction(std::nullopt, QStringLiteral("other@velmora.test")),
            IdentityAction::resetThenIdentify);
  // The installed question is static state, so it is taken out again before other tests run.
  Analytics::setDemoViewerTest({});
}

// The cloud stand-in with the sample routes, and a client pointed at it.
class DemoApiTest : public ::testing::Test {
 protected:
  testing_support::TempHome home;
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  StandinCloudHarness<cloud_standin::DemoCloud> harness{cloud_standin::registerDemoRoutes};
  // Refers into harness and so has to be declared after it.
  cloud_standin::DemoCloud& cloud = harness.cloud;
};

TEST_F(DemoApiTest, SeedMakesTheSamplesReady) {
  DemoStatus before = run(DemoApi::status());
  EXPECT_EQ(before.ready.size(), 3);
  EXPECT_EQ(before.readyCount, 0);
  EXPECT_EQ(before.totalCount, 3);
  // The fallback is the opposite of the expected value, so a guid missing from the map would fail
  // here instead of passing as not ready. The check after seeding turns it round for the same
  // reason.
  EXPECT_FALSE(before.ready.value(kSampleCompanyGuids()[1], true));

  EXPECT_TRUE(run(DemoApi::requestSeed()));
  ASSERT_EQ(cloud.seedRequests.size(), 1);
  EXPECT_EQ(cloud.seedRequests[0], (Json{{"force", false}}));
  const DemoStatus after = run(DemoApi::status());
  EXPECT_EQ(after.readyCount, 3);
  EXPECT_TRUE(after.ready.value(kSampleCompanyGuids()[1], false));
}

TEST_F(DemoApiTest, StatusReadsOddRepliesAndNeverFails) {
  struct Row {
    const char* data;
    int mapped;
    std::int64_t ready;
    std::int64_t total;
  };
  // In the second reply five items come down to one: the item without a guid, the string and the
  // null guid are skipped, and both entries for "a" share one place, so the missing totalCount
  // reads 1. In the fifth, the text in readyCount discards the whole reply, including its valid
  // company.
  const Row rows[] = {
      // No totalCount: the number of mapped GUIDs.
      {R"({"companies":[{"companyGuid":"a","ready":true},{"companyGuid":"b","ready":"true"}],"readyCount":1})", 2, 1,
       2},
      // Items without a GUID, or not objects, are skipped; a later duplicate wins.
      {R"({"companies":[{"ready":true},"x",{"companyGuid":null},{"companyGuid":"a","ready":true},{"companyGuid":"a"}]})",
       1, 0, 1},
      {R"({"companies":[{"companyGuid":7,"ready":true}],"readyCount":1.0,"totalCount":3})", 1, 1, 3},
      {R"({})", 0, 0, 0},
      // A bad shape gives the empty status.
      {R"({"companies":[{"companyGuid":"a"}],"readyCount":"1"})", 0, 0, 0},
      {R"({"companies":{"a":true}})", 0, 0, 0},
  };
  for (const Row& r : rows) {
    cloud.nextStatusData = Json::parse(r.data);
    const DemoStatus s = run(DemoApi::status());
    EXPECT_EQ(s.ready.size(), r.mapped) << r.data;
    EXPECT_EQ(s.readyCount, r.ready) << r.data;
    EXPECT_EQ(s.totalCount, r.total) << r.data;
  }
  // The same duplicate the other way round: the first entry lacks ready and the second sets it, so
  // true shows that the later one was kept.
  cloud.nextStatusData = Json::parse(R"({"companies":[{"companyGuid":"a"},{"companyGuid":"a","ready":true}]})");
  EXPECT_TRUE(run(DemoApi::status()).ready.value(QStringLiteral("a")));
  cloud.nextStatusData = Json::parse(R"({"companies":[{"companyGuid":7,"ready":true}]})");
  // A numeric guid is kept under its text form.
  EXPECT_TRUE(run(DemoApi::status()).ready.contains(QStringLiteral("7")));

  cloud.failNext(QStringLiteral("demoStatus"));
  cloud.failNext(QStringLiteral("demoSeed"));
  // A failed call does not throw: status() gives the empty status and requestSeed() gives false.
  EXPECT_EQ(run(DemoApi::status()).totalCount, 0);
  EXPECT_FALSE(run(DemoApi::requestSeed()));
}

TEST(SqlLabDbTest, SharesTheAppDatabase) {
  testing_support::TempHome home;
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs(prefs);
  DatabaseHelper helper(DatabaseHelper::Options{home.path(), QString()});
  // SqlLabDb has no database of its own and works on the process's helper, so the instance must be
  // set before database() is asked for.
  DatabaseHelper::setInstance(&helper);
  run(helper.upsertCompanyRow(
      Json{{"company_guid", "g"}, {"master_id", 1}, {"company_name", "G"}, {"starting_from", ""}, {"ending_at", ""}}));
  SqliteWorker* worker = run(SqlLabDb::instance().database());
  // The statement is made, stepped and destroyed inside the job, on the worker's connection; the
  // company name is all that leaves it.
  auto job = worker->run([](SqliteDb& db) {
    SqliteStatement st = db.prepare(QStringLiteral("SELECT company_name FROM companies"));
    return st.step() ? st.columnText(0) : QString();
  });
  EXPECT_EQ(run(std::move(job)), QStringLiteral("G"));
  const AskVelmoraBuiltinReports holder;
  EXPECT_TRUE(holder.reportRows.isEmpty() && holder.secondRowCache.isEmpty() && holder.idSets.isEmpty());
  EXPECT_EQ(holder.database, &SqlLabDb::instance());
  // The helper is a local object, so the process-wide pointer to it is cleared before it goes out
  // of scope.
  DatabaseHelper::setInstance(nullptr);
}

}  // namespace demo_mode_test
