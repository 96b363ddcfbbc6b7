// Deck periods, typed dates, comparison windows, the assistant's periods and the date utilities.
#include "core/clock.h"
#include "kits/final_shared/final_compare_control.h"
#include "kits/report/onb_period.h"
#include "period/ask_engine.h"
#include "period/ask_period.h"
#include "period/catalog.h"
#include "period/compare_period.h"
#include "period/date_utils.h"

#include "kits/report/onb_fmt.h"
#include "sql_lab/fmt.h"
#include "tests/support/qt_print.h"
#include "utils/amount_formatter.h"
#include "utils/period_label.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace periods_test {

// Checks how periods, comparison windows and typed dates are worked out, with the reference day
// passed in or the clock fixed so that results do not depend on when the tests run. Most tests
// walk a table of inputs and expected yyyyMMdd texts, and print the row's input on failure.
// Financial years run from 1 April to 31 March throughout. Several functions compute a previous
// period by different rules, so an expected value from one table cannot be carried over to
// another. The last test gathers outputs that must stay as they are even where they look odd.
QDate d(int y, int m, int day) { return QDate(y, m, day); }
// Latin-1 turns each byte into one character, so texts with the rupee sign go through fromUtf8
// instead.
QString s(const char* t) { return QString::fromLatin1(t); }

TEST(OnbPeriod, BuildOnFixedDays) {
  using K = OnbPeriodKind;
  using B = OnbBucket;
  // The c fields hold the expected comparison window and its label.
  struct Row {
    QDate today;
    K kind;
    const char *from, *to, *cFrom, *cTo, *cLabel;
    B bucket;
  };
  // The "last N months" kinds cover whole calendar months and stop before the current one: on 15
  // April 2024, three months means 1 January to 31 March. This FY ends on the day itself. October
  // to December 2023 has 92 days and still uses weeks, although bucketForRange switches to months
  // at 92, so the last-3-months bucket does not follow that limit.
  const Row rows[] = {
      {d(2024, 4, 15), K::thisFy, "20240401", "20240415", "20230401", "20230415", "FY 2023-24", B::day},
      {d(2024, 4, 15), K::lastFy, "20230401", "20240331", "20220401", "20230331", "FY 2022-23", B::month},
      {d(2024, 4, 15), K::last3Months, "20240101", "20240331", "20230101", "20230331", "the same 3 months last year",
       B::week},
      {d(2024, 4, 15), K::last6Months, "20231001", "20240331", "20221001", "20230331", "the same 6 months last year",
       B::month},
      {d(2024, 4, 15), K::last12Months, "20230401", "20240331", "20220401", "20230331",
       "the same 12 months last year", B::month},
      {d(2024, 5, 1), K::thisFy, "20240401", "20240501", "20230401", "20230501", "FY 2023-24", B::week},
      {d(2024, 1, 10), K::thisFy, "20230401", "20240110", "20220401", "20230110", "FY 2022-23", B::month},
      {d(2024, 1, 10), K::last3Months, "20231001", "20231231", "20221001", "20221231", "the same 3 months last year",
       B::week},
      // Counted in days, not by date: the leap day of 2024 pushes the end to 16 March.
      {d(2024, 3, 15), K::thisFy, "20230401", "20240315", "20220401", "20230316", "FY 2022-23", B::month},
      {d(2024, 3, 15), K::last3Months, "20231201", "20240229", "20221201", "20230228", "the same 3 months last year",
       B::week},
      {d(2025, 3, 31), K::thisFy, "20240401", "20250331", "20230401", "20240330", "FY 2023-24", B::month},
  };
  for (const Row& r : rows) {
    const OnbPeriod p = OnbPeriod::build(r.kind, r.today);
    // Several rows share a day or a kind, so both are needed to tell which row failed.
    const std::string at = r.today.toString(Qt::ISODate).toStdString() + " " + toString(r.kind).toStdString();
    EXPECT_EQ(p.kind, r.kind) << at;
    EXPECT_EQ(p.from, s(r.from)) << at;
    EXPECT_EQ(p.to, s(r.to)) << at;
    EXPECT_EQ(p.compareFrom, s(r.cFrom)) << at;
    EXPECT_EQ(p.compareTo, s(r.cTo)) << at;
    EXPECT_EQ(p.compareLabel, s(r.cLabel)) << at;
    EXPECT_EQ(p.bucket, r.bucket) << at;
  }
  EXPECT_EQ(OnbPeriod::build(K::thisFy, d(2024, 4, 15)).label, s("This FY"));
  EXPECT_EQ(OnbPeriod::build(K::last6Months, d(2024, 4, 15)).label, s("Last 6 months"));
  // A custom period has no dates to build from, so build falls back to this FY. The whole objects
  // are equal, which means the kind becomes thisFy too.
  EXPECT_EQ(OnbPeriod::build(K::custom, d(2024, 3, 15)), OnbPeriod::build(K::thisFy, d(2024, 3, 15)));
  // On 1 April the year is one day old: both windows shrink to a single day and neither is empty
  // or reversed.
  const OnbPeriod firstDay = OnbPeriod::build(K::thisFy, d(2024, 4, 1));
  EXPECT_EQ(firstDay.from, s("20240401"));
  EXPECT_EQ(firstDay.to, s("20240401"));
  EXPECT_EQ(firstDay.compareFrom, s("20230401"));
  EXPECT_EQ(firstDay.compareTo, s("20230401"));
  EXPECT_EQ(firstDay.bucket, B::day);
  EXPECT_EQ(firstDay.windowLine(), s("01-Apr-2024 to 01-Apr-2024"));
}

