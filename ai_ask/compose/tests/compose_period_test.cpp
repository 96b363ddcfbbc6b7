/*
 * Checks how a period in the question, one remembered from the chat or the dates on screen become
 * a single window, and how that window is then compared and labelled. Most window cases flatten
 * their result to one line holding the dates, source and label, or the error, so a single
 * comparison covers all of them. Today is passed in through the context, which fixes the current
 * financial year and the day at which a running quarter is cut off. Comparison windows start from
 * a window that is already resolved, while the label checks work directly on dates.
 */
#include "ai_ask/compose/compose_period.h"
#include "ai_ask/compose/tests/compose_test_support.h"

#include <gtest/gtest.h>

namespace compose_period_test {

using namespace compose;
using compose_test::j;

// Today decides what "this" year means: 20250215 lies in FY 2024-25, while 20260615 lies in FY
// 2026-27, since the year starts in April.
SqlLabCtx at(const char* today) { return SqlLabCtx::forRef(QStringLiteral("g"), QStringLiteral("Co"), QLatin1String(today)); }

// The error is tested first because the window is dereferenced without a check; a result without
// an error must therefore hold a window.
QString shown(const ComposeWindowResult& r) {
  if (r.error) return QStringLiteral("error: ") + *r.error;
  QString s = r.window->toString();
  if ((*r.window)->label) s += QStringLiteral(" ") + *(*r.window)->label;
  return s;
}

TEST(ComposeWindows, StepWindowFromSentenceChatOrScreen) {
  const SqlLabCtx ctx = at("20250215");
  const QString sf = QStringLiteral("20250101"), st = QStringLiteral("20250131");
  EXPECT_EQ(shown(resolveComposeWindow(ctx, std::nullopt, std::nullopt, sf, st)),
            QStringLiteral("20250101..20250131 (window)"));
  // The first pair is the remembered period, the second the screen dates it was remembered under.
  // The memory counts while both screen dates still match, so the checks below change first the
  // end and then the start.
  const ComposePeriodMemory memory{QStringLiteral("20241001"), QStringLiteral("20241231"), sf, st};
  EXPECT_EQ(shown(resolveComposeWindow(ctx, memory, std::nullopt, sf, st)), QStringLiteral("20241001..20241231 (chat)"));
  // The screen's window moved on: the memory no longer holds.
  EXPECT_EQ(shown(resolveComposeWindow(ctx, memory, std::nullopt, sf, QStringLiteral("20250215"))),
            QStringLiteral("20250101..20250215 (window)"));
  EXPECT_EQ(shown(resolveComposeWindow(ctx, memory, std::nullopt, QStringLiteral("20241201"), st)),
            QStringLiteral("20241201..20250131 (window)"));
  // A period of the question wins over both.
  EXPECT_EQ(shown(resolveComposeWindow(ctx, memory, j("{'kind':'last_month'}"), sf, st)),
            QStringLiteral("20250101..20250131 (sentence)"));
  // Quarter 3 without a year means October to December 2024, the very dates in the memory. The
  // source in brackets is what shows that the question won.
  EXPECT_EQ(shown(resolveComposeWindow(ctx, memory, j("{'kind':'fy_quarter','quarter':3}"), sf, st)),
            QStringLiteral("20241001..20241231 (sentence)"));
  // The period layer's own refusals pass unchanged.
  EXPECT_EQ(shown(resolveComposeWindow(ctx, std::nullopt, j("{'kind':'custom','from':'20250201','to':'20250101'}"), sf, st)),
            QStringLiteral("error: custom from is after to"));
}

TEST(ComposeWindows, FyQuarter) {
  struct Case {
    const char* today;
    const char* period;
    const char* expected;
  };
  // Q4 of 2024-25 runs January to March 2025: on 15-02-2025 it stops at today, on 15-04-2025 it is
  // complete, on 15-12-2024 it is refused. A missing or null year means this one, and spaces, case
  // and a trailing newline are ignored. The two-digit part must be the next year, so 2099-00
  // passes and 2024-26 does not. Year digits must be ASCII, and the quarter an integer, which
  // rules out 2.0 and '2'.
  const Case cases[] = {
      {"20250215", "{'kind':'fy_quarter','quarter':4,'fy':'2024-25'}", "20250101..20250215 (sentence)"},
      {"20250415", "{'kind':'fy_quarter','quarter':4,'fy':'2024-25'}", "20250101..20250331 (sentence)"},
      {"20241215", "{'kind':'fy_quarter','quarter':4,'fy':'2024-25'}", "error: Q4 of FY 2024-25 has not started yet"},
      {"20260615", "{'kind':'fy_quarter','quarter':3,'fy':'this'}", "error: Q3 of FY 2026-27 has not started yet"},
      {"20250215", "{'kind':'fy_quarter','quarter':1,'fy':' LAST '}", "20230401..20230630 (sentence)"},
      {"20250215", "{'kind':'fy_quarter','quarter':2}", "20240701..20240930 (sentence)"},
      {"20250215", "{'kind':'fy_quarter','quarter':2,'fy':null}", "20240701..20240930 (sentence)"},
      {"21000515", "{'kind':'fy_quarter','quarter':1,'fy':'2099-00'}", "20990401..20990630 (sentence)"},
      {"20250215", "{'kind':'fy_quarter','quarter':1,'fy':'2024-26'}", "error: fy_quarter needs \"fy\" as this, last or yyyy-yy"},
      {"20250215", "{'kind':'fy_quarter','quarter':1,'fy':2024}", "error: fy_quarter needs \"fy\" as this, last or yyyy-yy"},
      {"20250215", "{'kind':'fy_quarter','quarter':1,'fy':'2024-25\\n'}", "20240401..20240630 (sentence)"},
      {"20250215", "{'kind':'fy_quarter','quarter':1,'fy':'x2024-25'}", "error: fy_quarter needs \"fy\" as this, last or yyyy-yy"},
      {"20250215", "{'kind':'fy_quarter','quarter':1,'fy':'\\u0968\\u0966\\u0968\\u0968-23'}",
       "error: fy_quarter needs \"fy\" as this, last or yyyy-yy"},
      {"20250215", "{'kind':'fy_quarter','quarter':2.0}", "error: fy_quarter needs \"quarter\" 1 to 4"},
      {"20250215", "{'kind':'fy_quarter','quarter':'2'}", "error: fy_quarter needs \"quarter\" 1 to 4"},
      {"20250215", "{'kind':'fy_quarter','quarter':0}", "error: fy_quarter needs \"quarter\" 1 to 4"},
      {"20250215", "{'kind':'fy_quarter','quarter':5}", "error: fy_quarter needs \"quarter\" 1 to 4"},
      {"20250215", "{'kind':'fy_quarter'}", "error: fy_quarter needs \"quarter\" 1 to 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    EXPECT_EQ(shown(resolveFyQuarter(j(c.period), at(c.today))).toStdString(), c.expected);
  }
  SqlLabCtx unknown = at("20250215");
  // Every quarter is counted from the start of the financial year, so a start that is not a
  // yyyymmdd date must end in an error, even when the question names no year.
  unknown.fyStartYmd = QStringLiteral("FY24");
  EXPECT_EQ(shown(resolveFyQuarter(j("{'kind':'fy_quarter','quarter':1}"), unknown)),
            QStringLiteral("error: the financial year is unknown"));
}

TEST(ComposeWindows, Comparisons) {
  struct Case {
    const char* compare;
    const char* from;
    const char* to;
    const char* expected;
  };
  // A whole month, quarter or financial year steps back by calendar: April's 30 days give March's
  // 31. Other ranges step back by day count, even two whole months: April and May 2024 are 61
  // days, and 61 days ending 31-03-2024 start on 31-01-2024. Reversed or malformed dates are
  // refused, as are a day that does not exist and a year before year 1.
  const Case cases[] = {
      {"same_period_last_year", "20240229", "20240331", "20230228..20230331 (comparison) the same dates last year"},
      {"previous_equal_period", "20240401", "20240430", "20240301..20240331 (comparison) March 2024"},
      {"previous_equal_period", "20240401", "20250331", "20230401..20240331 (comparison) FY 2023-24"},
      {"previous_equal_period", "20240701", "20240930", "20240401..20240630 (comparison) Q1 2024-25"},
      {"previous_equal_period", "20250101", "20250331", "20241001..20241231 (comparison) Q3 2024-25"},
      {"previous_equal_period", "20240401", "20240531", "20240131..20240331 (comparison) the previous 61 days"},
      {"previous_equal_period", "20240405", "20240419", "20240321..20240404 (comparison) the previous 15 days"},
      {"previous_equal_period", "20240405", "20240405", "20240404..20240404 (comparison) the previous 1 day"},
      {"previous_equal_period", "20240201", "20240229", "20240101..20240131 (comparison) January 2024"},
      {"previous_equal_period", "20240430", "20240401", "error: there is no earlier period to compare with"},
      {"previous_equal_period", "2024-04-01", "20240430", "error: there is no earlier period to compare with"},
      {"same_period_last_year", "00010101", "00010131", "error: the same dates last year could not be worked out"},
      {"same_period_last_year", "20240230", "20240331", "error: the same dates last year could not be worked out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    // The window is built from the raw dates even when they are reversed or malformed, so the
    // refusal has to come from resolveComparisonWindow.
    const ComposeWindow main(QLatin1String(c.from), QLatin1String(c.to), ComposePeriodSource::sentence);
    EXPECT_EQ(shown(resolveComparisonWindow(QLatin1String(c.compare), main)).toStdString(), c.expected);
  }
}

TEST(ComposeWindows, SameDatesLastYearAndMonthHelpers) {
  // 29 February has no match in 2023 and falls back to the 28th. The reverse does not hold:
  // 28-02-2025 stays the 28th in 2024 and is not moved to the month's end.
  EXPECT_EQ(sameDatesLastYear(QStringLiteral("20240229")), QStringLiteral("20230228"));
  EXPECT_EQ(sameDatesLastYear(QStringLiteral("20250228")), QStringLiteral("20240228"));
  // The year keeps four digits, since 999 without its zero would no longer be yyyymmdd.
  EXPECT_EQ(sameDatesLastYear(QStringLiteral("10000105")), QStringLiteral("09990105"));
  EXPECT_FALSE(sameDatesLastYear(QStringLiteral("2024022")).has_value());
  EXPECT_TRUE(composeIsWholeMonths(QStringLiteral("20240201"), QStringLiteral("20240229")));
  // 2024 is a leap year, so the 28th leaves February one day short.
  EXPECT_FALSE(composeIsWholeMonths(QStringLiteral("20240201"), QStringLiteral("20240228")));
  EXPECT_FALSE(composeIsWholeMonths(QStringLiteral("20240202"), QStringLiteral("20240229")));
  EXPECT_EQ(composeMonthCount(QStringLiteral("20240401"), QStringLiteral("20250331")), 12);
  // Months are counted by calendar month touched, both ends included, so 15 days inside April
  // count as 1.
  EXPECT_EQ(composeMonthCount(QStringLiteral("20240405"), QStringLiteral("20240419")), 1);
}

TEST(ComposeWindows, Labels) {
  // Whole months drop the day numbers; other ranges show them without a leading zero, as in "5 Apr
  // 24".
  EXPECT_EQ(composeFriendlyRange(QStringLiteral("20240401"), QStringLiteral("20240430")), QStringLiteral("Apr 24"));
  EXPECT_EQ(composeFriendlyRange(QStringLiteral("20240401"), QStringLiteral("20250331")),
            QStringLiteral("Apr 24 \u2013 Mar 25"));
  EXPECT_EQ(composeFriendlyRange(QStringLiteral("20240405"), QStringLiteral("20240405")), QStringLiteral("5 Apr 24"));
  EXPECT_EQ(composeFriendlyRange(QStringLiteral("20240405"), QStringLiteral("20240420")),
            QStringLiteral("5 Apr 24 \u2013 20 Apr 24"));
  EXPECT_EQ(composeFriendlyRange(QStringLiteral("20050301"), QStringLiteral("20050331")), QStringLiteral("Mar 05"));
  // One unreadable end switches to the plain form, where the bad date stays as given and the good
  // one is still reformatted.
  EXPECT_EQ(composeFriendlyRange(QStringLiteral("2024-04-01"), QStringLiteral("20240430")),
            QStringLiteral("2024-04-01 to 30-04-2024"));
  EXPECT_EQ(composeRangeLabel(QStringLiteral("20240405"), QStringLiteral("20240405")), QStringLiteral("05-04-2024"));
  EXPECT_EQ(composeRangeLabel(QStringLiteral("20240405"), QStringLiteral("20240420")),
            QStringLiteral("05-04-2024 to 20-04-2024"));
  const ComposeWindow fy(QStringLiteral("20240401"), QStringLiteral("20250331"), ComposePeriodSource::window);
  // With true the label names just the closing day, as a balance has no start; with false it gives
  // the whole range.
  EXPECT_EQ(composeSeriesLabel(fy, true), QStringLiteral("as on 31-03-2025"));
  EXPECT_EQ(composeSeriesLabel(fy, false), QStringLiteral("01-04-2024 to 31-03-2025"));
}

}  // namespace compose_period_test
