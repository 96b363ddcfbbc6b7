// The sync preflight against the Tally stand-in: which probe runs, how the company is named, what each
// outcome means for a sync, and the blocking status the sync controls show.
#include <QTcpServer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/json.h"
#include "core/log.h"
#include "database/database_helper.h"
#include "tests/support/test_support.h"
#include "services/tally_setup/tally_sync_preflight_service.h"
#include "standins/tally/tally_standin.h"
#include "tally_setup_support.h"
#include "utils/app_config.h"

namespace sync_preflight_test {

using tally_standin::Fault;
using tally_standin::TallyStandin;
using Code = TallySyncPreflightCode;

QString bookName() { return QString::fromStdString(smallBooks().company.name); }
QString bookGuid() { return QString::fromStdString(smallBooks().company.guid); }

class SyncPreflight : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(standin.start()); }
  void TearDown() override {
    // An injected reader, probe factory or blocking status would otherwise live on in the
    // singleton and decide the next test's result. The last test needs the service's own reader,
    // so it depends on this clean-up.
    service().setSelectedCompanyReader({});
    service().setProbeFactory({});
    service().reset();
  }
  static TallySyncPreflightService& service() { return TallySyncPreflightService::instance(); }
  void selectStored(const QString& guid, const QString& name) {
    // Both texts are captured by value because the reader runs later, when the arguments of
    // selectStored are gone.
    service().setSelectedCompanyReader([guid, name]() -> QCoro::Task<std::optional<QVariantMap>> {
      QVariantMap row;  // (no braced list inside a coroutine: GCC 12 mis-lowers it)
      row.insert(QStringLiteral("company_guid"), guid);
      row.insert(QStringLiteral("company_name"), name);
      co_return row;
    });
  }
  // An argument left out stays nullopt, which sends the service to the selection reader. runTask
  // waits for the coroutine, so the status is complete on return.
  TallySyncPreflightStatus checkCompany(std::optional<QString> guid = {}, std::optional<QString> name = {}) {
    return runTask(service().checkSelectedCompany(guid, name));
  }

  TallyStandin standin{smallBooks()};
};