TEST(OnbPeriod, KindsBucketsAndCustomRanges) {
  // Early in the financial year there is little to show, so each day of April defaults to the last
  // 12 months. From 1 May, and up to 31 March, the default is this FY.
  for (int day = 1; day <= 30; ++day) EXPECT_EQ(OnbPeriod::defaultKind(d(2025, 4, day)), OnbPeriodKind::last12Months);
  EXPECT_EQ(OnbPeriod::defaultKind(d(2025, 5, 1)), OnbPeriodKind::thisFy);
  EXPECT_EQ(OnbPeriod::defaultKind(d(2025, 3, 31)), OnbPeriodKind::thisFy);

  // Both ends count. Up to 20 days gives days, 21 to 91 gives weeks, and 92 or more gives months:
  // 1 April to 30 June is 30 + 31 + 30 = 91, and 1 July makes 92.
  EXPECT_EQ(OnbPeriod::bucketForRange(d(2024, 4, 1), d(2024, 4, 20)), OnbBucket::day);
  EXPECT_EQ(OnbPeriod::bucketForRange(d(2024, 4, 1), d(2024, 4, 21)), OnbBucket::week);
  EXPECT_EQ(OnbPeriod::bucketForRange(d(2024, 4, 1), d(2024, 6, 30)), OnbBucket::week);
  EXPECT_EQ(OnbPeriod::bucketForRange(d(2024, 4, 1), d(2024, 7, 1)), OnbBucket::month);
  // The second year is cut to two digits, so 2100 shows as 00.
  EXPECT_EQ(OnbPeriod::fyLabel(d(2099, 6, 1)), s("FY 2099-00"));
  // Months count from April as 1, which makes March 12.
  EXPECT_EQ(OnbPeriod::monthsIntoFy(d(2025, 3, 10)), 12);
  EXPECT_EQ(toString(OnbPeriodKind::last3Months), s("OnbPeriodKind.last3Months"));
  EXPECT_EQ(toString(OnbBucket::week), s("OnbBucket.week"));

  // 29 February has no match in 2023, so both ends of the comparison move back to the 28th.
  const OnbPeriod leap = OnbPeriod::custom(d(2024, 2, 29), d(2024, 2, 29));
  EXPECT_EQ(leap.compareFrom, s("20230228"));
  EXPECT_EQ(leap.compareTo, s("20230228"));
  EXPECT_EQ(leap.label, s("Custom"));
  EXPECT_EQ(leap.compareLabel, s("the same dates last year"));
  EXPECT_EQ(leap.bucketWhen(true), OnbBucket::day) << "inside one month the own bucket stays";

  // With true, six calendar months are not yet a line but seven are. With false, a single month
  // already is.
  EXPECT_FALSE(OnbPeriod::custom(d(2024, 1, 1), d(2024, 6, 30)).isLineWhen(true));
  EXPECT_TRUE(OnbPeriod::custom(d(2024, 1, 1), d(2024, 7, 31)).isLineWhen(true));
  EXPECT_TRUE(OnbPeriod::custom(d(2024, 1, 1), d(2024, 1, 31)).isLineWhen(false));
  // 41 days would give weeks by length, but true forces months once the range reaches a second
  // calendar month.
  EXPECT_EQ(OnbPeriod::custom(d(2024, 1, 1), d(2024, 2, 10)).bucketWhen(true), OnbBucket::month);
}

