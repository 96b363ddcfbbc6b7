// Company selection and purge over a real app database, the user-started full sync's notices, and
// company types through the cloud stand-in.
#include "core/log.h"
#include "core/value_notifier.h"
#include "database/database_helper.h"
#include "models/demo_catalogue.h"
#include "platform/secure_store.h"
#include "app_state/app_state.h"
#include "services/api/http_transport.h"
#include "services/sync/background_sync_service.h"
#include "services/sync/company_selection.h"
#include "services/sync/company_type_resolver.h"
#include "services/tally_setup/tally_sync_preflight_service.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/company_routes.h"
#include "tests/api/api_test_support.h"
#include "tests/support/qt_print.h"
#include "utils/secure_storage.h"

#include <gtest/gtest.h>

namespace company_selection_test {

using namespace api_test;
using namespace Qt::StringLiterals;

struct Notices : CompanyNotices {
  QStringList shown;
  void show(const QString& text, bool error) override { shown.append((error ? u"! "_s : u""_s) + text); }
};

class CompanySelectionTest : public ApiFixture {
 protected:
  CompanySelectionTest() {
    DatabaseHelper::setInstance(&helper);
    AppState::setCompanies({});
    AppState::setSelectedCompany(std::nullopt);
    EXPECT_TRUE(standin.listen());
    standin.addToken("tok-1", u"owner@example.com"_s);  // the owner of ws-1
    types = cloud_standin::registerCompanyRoutes(standin, cloud_standin::registerWorkspaceRoutes(standin), true);
    ApiClient::Options options;
    options.baseUrl = standin.baseUrl();
    options.cache = cache.get();
    client = std::make_unique<ApiClient>(std::make_shared<QtHttpTransport>(), tokens, options);
    ApiClient::setInstance(client.get());
    CompanyTypeResolver::invalidate(QString());
  }
  ~CompanySelectionTest() override {
    ApiClient::setInstance(nullptr);
    DatabaseHelper::setInstance(nullptr);
  }
  // Rows are listed newest first, so the last one added is the first listed.
  void addRow(const QString& guid) {
    clock.advance(std::chrono::seconds(1));
    Json r{{"company_guid", json::toStd(guid)}, {"master_id", 0}, {"company_name", json::toStd(guid.toUpper())},
           {"starting_from", ""}, {"ending_at", ""}};
    r["account_id"] = nullptr;
    run(helper.upsertCompanyRow(r));
  }
  // Company GUIDs as Tally writes them (short texts would match unrelated settings keys).
  static QString g(const char* tail) { return u"a1b2c3d4-0000-4000-8000-00000000000"_s + QLatin1String(tail); }
  QStringList newestFirst() {
    QStringList out;
    for (const Json& r : run(helper.getAllCompanies())) out << json::string(r, "company_guid").value_or(QString());
    return out;
  }
  QStringList listed() const {
    QStringList out;
    for (const AppCompany& c : AppState::companies()) out << c.companyGuid;
    return out;
  }
  QString selectedInDb() {
    auto rows = run(helper.getAllCompanies());
    QStringList out;
    for (const Json& r : rows)
      if (json::integer(r, "is_selected").value_or(0) == 1) out << json::string(r, "company_guid").value_or(QString());
    return out.join(u","_s);
  }