TEST_F(SyncPreflight, CompanyOpenInTallyIsReadyAndMatchesByGuidOrName) {
  SetupSettings settings(standin.url());
  struct Case {
    const char* name;
    QString guid;
    QString companyName;
  };
  // Each case matches by one key only: the first has a wrong name, the second a wrong GUID. The
  // second also shows that case and outer spaces do not count when names are compared.
  const Case cases[] = {
      {"same GUID, other name", bookGuid(), QStringLiteral("Old Name")},
      {"other GUID, same name in other case and spacing", QStringLiteral("elsewhere"),
       QStringLiteral("  ") + bookName().toUpper() + QStringLiteral(" ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TallySyncPreflightStatus s = checkCompany(c.guid, c.companyName);
    EXPECT_EQ(toString(s.code), QStringLiteral("TallySyncPreflightCode.ok"));
    EXPECT_EQ(s.title, QStringLiteral("Tally ready"));
    // The message quotes the name the caller gave, trimmed, so the second case shows it in upper
    // case. The spelling Tally uses appears only in loadedCompanies.
    EXPECT_EQ(s.message, QLatin1Char('"') + c.companyName.trimmed() + QStringLiteral("\" is open in Tally."));
    EXPECT_EQ(s.companyGuid, c.guid.trimmed());
    EXPECT_EQ(s.loadedCompanies, QStringList{bookName()});
    EXPECT_FALSE(service().isBlocked());
  }
}

TEST_F(SyncPreflight, OtherCompaniesOnlyGiveCompanyNotOpenWithTheOpenOnesListed) {
  SetupSettings settings(standin.url());
  // The capture has to exist before the check, because the blocking line is logged while the check
  // runs.
  vlog::Capture log;
  const TallySyncPreflightStatus s = checkCompany(QStringLiteral("g-2"), QStringLiteral("Second Traders"));
  EXPECT_EQ(s.code, Code::companyNotOpen);
  EXPECT_EQ(s.title, QStringLiteral("Company not open in Tally"));
  EXPECT_EQ(s.message, QStringLiteral("Open \"Second Traders\" in Tally, then start sync again."));
  EXPECT_EQ(s.loadedCompanies, QStringList{bookName()});
  // A fatal assertion, since the title read next has a meaning only while a status blocks.
  ASSERT_TRUE(service().isBlocked());
  EXPECT_EQ(service().blockingTitle(), s.title);
  EXPECT_TRUE(log.contains(
      QStringLiteral("[TALLY_PREFLIGHT] Company not open in Tally: Open \"Second Traders\" in Tally, then start "
                     "sync again.")));
  // Checked again once the company is open: the tag goes away.
  EXPECT_EQ(checkCompany(bookGuid(), bookName()).code, Code::ok);
  EXPECT_FALSE(service().blockingStatus().has_value());
}

TEST_F(SyncPreflight, EveryStandInFailureMeansTallyNotOpen) {
  const Fault faults[] = {Fault::NotTally, Fault::CutOff};
  for (Fault f : faults) {
    SetupSettings settings(standin.url());
    standin.setFault(f);
    const TallySyncPreflightStatus s = checkCompany(bookGuid(), bookName());
    EXPECT_EQ(s.code, Code::tallyNotOpen);
    EXPECT_EQ(s.title, QStringLiteral("Tally not open"));
    EXPECT_EQ(s.message, QStringLiteral("Open Tally Prime and enable the XML port before starting sync."));
    EXPECT_EQ(s.companyName, bookName());
    EXPECT_TRUE(s.loadedCompanies.isEmpty());
    standin.setFault(Fault::None);
  }
  // Port 0 lets the system pick a free port. Closing the server again leaves an address where
  // nothing is expected to listen, so the probe meets a failed connection and not a bad answer.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  SetupSettings closed(QStringLiteral("http://127.0.0.1:%1").arg(port));
  EXPECT_EQ(checkCompany(bookGuid(), bookName()).code, Code::tallyNotOpen);
  // The ensure variant runs the same check but reports a blocking outcome as an exception, so a
  // sync cannot go on by overlooking a status.
  EXPECT_THROW(runTask(service().ensureSelectedCompanyReady(bookGuid(), bookName())), TallySyncPreflightException);
}

TEST_F(SyncPreflight, CompanyIsResolvedFirstSoReplayWithoutOneIsNoSelectedCompany) {
  SetupSettings settings(standin.url(), QStringLiteral("replay"));
  // With no arguments and no reader set, no company can be found. That result wins over replay
  // mode, which shows that the company is looked up before the mode is considered.
  const TallySyncPreflightStatus none = checkCompany();
  EXPECT_EQ(toString(none.code), QStringLiteral("TallySyncPreflightCode.noSelectedCompany"));
  EXPECT_EQ(none.title, QStringLiteral("No company selected"));
  EXPECT_EQ(none.message, QStringLiteral("Select a company before starting sync."));
  EXPECT_FALSE(none.companyGuid.has_value());
  EXPECT_FALSE(none.companyName.has_value());
  EXPECT_TRUE(service().isBlocked());

  // The spaces around both stored texts must be gone from the status: " g-1 " comes back as "g-1".
  selectStored(QStringLiteral(" g-1 "), QStringLiteral(" Stored Co "));
  const TallySyncPreflightStatus replay = checkCompany();
  EXPECT_EQ(replay.code, Code::replayMode);
  EXPECT_EQ(replay.message, QStringLiteral("Using saved Tally capture files for Stored Co."));
  EXPECT_EQ(replay.companyGuid, QStringLiteral("g-1"));
  EXPECT_FALSE(service().isBlocked());   // replay clears a blocking status
  EXPECT_EQ(standin.requestCount(), 0);  // Tally is never asked in replay mode

  // The reachability check looks up no company, so its replay message ends without a name although
  // one is stored.
  const TallySyncPreflightStatus reach = runTask(service().checkTallyReachable());
  EXPECT_EQ(reach.code, Code::replayMode);
  EXPECT_EQ(reach.message, QStringLiteral("Using saved Tally capture files."));
  // Null texts count as not given, so the stored company is used and replay mode lets the call
  // through.
  EXPECT_NO_THROW(runTask(service().ensureSelectedCompanyReady(QString(), QString())));
}

TEST_F(SyncPreflight, AGuidWithABlankNameTakesTheStoredSelectionWhole) {
  SetupSettings settings(standin.url());
  selectStored(bookGuid(), bookName());
  // Three spaces count as no name, and then the given GUID is dropped as well. Mixing the two
  // sources could pair one company's GUID with another company's name.
  const TallySyncPreflightStatus s = checkCompany(QStringLiteral("given-guid"), QStringLiteral("   "));
  EXPECT_EQ(s.code, Code::ok);
  EXPECT_EQ(s.companyGuid, bookGuid());
  EXPECT_EQ(s.companyName, bookName());
  // A stored row without the columns gives empty texts: no company.
  service().setSelectedCompanyReader([]() -> QCoro::Task<std::optional<QVariantMap>> { co_return QVariantMap{}; });
  // The given GUID alone does not help here: the stored row replaces it, and an empty row names no
  // company.
  EXPECT_EQ(checkCompany(QStringLiteral("given-guid")).code, Code::noSelectedCompany);
}

TEST_F(SyncPreflight, AFailureReadingTheSelectionReachesTheCaller) {
  SetupSettings settings(standin.url());
  service().setSelectedCompanyReader([]() -> QCoro::Task<std::optional<QVariantMap>> {
    throw VelmoraError(QStringLiteral("database locked"));
    // Never reached, but it makes the lambda a coroutine. The exception is then kept in the task
    // and comes out where the service awaits it, as a failing database read would.
    co_return std::nullopt;
  });
  // Unlike an exception from the probe, this one is not turned into Code::error.
  EXPECT_THROW(checkCompany(), VelmoraError);
}

TEST_F(SyncPreflight, ReachabilityNeverNamesACompany) {
  SetupSettings settings(standin.url());
  const TallySyncPreflightStatus ok = runTask(service().checkTallyReachable());
  EXPECT_EQ(ok.code, Code::ok);
  EXPECT_EQ(ok.message, QStringLiteral("Tally is ready for sync."));
  EXPECT_FALSE(ok.companyGuid || ok.companyName);
  EXPECT_TRUE(ok.loadedCompanies.isEmpty());
  EXPECT_NO_THROW(runTask(service().ensureTallyReachable()));

  standin.setFault(Fault::Silence);
  service().setProbeFactory([](const QString& url) {
    return std::make_unique<TallyCompanyPreflightService>(url, std::chrono::milliseconds(50));
  });
  const TallySyncPreflightStatus down = runTask(service().checkTallyReachable());
  EXPECT_EQ(down.code, Code::tallyNotOpen);
  EXPECT_FALSE(down.companyGuid || down.companyName);
  // Caught by hand because the exception's message and status are both checked; EXPECT_THROW would
  // look at the type alone.
  try {
    runTask(service().ensureTallyReachable());
    ADD_FAILURE() << "no exception";
  } catch (const TallySyncPreflightException& e) {
    EXPECT_EQ(e.userMessage(), QStringLiteral("Open Tally Prime and enable the XML port before starting sync."));
    EXPECT_EQ(e.status().code, Code::tallyNotOpen);
  }
}

TEST_F(SyncPreflight, AnExceptionFromTheProbeGivesErrorWithTheFixedSentence) {
  SetupSettings settings(standin.url());
  service().setProbeFactory([](const QString&) -> std::unique_ptr<TallyCompanyPreflightService> {
    return std::make_unique<ScriptedPreflight>(
        [](const QList<TargetCompany>&) -> PreflightResult { throw std::runtime_error("socket table full"); });
  });
  const TallySyncPreflightStatus s = checkCompany(bookGuid(), bookName());
  EXPECT_EQ(s.code, Code::error);
  EXPECT_EQ(s.title, QStringLiteral("Tally check failed"));
  EXPECT_EQ(s.message, QStringLiteral("Could not confirm Tally/company status before sync."));
  // Must stop the test when empty, as rethrowing a null exception_ptr is undefined.
  ASSERT_TRUE(s.error);
  EXPECT_THROW(std::rethrow_exception(s.error), std::runtime_error);
  EXPECT_EQ(s.companyName, bookName());
  // The throwing factory is still set, so this check fails the same way but with the sentence that
  // leaves out the company.
  const TallySyncPreflightStatus r = runTask(service().checkTallyReachable());
  EXPECT_EQ(r.code, Code::error);
  EXPECT_EQ(r.message, QStringLiteral("Could not confirm Tally status before sync."));
  EXPECT_TRUE(service().isBlocked());
}

TEST_F(SyncPreflight, WithoutArgumentsTheAppDatabasesSelectedCompanyIsChecked) {
  testing_support::TempHome home;
  MemoryPreferencesStore prefs;
  MemorySecureStore secrets;
  ScopedPreferences scopedPrefs(prefs);
  ScopedSecureStore scopedSecrets(secrets);
  // AppConfig takes up the address when it loads, so the value is stored first. SetupSettings is
  // not used because the test keeps writing to the preference store itself.
  prefs.setValue(AppConfig::kTallyUrlKey, standin.url());
  runTask(AppConfig::load());
  DatabaseHelper db(DatabaseHelper::Options{home.path(), QString()});
  // The service's own reader finds the database through this global pointer, which has to be
  // cleared before db goes out of scope.
  DatabaseHelper::setInstance(&db);
  EXPECT_EQ(checkCompany().code, Code::noSelectedCompany);  // nothing selected yet
  prefs.setValue(QStringLiteral("selected_account_id"), QStringLiteral("w1"));
  QList<Json> rows;
  // The two spaces after the name are there so that the trimmed name expected below proves
  // something.
  rows << Json{{"company_guid", json::toStd(bookGuid())}, {"company_name", json::toStd(bookName() + "  ")}};
  runTask(db.mergeCompaniesFromCloud(rows));
  prefs.setValue(QStringLiteral("selected_company_guid"), bookGuid());
  const TallySyncPreflightStatus s = checkCompany();
  EXPECT_EQ(s.code, Code::ok);
  EXPECT_EQ(s.companyGuid, bookGuid());
  EXPECT_EQ(s.companyName, bookName());  // trimmed
  // A stored selection without its row: no company.
  prefs.setValue(QStringLiteral("selected_company_guid"), QStringLiteral("gone"));
  EXPECT_EQ(checkCompany().code, Code::noSelectedCompany);
  runTask(db.close());
  DatabaseHelper::setInstance(nullptr);
  prefs.remove(AppConfig::kTallyUrlKey);
  runTask(AppConfig::load());
}

}  // namespace sync_preflight_test