TEST(TypedDates, ReadAndWrite) {
  const QDate april5(2024, 4, 5);
  // Eight digits in a row read as year, month, day. With separators the day comes first, and
  // spaces, tabs, dots, slashes and dashes may be mixed.
  for (const char* t : {"20240405", "5/4/24", "05-04-2024", "  5 . 4 . 2024  ", "5.4.2024", "5\t4 2024"})
    EXPECT_EQ(onbParseTypedDate(s(t)), april5) << t;
  // A two-digit year always lands in the 2000s, so 99 is 2099 and not 1999.
  EXPECT_EQ(onbParseTypedDate(s("1-1-99")), d(2099, 1, 1));
  // Refused are a year-first date with dashes, days the month lacks, too few or too many parts,
  // and a day number too large for an int. Each returns nothing and is not corrected to a nearby
  // date.
  for (const char* t : {"2024-04-05", "31/04/2024", "29-02-2023", "5/4", "5/4/24/1", "0/4/2024", "", "  ",
                        "a/4/2024", "20241305", "5/13/2024", "99999999999/1/2024"})
    EXPECT_FALSE(onbParseTypedDate(s(t))) << t;
  // The written form is one of the forms read above, so a date survives being written and typed
  // again.
  EXPECT_EQ(onbTypedDate(april5), s("05-04-2024"));
}

// Sets just the dates and the key; the other fields keep their defaults.
FinalDateSelection sel(const char* from, const char* to, const char* key) {
  FinalDateSelection x;
  x.fromYmd = s(from);
  x.toYmd = s(to);
  x.key = s(key);
  return x;
}

TEST(FinalCompareWindow, LastYearAndBefore) {
  using R = FinalCompareRelation;
  struct Row {
    R rel;
    const char *from, *to, *key, *cFrom, *cTo;
  };
  // The key matters as well as the dates. For 1 to 30 November, "custom" is seen as a whole month
  // and gives all of October, while "thism" keeps the day numbers and stops at 30 October. A start
  // on 1 April steps back a year under either key. Ranges that fit no calendar unit move back by
  // their own length: 31 January to 27 February is 28 days, so the window is 3 to 30 January.
  const Row rows[] = {
      {R::lastYear, "20240201", "20240229", "custom", "20230201", "20230228"},
      {R::lastYear, "20250301", "20260228", "custom", "20240301", "20250228"},
      {R::before, "20240401", "20241115", "fy", "20230401", "20231115"},
      {R::before, "20240401", "20241115", "custom", "20230401", "20231115"},
      {R::before, "20250101", "20250331", "custom", "20241001", "20241231"},
      {R::before, "20241001", "20241120", "thisq", "20240701", "20240820"},
      {R::before, "20241101", "20241130", "thism", "20241001", "20241030"},
      {R::before, "20241101", "20241130", "custom", "20241001", "20241031"},
      {R::before, "20240410", "20240416", "custom", "20240403", "20240409"},
      {R::before, "20240531", "20240531", "custom", "20240530", "20240530"},
      {R::before, "20250131", "20250227", "custom", "20250103", "20250130"},
      {R::before, "20240115", "20240214", "custom", "20231215", "20240114"},
  };
  for (const Row& r : rows) {
    const auto w = finalCompareWindow(r.rel, sel(r.from, r.to, r.key));
    // An empty result ends the test before the window is read.
    ASSERT_TRUE(w) << r.from;
    EXPECT_EQ(w->fromYmd, s(r.cFrom)) << r.from << " " << r.key;
    EXPECT_EQ(w->toYmd, s(r.cTo)) << r.from << " " << r.key;
    EXPECT_EQ(w->label, r.rel == R::lastYear ? s("Same period last year") : s("Previous period"));
    EXPECT_EQ(w->key, r.rel == R::lastYear ? s("compare_last_year") : s("compare_before"));
    EXPECT_FALSE(w->includesFuture);
  }
  // Off has nothing to compare, and custom needs dates the selection does not hold, so neither
  // yields a window.
  EXPECT_FALSE(finalCompareWindow(R::off, sel("20240101", "20240131", "custom")));
  EXPECT_FALSE(finalCompareWindow(R::custom, sel("20240101", "20240131", "custom")));
  EXPECT_EQ(toString(R::lastYear), s("FinalCompareRelation.lastYear"));
}

