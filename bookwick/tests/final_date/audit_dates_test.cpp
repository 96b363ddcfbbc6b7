// The year-to-date and custom ranges with their texts on the clock's day, and what the audit pickers open
// the shared pickers with and hand back.
#include "core/clock.h"
#include "kits/final_shared/audit_dates.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace audit_dates_test {

using testing_support::run;

// Builds the time in the machine's own zone, so expected values follow the zone the tests run in.
QDateTime localAt(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0), Qt::LocalTime); }

// Puts the fake clock in place for each test. The destructor's body runs before members are
// destroyed, so the shared instance is cleared while the clock still exists.
class ClockDay : public ::testing::Test {
 protected:
  ClockDay() { Clock::setInstance(&clock); }
  ~ClockDay() override { Clock::setInstance(nullptr); }
  FakeClock clock;
};

// The financial year starts on 1 April, so January to March belong to the year begun the April
// before: 15 March 2026 starts at 1 April 2025. At midnight on 1 April 2026 the new year has
// begun, and start and end are the same moment.
TEST_F(ClockDay, YearToDateStartsOnTheFinancialYearsFirstDay) {
  struct Case {
    QDateTime now;
    QDateTime start;
  } cases[] = {{localAt(2026, 3, 15, 12), localAt(2025, 4, 1)},
               {localAt(2026, 4, 1, 0), localAt(2026, 4, 1)},
               {localAt(2026, 1, 1, 9), localAt(2025, 4, 1)},
               {localAt(2025, 12, 31, 23), localAt(2025, 4, 1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now.toString(Qt::ISODate).toStdString());
    // The clock is given UTC but the year must be worked out from the local day. In a zone ahead
    // of UTC, local midnight on 1 April is still 31 March in UTC, and using that day would start
    // the range a year early.
    clock.setNow(c.now.toUTC());
    const DateRangeFilter f = DateRangeFilter::ytd();
    EXPECT_EQ(f.type(), DateRangeType::ytd);
    EXPECT_EQ(f.start(), c.start);
    // The range ends at the clock's moment, not at the end of the day.
    EXPECT_EQ(f.end(), c.now);
    EXPECT_EQ(f.displayText(), QStringLiteral("Year to Date"));
  }
  EXPECT_EQ(dateRangeTypeText(DateRangeType::ytd), QStringLiteral("DateRangeType.ytd"));
  EXPECT_EQ(dateRangeTypeText(DateRangeType::custom), QStringLiteral("DateRangeType.custom"));
}

TEST(AuditDates, CustomRangeTextAndAsOnLabel) {
  const DateRangeFilter f = DateRangeFilter::custom(localAt(2026, 1, 5, 10), localAt(2026, 2, 9, 18));
  EXPECT_EQ(f.type(), DateRangeType::custom);
  EXPECT_EQ(f.start(), localAt(2026, 1, 5, 10));  // exactly as given
  // Day and month are written without leading zeros, and the hours, though kept in start and end,
  // are not shown.
  EXPECT_EQ(f.displayText(), QStringLiteral("5/1/2026 - 9/2/2026"));
  EXPECT_EQ(DateRangeFilter::custom(localAt(2025, 4, 1), localAt(2026, 3, 31)).displayText(),
            QStringLiteral("1/4/2025 - 31/3/2026"));
  EXPECT_EQ(auditAsOnLabel(QStringLiteral("2026-03-31")), QStringLiteral("As on 31 March 2026 · Change"));
  EXPECT_EQ(auditAsOnLabel(QStringLiteral("20260331")), QStringLiteral("As on 31 March 2026 · Change"));
}

TEST(AuditDates, AsOnPickerOpensWithoutDashesBetweenItsBounds) {
  struct Opened {
    QString date;
    FinalAsOnOptions options;
  };
  // The opener below refers to these two, so they are declared before it. Changing the answer
  // later in the test changes what the same opener gives back.
  std::vector<Opened> opened;
  std::optional<QString> answer = QStringLiteral("20260115");
  // Notes what it was asked to open and answers at once, with no dialog shown, which is why the
  // host can be null.
  struct NotingAsOnOpener final : AuditAsOnOpener {
    NotingAsOnOpener(std::vector<Opened>& opened, const std::optional<QString>& answer) : opened(opened), answer(answer) {}
    QCoro::Task<std::optional<QString>> open(DialogHost*, QString date, FinalAsOnOptions options) override {
      opened.push_back({date, options});
      co_return answer;
    }
    std::vector<Opened>& opened;
    const std::optional<QString>& answer;
  };
  const auto open = std::make_shared<NotingAsOnOpener>(opened, answer);
  FinalDateApi api;
  // Both the chosen day and the earliest day go in with dashes and must reach the opener without
  // them.
  EXPECT_EQ(run(chooseAuditAsOnDate(nullptr, QStringLiteral("2026-03-31"), &api, QStringLiteral("2025-04-01"), open)),
            std::optional<QString>(QStringLiteral("20260115")));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].date, QStringLiteral("20260331"));
  EXPECT_EQ(opened[0].options.earliestYmd, std::optional<QString>(QStringLiteral("20250401")));
  // The caller names no latest day; chooseAuditAsOnDate supplies this one itself.
  EXPECT_EQ(opened[0].options.latestYmd, std::optional<QString>(QStringLiteral("21000101")));
  EXPECT_EQ(opened[0].options.api, &api);
  // No earliest day: no bound; dismissed: none.
  answer.reset();
  EXPECT_EQ(run(chooseAuditAsOnDate(nullptr, QStringLiteral("20260331"), nullptr, std::nullopt, open)), std::nullopt);
  EXPECT_EQ(opened[1].options.earliestYmd, std::nullopt);
  // The program's picker refuses a day it cannot read before opening anything.
  try {
    // No opener is passed, so the default one is used. The failure line after it is reached only
    // if nothing is thrown.
    run(chooseAuditAsOnDate(nullptr, QStringLiteral("2026-13-45")));
    ADD_FAILURE() << "an unreadable day opened the picker";
  } catch (const VelmoraError& e) {
    EXPECT_EQ(e.userMessage(), QStringLiteral("Choose a valid as on date."));
  }
}

