// App-wide state: the default financial-year range and its changes, the selected company and how it
// follows the stored GUID, and filling the state from the app database.
#include "core/clock.h"
#include "core/log.h"
#include "core/value_notifier.h"
#include "database/database_helper.h"
#include "models/demo_catalogue.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "app_state/app_date_range.h"
#include "app_state/app_state.h"
#include "tests/app_state/local_companies_test.h"
#include "tests/support/test_support.h"
#include "utils/secure_storage.h"

#include <QFile>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace app_state_test {

using testing_support::run;

// Exercises AppDateRange and AppState, whose state is static and outlives each test, so the tests
// first bring it to a known start through restore(), by clearing the selection, or by filling in
// stale values. Changes are judged by the value and by how many signals a notifier sends. The date
// tests take today from a fake clock set to noon UTC, which falls on the same calendar date in
// zones from twelve hours behind to almost twelve ahead. The last group puts rows in the app
// database and keys in the preferences, then runs initializeAppStateForSelectedAccount() and looks
// at the list and the selection.
QDateTime noonUtc(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0), Qt::UTC); }

// Equal arguments give equal companies, which the selection test needs in order to repeat a value;
// the sync time can be varied alone.
AppCompany company(const QString& guid, std::optional<QString> synced = std::nullopt) {
  AppCompany c;
  c.companyGuid = guid;
  c.companyName = guid.toUpper();
  c.lastSyncedAt = std::move(synced);
  return c;
}

// Counts a notifier's change signals.
template <typename N>
int countChanges(N& notifier, const std::function<void()>& action) {
  // Signals are delivered directly on this thread, so the count is complete when the action
  // returns, without turning the event loop.
  int n = 0;
  auto c = QObject::connect(&notifier, &N::changed, [&] { ++n; });
  action();
  // The slot refers to the local counter, so it must be gone before the function returns.
  QObject::disconnect(c);
  return n;
}

class AppDateRangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before restore(), which works out the default range from today's date and drops a
    // range chosen in an earlier test.
    clock.setNow(noonUtc(2025, 3, 31));
    run(AppDateRange::restore());
  }
  FakeClock clock;
  ScopedClock scopedClock{clock};
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
};

TEST_F(AppDateRangeTest, DefaultRangeIsTheFinancialYearToDate) {
  struct Row {
    QDate today;
    QDate start;
  };
  // The year starts on 1 April. 31 March 2025 still belongs to the year begun on 2024-04-01, while
  // the next day gives a range of a single day.
  const Row rows[] = {{QDate(2025, 3, 31), QDate(2024, 4, 1)},
                      {QDate(2025, 4, 1), QDate(2025, 4, 1)},
                      {QDate(2025, 1, 1), QDate(2024, 4, 1)},
                      {QDate(2024, 12, 31), QDate(2024, 4, 1)},
                      {QDate(2024, 2, 29), QDate(2023, 4, 1)}};
  for (const Row& r : rows) {
    clock.setNow(QDateTime(r.today, QTime(12, 0), Qt::UTC));
    EXPECT_EQ(AppDateRange::defaultRange(), (DateRange{r.start, r.today})) << r.today.toString().toStdString();
  }
  clock.setNow(noonUtc(2025, 3, 31));
  EXPECT_EQ(AppDateRange::value(), (DateRange{QDate(2024, 4, 1), QDate(2025, 3, 31)}));
}

TEST_F(AppDateRangeTest, ChosenRangeStaysUntilRestore) {
  const int swapped =
      countChanges(AppDateRange::notifier(), [] { AppDateRange::set(QDate(2025, 5, 10), QDate(2025, 5, 1)); });
  // The ends are given in reverse, 10 May to 1 May. They are put in order before the value is set,
  // so listeners hear of one change and never see a reversed range.
  EXPECT_EQ(swapped, 1);
  EXPECT_EQ(AppDateRange::value(), (DateRange{QDate(2025, 5, 1), QDate(2025, 5, 10)}));
  EXPECT_TRUE(AppDateRange::isUserChosen());
  clock.setNow(noonUtc(2025, 6, 1));
  // Today is now 1 June, but a chosen range does not follow the calendar.
  EXPECT_EQ(countChanges(AppDateRange::notifier(), [] { AppDateRange::refreshIfDefault(); }), 0);
  EXPECT_EQ(AppDateRange::value().end, QDate(2025, 5, 10));

  // A range stored under these keys is not taken up: restore() goes back to the default and
  // removes both keys.
  prefs.setValue(QStringLiteral("app_date_range_from_ymd"), QStringLiteral("20240401"));
  prefs.setValue(QStringLiteral("app_date_range_to_ymd"), QStringLiteral("20240430"));
  run(AppDateRange::restore());
  EXPECT_FALSE(AppDateRange::isUserChosen());
  EXPECT_EQ(AppDateRange::value(), (DateRange{QDate(2025, 4, 1), QDate(2025, 6, 1)}));
  EXPECT_TRUE(prefs.keys().isEmpty());

  // Same range again: no notification, yet it counts as chosen.
  const DateRange current = AppDateRange::value();
  EXPECT_EQ(countChanges(AppDateRange::notifier(), [&] { AppDateRange::setRange(current); }), 0);
  EXPECT_TRUE(AppDateRange::isUserChosen());

  // The calendar moves an unchosen range.
  run(AppDateRange::restore());
  clock.setNow(noonUtc(2025, 6, 2));
  // The default now ends a day later, and that counts as one change.
  EXPECT_EQ(countChanges(AppDateRange::notifier(), [] { AppDateRange::refreshIfDefault(); }), 1);
  EXPECT_EQ(AppDateRange::value().end, QDate(2025, 6, 2));
}