TEST(AskPeriod, ResolvesAgainstTheReferenceDay) {
  // The weekday matters for the week rows: this week starts on Monday 11 March, and last week is
  // the full Monday to Sunday before it.
  const SqlLabCtx ctx = SqlLabCtx::forRef(s("C1"), s("Sharma Traders"), s("20240315"));  // a Friday
  EXPECT_EQ(ctx.fyStartYmd, s("20230401"));
  // A null error marks a row that must resolve. Failing rows expect empty dates along with the
  // message.
  struct Row {
    Json period;
    const char* from;
    const char* to;
    const char* error;
  };
  // Periods still running stop at the reference day, so month 202403 ends on the 15th, while a
  // month not yet begun is an error. A custom range may lie wholly in the future. The day count
  // includes the reference day: 732 days reaches back 731, to 15 March 2022, across the leap day.
  // It must be a JSON integer, so 7.0 and "7" fail. A missing kind is reported as "null".
  const Row rows[] = {
      {{{"kind", "today"}}, "20240315", "20240315", nullptr},
      {{{"kind", "yesterday"}}, "20240314", "20240314", nullptr},
      {{{"kind", "this_week"}}, "20240311", "20240315", nullptr},
      {{{"kind", "last_week"}}, "20240304", "20240310", nullptr},
      {{{"kind", "this_month"}}, "20240301", "20240315", nullptr},
      {{{"kind", "last_month"}}, "20240201", "20240229", nullptr},
      {{{"kind", "this_quarter"}}, "20240101", "20240315", nullptr},
      {{{"kind", "last_quarter"}}, "20231001", "20231231", nullptr},
      {{{"kind", "this_fy"}}, "20230401", "20240315", nullptr},
      {{{"kind", "last_fy"}}, "20220401", "20230331", nullptr},
      {{{"kind", "month"}, {"month", "202403"}}, "20240301", "20240315", nullptr},
      {{{"kind", "month"}, {"month", "202402"}}, "20240201", "20240229", nullptr},
      {{{"kind", "month"}, {"month", "202404"}}, "", "", "month 202404 has not started yet"},
      {{{"kind", "month"}, {"month", "2024-03"}}, "", "", "month must be written as yyyyMM"},
      {{{"kind", "month"}, {"month", "202413"}}, "", "", "month must be written as yyyyMM"},
      {{{"kind", "month"}}, "", "", "month must be written as yyyyMM"},
      {{{"kind", "last_n_days"}, {"n", 1}}, "20240315", "20240315", nullptr},
      {{{"kind", "last_n_days"}, {"n", 732}}, "20220315", "20240315", nullptr},
      {{{"kind", "last_n_days"}, {"n", 733}}, "", "", "last_n_days needs a whole number of days from 1 to 732"},
      {{{"kind", "last_n_days"}, {"n", 0}}, "", "", "last_n_days needs a whole number of days from 1 to 732"},
      {{{"kind", "last_n_days"}, {"n", 7.0}}, "", "", "last_n_days needs a whole number of days from 1 to 732"},
      {{{"kind", "last_n_days"}, {"n", "7"}}, "", "", "last_n_days needs a whole number of days from 1 to 732"},
      {{{"kind", "as_on"}, {"date", "20240110"}}, "20230401", "20240110", nullptr},
      {{{"kind", "as_on"}, {"date", "20240316"}}, "", "", "as_on date 20240316 is after 20240315"},
      {{{"kind", "as_on"}, {"date", "20230229"}}, "", "", "as_on needs a real date as yyyyMMdd"},
      {{{"kind", "as_on"}, {"date", 20240110}}, "", "", "as_on needs a real date as yyyyMMdd"},
      {{{"kind", "custom"}, {"from", "20240310"}, {"to", "20240301"}}, "", "", "custom from is after to"},
      {{{"kind", "custom"}, {"from", "20250101"}, {"to", "20250131"}}, "20250101", "20250131", nullptr},
      {{{"kind", "custom"}, {"from", "20250101"}}, "", "", "custom needs real from and to dates as yyyyMMdd"},
      {{{"kind", "fortnight"}}, "", "", "unknown period kind \"fortnight\""},
      {Json::object(), "", "", "unknown period kind \"null\""},
  };
  for (const Row& r : rows) {
    const AskPeriod p = resolveAskPeriod(r.period, ctx);
    EXPECT_EQ(p.fromYmd, s(r.from)) << r.period.dump();
    EXPECT_EQ(p.toYmd, s(r.to)) << r.period.dump();
    EXPECT_EQ(p.ok(), r.error == nullptr) << r.period.dump();
    // Building a QString from a null error would mislead, so the message is compared only where
    // one is expected.
    if (r.error) {
      EXPECT_EQ(p.error, s(r.error)) << r.period.dump();
    }
  }
}