TEST(AuditDates, RangePickerOpensOnTheCustomPeriodAndGivesMidnights) {
  std::vector<FinalDatePickerInputs> opened;
  std::optional<FinalDateSelection> answer = FinalDateSelection::fromDateTimes(QDate(2025, 6, 1), QDate(2025, 6, 30));
  struct NotingRangeOpener final : FinalDatePickerOpener {
    NotingRangeOpener(std::vector<FinalDatePickerInputs>& opened, const std::optional<FinalDateSelection>& answer)
        : opened(opened), answer(answer) {}
    QCoro::Task<std::optional<FinalDateSelection>> open(DialogHost*, FinalDatePickerInputs in) override {
      opened.push_back(in);
      co_return answer;
    }
    std::vector<FinalDatePickerInputs>& opened;
    const std::optional<FinalDateSelection>& answer;
  };
  const auto open = std::make_shared<NotingRangeOpener>(opened, answer);
  // The hours 15 and 23 are there to be dropped: the picker must open on the bare days 1 April
  // 2025 and 31 March 2026.
  const auto range = run(showAuditDateRangeDialog(nullptr, localAt(2025, 4, 1, 15), localAt(2026, 3, 31, 23), open));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].initial, FinalDateSelection::fromDateTimes(QDate(2025, 4, 1), QDate(2026, 3, 31)));
  // The range picker is opened with no api, no bounds and not as an as-on picker.
  EXPECT_EQ(opened[0].api, nullptr);
  EXPECT_FALSE(opened[0].earliestYmd);
  EXPECT_FALSE(opened[0].latestYmd);
  EXPECT_FALSE(opened[0].asOn);
  ASSERT_TRUE(range);
  EXPECT_EQ(range->first, localAt(2025, 6, 1));
  // The end is the start of 30 June, not its close, so a plain comparison against it leaves out
  // the rest of that day.
  EXPECT_EQ(range->second, localAt(2025, 6, 30));
  answer.reset();
  // A dismissed picker gives no range, rather than the period it opened on.
  EXPECT_FALSE(run(showAuditDateRangeDialog(nullptr, localAt(2025, 4, 1), localAt(2026, 3, 31), open)));
}

}  // namespace audit_dates_test