  MemorySecureStore secrets;
  ScopedSecureStore scopedSecrets{secrets};
  DatabaseHelper helper{DatabaseHelper::Options{home.path(), QString()}};
  cloud_standin::CloudStandin standin;
  std::shared_ptr<cloud_standin::CompanyBook> types;
  std::unique_ptr<ApiClient> client;
};

TEST_F(CompanySelectionTest, SelectingPublishesTheListAndMarksTheRow) {
  addRow(g("1"));
  addRow(g("2"));
  run(company_selection::selectCompanyEverywhere(g("1")));
  EXPECT_EQ(run(SecureStorage::getSelectedCompanyGuid()), g("1"));
  EXPECT_EQ(selectedInDb(), g("1"));
  EXPECT_EQ(listed(), newestFirst());
  EXPECT_EQ(listed().size(), 2);
  ASSERT_TRUE(AppState::selectedCompany());
  EXPECT_EQ(AppState::selectedCompany()->companyGuid, g("1"));
}

TEST_F(CompanySelectionTest, PurgingTheSelectedCompanyMovesTheSelectionToTheFirstRowLeft) {
  addRow(g("1"));
  addRow(g("2"));
  addRow(g("3"));
  run(company_selection::selectCompanyEverywhere(g("2")));
  QStringList left = newestFirst();
  left.removeAll(g("2"));
  const qint64 version = SecureStorage::companiesListVersionNotifier().value();
  run(company_selection::purgeCompanyLocally(u" "_s + g("2") + u" "_s));
  EXPECT_EQ(run(SecureStorage::getSelectedCompanyGuid()), left.first());
  EXPECT_EQ(selectedInDb(), left.first());
  EXPECT_EQ(listed(), left);
  EXPECT_EQ(AppState::selectedCompany()->companyGuid, left.first());
  EXPECT_EQ(SecureStorage::companiesListVersionNotifier().value(), version + 1);

  // A company that is not the selected one leaves the selection where it is.
  run(company_selection::purgeCompanyLocally(left.last()));
  EXPECT_EQ(run(SecureStorage::getSelectedCompanyGuid()), left.first());
  EXPECT_EQ(listed(), QStringList{left.first()});

  // The last company: the empty GUID is stored and nothing is selected.
  run(company_selection::purgeCompanyLocally(left.first()));
  EXPECT_EQ(run(SecureStorage::getSelectedCompanyGuid()).value_or(QString()), QString());
  EXPECT_TRUE(listed().isEmpty());
  EXPECT_FALSE(AppState::selectedCompany());
}

TEST_F(CompanySelectionTest, SampleCompaniesAndEmptyGuidsAreLeftAlone) {
  const QString sample = kSampleCompanyGuids()[0];
  addRow(sample);
  run(company_selection::selectCompanyEverywhere(sample));
  vlog::Capture log;
  run(company_selection::purgeCompanyLocally(sample));
  run(company_selection::purgeCompanyLocally(u"  "_s));
  EXPECT_TRUE(log.contains(u"[PURGE] "_s + sample + u" is a sample company — left alone"_s));
  EXPECT_EQ(run(SecureStorage::getSelectedCompanyGuid()), sample);
  EXPECT_EQ(run(helper.getAllCompanies()).size(), 1);
}

TEST_F(CompanySelectionTest, PullWithAnEmptyCloudListChangesNothing) {
  addRow(g("1"));
  EXPECT_FALSE(run(company_selection::pullSelectedWorkspaceCompanies()));
  EXPECT_EQ(run(helper.getAllCompanies()).size(), 1);
}

TEST_F(CompanySelectionTest, UserStartedFullSyncNotices) {
  addRow(u"a"_s);
  Notices notices;
  int changed = 0;
  bool running = false;
  int runs = 0;
  std::optional<QString> notStarted;
  std::function<void()> fail;
  FullSyncFromTallyDeps deps;
  SyncGate gate = SyncGate::Allowed;
  deps.check = [&]() -> QCoro::Task<SyncGate> { co_return gate; };
  deps.restriction = [] { return u"Ask an owner."_s; };
  deps.syncRunning = [&] { return running; };
  deps.fullSync = [&](std::function<void(double, QString)> p) -> QCoro::Task<std::optional<QString>> {
    ++runs;
    p(0.5, QString());
    if (fail) fail();
    std::optional<QString> copy = notStarted;
    co_return copy;
  };
  const auto sync = [&](const QString& guid) {
    notices.shown.clear();
    return run(company_selection::fullSyncCompanyFromTally(guid, &notices, [&] { ++changed; }, deps));
  };
  BackgroundSyncService& background = BackgroundSyncService::instance();

  gate = SyncGate::NoWorkspace;
  EXPECT_FALSE(sync(u"a"_s));
  EXPECT_EQ(notices.shown, (QStringList{u"! Choose a workspace first, then try again."_s}));
  gate = SyncGate::NoAccess;
  EXPECT_FALSE(sync(u"a"_s));
  EXPECT_EQ(notices.shown, (QStringList{u"! Ask an owner."_s}));
  gate = SyncGate::Allowed;
  running = true;
  EXPECT_FALSE(sync(u"a"_s));
  EXPECT_EQ(notices.shown, (QStringList{u"! A sync is already running"_s}));
  running = false;
  EXPECT_FALSE(sync(u"gone"_s));
  EXPECT_EQ(notices.shown, (QStringList{u"! That company is no longer on this PC. Fetch from Tally again."_s}));
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(run(SecureStorage::getSelectedCompanyGuid()));

  EXPECT_TRUE(sync(u"a"_s));
  EXPECT_EQ(notices.shown, (QStringList{u"Syncing A…"_s, u"Full sync complete"_s}));
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(run(SecureStorage::getSelectedCompanyGuid()), u"a"_s);
  EXPECT_TRUE(background.status().completed);

  // The run refused to start (another run got the flag first): said so, never "complete".
  notStarted = u"A sync is already running"_s;
  EXPECT_FALSE(sync(u"a"_s));
  EXPECT_EQ(notices.shown, (QStringList{u"Syncing A…"_s, u"! A sync is already running"_s}));
  EXPECT_EQ(background.status().error, u"A sync is already running"_s);
  EXPECT_DOUBLE_EQ(background.status().percent, 0.5);
  notStarted.reset();

  // A preflight failure shows the preflight's own sentence.
  fail = [] {
    TallySyncPreflightStatus s;
    s.code = TallySyncPreflightCode::tallyNotOpen;
    s.title = u"Tally not open"_s;
    s.message = u"Open Tally and try again."_s;
    throw TallySyncPreflightException(s);
  };
  const int before = changed;
  EXPECT_FALSE(sync(u"a"_s));
  EXPECT_EQ(notices.shown, (QStringList{u"Syncing A…"_s, u"! Open Tally and try again."_s}));
  EXPECT_EQ(changed, before + 2);
  EXPECT_EQ(background.status().error, u"Open Tally and try again."_s);
  EXPECT_FALSE(background.isRunning());
}

TEST(CompanyTypeTest, IdsLabelsAndOlderIds) {
  EXPECT_EQ(company_types::fromId(u"type_2"_s), CompanyType::manufacturing);
  EXPECT_EQ(company_types::fromId(u"type_7"_s), CompanyType::trading);
  EXPECT_EQ(company_types::fromId(u"type_10"_s), CompanyType::services);
  EXPECT_EQ(company_types::fromId(u"type_4"_s), CompanyType::trading);
  EXPECT_EQ(company_types::fromId(u"type_6"_s), CompanyType::manufacturing);
  for (const QString& bad : {u"Type_1"_s, u" type_1"_s, u"type_1 "_s, u"type_11"_s, u"type_0"_s, QString()})
    EXPECT_FALSE(company_types::fromId(bad)) << bad.toStdString();
  EXPECT_FALSE(company_types::fromId(std::nullopt));
  for (CompanyType t : {CompanyType::trading, CompanyType::manufacturing, CompanyType::services})
    EXPECT_EQ(company_types::fromId(company_types::id(t)), t);
  EXPECT_EQ(company_types::label(CompanyType::services), u"Services / Professional"_s);
  EXPECT_TRUE(isSampleCompanyGuid(company_types::sampleCompanyGuid(CompanyType::manufacturing)));
}

TEST_F(CompanySelectionTest, CompanyTypesRoundTripThroughTheStandin) {
  run(SecureStorage::saveSelectedAccount(u"ws-1"_s, u"{\"account_id\":\"ws-1\"}"_s));
  const qint64 rev = CompanyTypeResolver::revision().value();
  EXPECT_TRUE(run(CompanyTypeResolver::setType(u" c-1 "_s, CompanyType::manufacturing)));
  EXPECT_EQ(CompanyTypeResolver::revision().value(), rev + 1);
  EXPECT_EQ(types->types.size(), 1);
  EXPECT_EQ(types->types.begin().value(), u"type_2"_s);

  // A type the server holds and this device never saw: found there and copied to the device.
  types->types.insert(u"ws-1"_s + QChar(0x1f) + u"c-9"_s, u"type_3"_s);
  EXPECT_EQ(run(CompanyTypeResolver::resolve(u"c-9"_s)), CompanyType::services);
  EXPECT_EQ(run(SecureStorage::getCompanyType(u"c-9"_s)), u"type_3"_s);
  // After invalidate the server's newer answer wins over the device copy.
  types->types.insert(u"ws-1"_s + QChar(0x1f) + u"c-9"_s, u"type_1"_s);
  EXPECT_EQ(run(CompanyTypeResolver::resolve(u"c-9"_s)), CompanyType::services);
  CompanyTypeResolver::invalidate(u"c-9"_s);
  clock.advance(std::chrono::minutes(1));  // past the client's sharing of identical reads
  EXPECT_EQ(run(CompanyTypeResolver::resolve(u"c-9"_s)), CompanyType::trading);

  // Unknown on the server and on the device: none, cached, no second call until invalidated.
  const auto asked = [&] { return standin.countFor("/v1/rpc/getCompanyType"); };
  const int before = asked();
  EXPECT_FALSE(run(CompanyTypeResolver::resolve(u"c-2"_s)));
  EXPECT_FALSE(run(CompanyTypeResolver::resolve(u"c-2"_s)));
  EXPECT_EQ(asked(), before + 1);
  CompanyTypeResolver::invalidate(u"c-2"_s);
  clock.advance(std::chrono::minutes(1));
  EXPECT_FALSE(run(CompanyTypeResolver::resolve(u"c-2"_s)));
  EXPECT_EQ(asked(), before + 2);

  // The server cannot be reached: setType says false, yet the cache and then the device answer.
  CompanyTypeResolver::setRpc(makeCallRoute([](QString, Json) -> QCoro::Task<Json> {
    throw std::runtime_error("offline");
    co_return Json();
  }));
  vlog::Capture log;
  EXPECT_FALSE(run(CompanyTypeResolver::setType(u"c-3"_s, CompanyType::services)));
  EXPECT_TRUE(log.contains(u"CompanyTypeResolver: server write unavailable ("_s));
  EXPECT_EQ(run(CompanyTypeResolver::resolve(u"c-3"_s)), CompanyType::services);
  CompanyTypeResolver::invalidate(u"c-3"_s);
  EXPECT_EQ(run(CompanyTypeResolver::resolve(u"c-3"_s)), CompanyType::services);
  EXPECT_FALSE(run(CompanyTypeResolver::setType(u"  "_s, CompanyType::services)));
  CompanyTypeResolver::setRpc({});
}

// A run that did not start is never read as a finished one.
TEST(RunNotStartedTest, ReasonsOfEachOutcome) {
  EXPECT_FALSE(company_selection::runNotStartedReason(SyncCounts{SyncCounts::Outcome::Completed}));
  EXPECT_EQ(company_selection::runNotStartedReason(SyncCounts{SyncCounts::Outcome::Refused}),
            u"A sync is already running"_s);
  EXPECT_EQ(company_selection::runNotStartedReason(SyncCounts{SyncCounts::Outcome::NoCompany}),
            u"No company is selected, so the sync did not start."_s);
}

}  // namespace company_selection_test