TEST(AskPeriod, RealDatesAndFyStarts) {
  EXPECT_TRUE(askIsRealYmd(Json("20240229")));
  EXPECT_FALSE(askIsRealYmd(Json("20230229")));
  // The year 0999 is refused although it has eight digits and a possible day.
  EXPECT_FALSE(askIsRealYmd(Json("09990101")));
  // The value must be a JSON string; the same digits as a number fail.
  EXPECT_FALSE(askIsRealYmd(Json(20240229)));
  EXPECT_FALSE(askIsRealYmd(Json("2024022")));
  // January to March belong to the year that began the previous April.
  EXPECT_EQ(askFyStartOfYmd(s("20240315")), s("20230401"));
  EXPECT_EQ(askFyStartOfYmd(s("20240415")), s("20240401"));
  EXPECT_EQ(askFyStartOfYmd(s("2024xx15")), s("20230401")) << "a month that is not a number counts as January";
}

TEST(AskEngine, ModelRepliesAndCosts) {
  EXPECT_EQ(askParseLlmJson(s("```json\n{\"kind\": \"today\"}\n```")), (Json{{"kind", "today"}}));
  // The text is cut from the first opening brace to the last closing one, which keeps the nested
  // object whole and drops the words around it.
  EXPECT_EQ(askParseLlmJson(s("Sure: {\"a\": {\"b\": 1}} done")), (Json{{"a", {{"b", 1}}}}));
  // No braces means nothing to cut, and braces in the wrong order count the same way.
  EXPECT_FALSE(askParseLlmJson(s("[1, 2]")));
  EXPECT_FALSE(askParseLlmJson(s("} {")));
  EXPECT_FALSE(askParseLlmJson(s("{not json}")));
  EXPECT_EQ(askParseLlmJson(s("```\n[{\"a\":1}, 2]\n```")), (Json{{"a", 1}})) << "first brace to last brace";

  // Counts may arrive as numbers, as digits in a string or as fractions: 999999.6 rounds to
  // 1000000.
  const AskUsageMeta u = AskUsageMeta::fromUsage(
      Json{{"prompt_cache_hit_tokens", 1000000}, {"prompt_cache_miss_tokens", "2000000"}, {"completion_tokens", 999999.6}});
  EXPECT_EQ(u.cacheMissPromptTokens, 2000000);
  EXPECT_EQ(u.completionTokens, 1000000);
  // In the order of the counts: one million cached tokens cost 0.0028, two million uncached 0.28,
  // and one million completion tokens 0.28.
  EXPECT_DOUBLE_EQ(askModelCostUsd(u), 0.0028 + 0.28 + 0.28);
  // A count that is not a number becomes 0 and raises no error.
  const AskUsageMeta fallback = AskUsageMeta::fromUsage(Json{{"prompt_tokens", 500}, {"completion_tokens", "x"}});
  EXPECT_EQ(fallback.cacheMissPromptTokens, 500) << "prompt_tokens stands in when both cache counts are zero";
  EXPECT_EQ(fallback.completionTokens, 0);
}