TEST(AppStateTest, SelectionNotifiesOnlyOnARealChange) {
  // Clears whatever an earlier test selected, so the first step really repeats the current value.
  AppState::setSelectedCompany(std::nullopt);
  struct Step {
    std::optional<AppCompany> next;
    int notifications;
  };
  // Each step is compared with the one before it, so the order matters. A new sync time on the
  // same company, t1 to t2, is a real change and notifies.
  const Step steps[] = {
      {std::nullopt, 0},
      {company(QStringLiteral("a"), QStringLiteral("t1")), 1},
      {company(QStringLiteral("a"), QStringLiteral("t1")), 0},
      {company(QStringLiteral("a"), QStringLiteral("t2")), 1},
      {company(QStringLiteral("b"), QStringLiteral("t2")), 1},
      {std::nullopt, 1},
  };
  for (const Step& s : steps)
    EXPECT_EQ(countChanges(AppState::selectedCompanyNotifier(), [&] { AppState::setSelectedCompany(s.next); }),
              s.notifications);
  // The list behaves differently from the selection: setting the same companies again still
  // notifies.
  EXPECT_EQ(countChanges(AppState::companiesNotifier(), [] { AppState::setCompanies(AppState::companies()); }), 1);
}

class AppStateInitTest : public LocalCompaniesTest {
 protected:
  // Keeps the order of the list, so a comparison also checks the sorting.
  QStringList listed() const {
    QStringList out;
    for (const AppCompany& c : AppState::companies()) out << c.companyGuid;
    return out;
  }
};

TEST_F(AppStateInitTest, StoredGuidMissingSelectsTheFirstRealCompanyAndStoresIt) {
  // The sample company is listed first, so picking the first entry and picking the first real one
  // give different results.
  row(kSampleCompanyGuids()[0], "w1");
  row("real-a", "w1");
  row("real-b", "w1");
  // Belongs to another workspace, so it is in the database but must not be listed.
  row("other", "w2");
  prefs.setValue(QStringLiteral("selected_account_id"), QStringLiteral("w1"));
  prefs.setValue(QStringLiteral("selected_company_guid"), QStringLiteral("not-listed"));
  run(initializeAppStateForSelectedAccount());
  EXPECT_EQ(listed(), (QStringList{kSampleCompanyGuids()[0], QStringLiteral("real-a"), QStringLiteral("real-b")}));
  ASSERT_TRUE(AppState::selectedCompany());
  EXPECT_EQ(AppState::selectedCompany()->companyGuid, QStringLiteral("real-a"));
  // The replacement is stored too, in place of the GUID that was not found.
  EXPECT_EQ(prefs.text(QStringLiteral("selected_company_guid")), QStringLiteral("real-a"));

  // AppState follows the stored GUID from any screen; one that is not listed changes nothing.
  run(SecureStorage::saveCompanyGuid(QStringLiteral("real-b")));
  EXPECT_EQ(AppState::selectedCompany()->companyGuid, QStringLiteral("real-b"));
  // This row exists under w2. The selection is looked up in the loaded list and not in the
  // database, so it stays on real-b.
  run(SecureStorage::saveCompanyGuid(QStringLiteral("other")));
  EXPECT_EQ(AppState::selectedCompany()->companyGuid, QStringLiteral("real-b"));
}

TEST_F(AppStateInitTest, NoWorkspaceListsEveryRow) {
  row("a", "w1");
  // A row without any workspace, listed here because no account is selected and nothing is
  // filtered.
  row("b", nullptr);
  row("c", "w2");
  prefs.setValue(QStringLiteral("selected_company_guid"), QStringLiteral("c"));
  run(initializeAppStateForSelectedAccount());
  EXPECT_EQ(listed().size(), 3);
  EXPECT_EQ(AppState::selectedCompany()->companyGuid, QStringLiteral("c"));
}

TEST_F(AppStateInitTest, UnreadableDatabaseGivesAnEmptyState) {
  // Stale values are set first, so an empty result can only come from the failed initialisation
  // clearing them.
  AppState::setCompanies({company(QStringLiteral("stale"))});
  AppState::setSelectedCompany(company(QStringLiteral("stale")));
  {
    QFile f(helper.databaseFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 2,048 letters are not a database. The inner block closes the file, so they are on disk
    // before it is opened for reading.
    f.write(QByteArray(2048, 'x'));
  }
  vlog::Capture capture;
  run(initializeAppStateForSelectedAccount());
  EXPECT_TRUE(AppState::companies().isEmpty());
  EXPECT_FALSE(AppState::selectedCompany());
  // The failure is reported once and does not reach the caller.
  ASSERT_EQ(capture.lines().size(), 1);
  EXPECT_TRUE(capture.lines()[0].startsWith(QStringLiteral("Failed to init AppState: ")))
      << capture.lines()[0].toStdString();
}

}  // namespace app_state_test