TEST(ComparePeriod, PreviousPeriodsNamedAsPeopleSayThem) {
  struct Row {
    const char *from, *to, *pFrom, *pTo, *label;
  };
  // The range is matched to a calendar unit first: a full year, quarter or month is answered by
  // the one before it and named after it. A range starting on the 1st takes the same days of the
  // month before, capped at its length, so 1 March to 30 April gives 1 to 29 February. Other
  // ranges take the same number of days just before.
  const Row rows[] = {
      {"20240401", "20250331", "20230401", "20240331", "FY 2023-24"},
      {"20240101", "20240331", "20231001", "20231231", "Q3 2023-24"},
      {"20240401", "20240630", "20240101", "20240331", "Q4 2023-24"},
      {"20240301", "20240331", "20240201", "20240229", "February 2024"},
      {"20240301", "20240315", "20240201", "20240215", "1 to 15 February 2024"},
      {"20240301", "20240430", "20240201", "20240229", "1 to 29 February 2024"},
      {"20240310", "20240316", "20240303", "20240309", "the 7 days before"},
  };
  for (const Row& r : rows) {
    const auto p = previousPeriod(s(r.from), s(r.to));
    ASSERT_TRUE(p) << r.from;
    EXPECT_EQ(*p, (ComparePeriod{s(r.pFrom), s(r.pTo), QString::fromUtf8(r.label)})) << r.from << " " << r.to;
  }
  // A single day, a reversed range and a seven-digit date all give nothing.
  EXPECT_FALSE(previousPeriod(s("20240310"), s("20240310")));
  EXPECT_FALSE(previousPeriod(s("20240310"), s("20240301")));
  EXPECT_FALSE(previousPeriod(s("2024031"), s("20240320")));
  // Unlike previousPeriod, this one accepts a single day and looks only at length, so 1 to 10
  // March gives 20 to 29 February and no month-based match.
  EXPECT_EQ(previousEqualPeriod(s("20240310"), s("20240310")),
            (ComparePeriod{s("20240309"), s("20240309"), s("the previous 1 day")}));
  EXPECT_EQ(previousEqualPeriod(s("20240301"), s("20240310")),
            (ComparePeriod{s("20240220"), s("20240229"), s("the previous 10 days")}));
}

TEST(DateUtils, FinancialYearsAndWindows) {
  // Declared before the scope that installs it, so it is destroyed after that scope ends.
  FakeClock clock(QDateTime(QDate(2025, 12, 17), QTime(6, 0), Qt::UTC));
  ScopedClock scoped(clock);
  EXPECT_EQ(DateUtils::getFyStartDate(d(2025, 3, 31)), d(2024, 4, 1));
  EXPECT_EQ(DateUtils::getFyStartDate(d(2025, 4, 1)), d(2025, 4, 1));
  EXPECT_EQ(DateUtils::getFyEndDate(d(2025, 4, 1)), d(2026, 3, 31));
  EXPECT_EQ(DateUtils::getFyEndDateString(d(2025, 1, 1)), s("20250331"));
  EXPECT_EQ(DateUtils::getFyStartFromString(s("20240315")), s("20230401"));
  // Month 13 is not refused here but rolls over: the first of month 13 of 2024 is 1 January 2025.
  // Wrong length or letters give nothing.
  EXPECT_EQ(DateUtils::stringToDate(s("20241301")), d(2025, 1, 1));
  EXPECT_FALSE(DateUtils::stringToDate(s("2024")));
  EXPECT_FALSE(DateUtils::stringToDate(s("2024ab01")));
  EXPECT_EQ(DateUtils::getPreviousDate(s("20240301")), s("20240229"));
  // Years below 1000 are not padded, so the text has seven characters instead of eight.
  EXPECT_EQ(DateUtils::dateToString(d(999, 1, 5)), s("9990105"));

  const QDate today = DateUtils::today();
  // An end after today is pulled back to today; the start is kept.
  auto w = DateUtils::homeAnswerWindow(d(2025, 4, 1), today.addDays(1));
  EXPECT_EQ(w.first, d(2025, 4, 1));
  EXPECT_EQ(w.second, today);
  // A start after the end is replaced by the start of the financial year, here 1 April 2025, and
  // the end stays.
  w = DateUtils::homeAnswerWindow(d(2025, 12, 1), d(2025, 11, 30));
  EXPECT_EQ(w.first, d(2025, 4, 1));
  EXPECT_EQ(w.second, d(2025, 11, 30));
}

// Texts users have seen for years stay as they are, odd as some look; each line names the oddity.
// Only outputs that would show an impossible date are mended: those print the raw input.

TEST(PinnedTexts, WrongByDesignStaysAsSpecified) {
  // Negative amounts are labelled Dr, whatever the ledger's side.
  EXPECT_EQ(OnbFmt::compact(-2500), QString::fromUtf8("₹2.50 K Dr"));
  EXPECT_EQ(OnbFmt::money(-500), QString::fromUtf8("₹500.00 Dr"));
  // 40,000 is 0.004 crore, below the smallest amount two decimals can show, so a limit is printed
  // in place of zero.
  EXPECT_EQ(OnbFmt::inUnit(-40000, OnbUnit::crore), QString::fromUtf8("< ₹0.01 Cr Dr"));
  EXPECT_EQ(OnbFmt::compact(-0.4), QString::fromUtf8("₹0 Dr")) << "a rounded zero still says Dr";
  // This FY's comparison is counted in days, so a leap day shifts its end.
  EXPECT_EQ(OnbPeriod::build(OnbPeriodKind::thisFy, QDate(2024, 3, 15)).compareTo, s("20230316"));
  // Units are chosen before rounding: one short of a lakh shows as 100 thousands.
  EXPECT_EQ(OnbFmt::compact(99999.99), QString::fromUtf8("₹100 K"));
  // 99.99999 lakh rounds up to 100.00 and is not moved on to one crore.
  EXPECT_EQ(AmountFormatter::currencyShort(9999999), QString::fromUtf8("₹100.00 L"));
  // Signs: a negative rounded to zero keeps "-"; the older currency text puts it after the rupee sign;
  // the compact forms drop it, the axis form keeps it even on zero.
  EXPECT_EQ(OnbFmt::pct(-0.04), s("-0.0%"));
  EXPECT_EQ(AmountFormatter::formatIndian(-0.004), s("-0.00"));
  EXPECT_EQ(AmountFormatter::currencyIndian(-1234), QString::fromUtf8("₹-1,234.00"));
  // 150,000 is 1.50 lakh; the minus sign is lost.
  EXPECT_EQ(AmountFormatter::shortForm(-150000), s("1.50L"));
  EXPECT_EQ(AmountFormatter::axisShort(-0.4), s("-0"));
  // A range that starts on a first compares with the same days of the month before, even across months.
  EXPECT_EQ(previousPeriod(s("20240301"), s("20240430"))->label, s("1 to 29 February 2024"));
  // The first word of a ledger name is never lowered; short words keep their capitals.
  EXPECT_EQ(OnbLedgerName::displayCase(s("THE OF")), s("THE of"));
  // A month that is not a number counts as January when finding the financial year.
  EXPECT_EQ(askFyStartOfYmd(s("2024xx15")), s("20230401"));

  // Impossible dates print the input rather than a date that cannot exist.
  EXPECT_EQ(OnbFmt::date(s("20240400")), s("20240400"));
  EXPECT_EQ(SqlFmt::date(s("20240231")), s("20240231"));
  EXPECT_EQ(PeriodLabel::formatPeriodLabel(s("2024-02-31")), s("2024-02-31"));
}

}  // namespace periods_test
