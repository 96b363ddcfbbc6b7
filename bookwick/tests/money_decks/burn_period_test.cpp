// The Burn Report deck's period: the default window by today and the books' latest date, quick periods with
// their notices, relabelling without a read, the comparison a year earlier with 29 Feb clamped, the compare
// picker's choices and removing the comparison.
#include "screens/onb_decks/onb_burn_period.h"

#include "core/errors.h"

#include <gtest/gtest.h>

namespace burn_period_test {

using namespace Qt::StringLiterals;

QDateTime at(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(10, 0)); }

FinalDateSelection sel(const char* from, const char* to, const char* label = "Custom range") {
  FinalDateSelection s;
  s.fromYmd = QString::fromLatin1(from);
  s.toYmd = QString::fromLatin1(to);
  s.label = QString::fromLatin1(label);
  return s;
}

TEST(BurnPeriodCases, TheDefaultWindow) {
  const struct {
    QDateTime now;
    std::optional<QString> latest;
    const char *from, *to, *compareFrom, *compareTo, *compareLabel;
  } cases[] = {
      {at(2025, 4, 10), u"20250320"_s, "20250201", "20250228", "20250101", "20250131", "Jan 2025"},
      {at(2025, 4, 10), u"20250331"_s, "20250301", "20250331", "20250201", "20250228", "Feb 2025"},
      {at(2025, 1, 15), std::nullopt, "20241201", "20241231", "20241101", "20241130", "Nov 2024"},
      {at(2025, 4, 10), u"20250420"_s, "20250301", "20250331", "20250201", "20250228", "Feb 2025"},  // after today
      {at(2025, 4, 30), std::nullopt, "20250401", "20250430", "20250301", "20250331", "Mar 2025"},   // a month's last day
      {at(2025, 4, 10), u"2025032"_s, "20250301", "20250331", "20250201", "20250228", "Feb 2025"},    // not eight places
  };
  for (const auto& c : cases) {
    const OnbPeriod p = onbBurnWindowFor(c.now, c.latest);
    EXPECT_EQ(p.from, QString::fromLatin1(c.from)) << c.latest.value_or(u"-"_s).toStdString();
    EXPECT_EQ(p.to, QString::fromLatin1(c.to));
    EXPECT_EQ(p.compareFrom, QString::fromLatin1(c.compareFrom));
    EXPECT_EQ(p.compareTo, QString::fromLatin1(c.compareTo));
    EXPECT_EQ(p.compareLabel, QString::fromLatin1(c.compareLabel));
    EXPECT_EQ(p.label, u"Last month"_s);
    EXPECT_EQ(p.kind, OnbPeriodKind::custom);
    EXPECT_EQ(p.bucket, OnbBucket::day);
  }
  EXPECT_THROW(onbBurnWindowFor(at(2025, 4, 10), u"2025O320"_s), FormatError);
  EXPECT_EQ(OnbBurnPeriodChoice::relationOf(onbBurnWindowFor(at(2025, 4, 10))), FinalCompareRelation::before);
}

TEST(BurnPeriodCases, QuickPeriodsNoticesAndRelabelling) {
  const OnbPeriod shown = onbBurnWindowFor(at(2025, 4, 10), u"20250331"_s);
  OnbBurnPeriodChoice c;
  // Past the books: a notice, nothing else.
  EXPECT_FALSE(c.quickPick(sel("20250401", "20250430", "This month"), shown, u"20250331"_s));
  EXPECT_EQ(c.notice(), u"That period runs past 31-Mar-2025. Tap the dates above to choose."_s);
  EXPECT_FALSE(c.period());
  EXPECT_FALSE(c.quickPick(sel("19990101", "19990131"), shown, u"20250331"_s));
  EXPECT_EQ(c.notice(), u"That period starts before 01-Jan-2000. Tap the dates above to choose."_s);
  // The same dates under another name: relabelled, the notice cleared, no read.
  EXPECT_FALSE(c.quickPick(sel("20250301", "20250331", "March"), shown, u"20250331"_s));
  EXPECT_FALSE(c.notice());
  ASSERT_TRUE(c.period());
  EXPECT_EQ(c.period()->label, u"March"_s);
  EXPECT_EQ(c.period()->compareFrom, shown.compareFrom);
  // New dates with the comparison off: a year earlier, 29 Feb clamped; the label the window's words.
  EXPECT_TRUE(c.pick(sel("20240201", "20240229", "Feb"), shown));
  EXPECT_EQ(c.period()->compareFrom, u"20230201"_s);
  EXPECT_EQ(c.period()->compareTo, u"20230228"_s);
  EXPECT_EQ(c.period()->compareLabel, u"01-Feb-2023 to 28-Feb-2023"_s);
  EXPECT_TRUE(c.pick(sel("20240301", "20240331"), *c.period()));
  EXPECT_EQ(c.period()->compareFrom, u"20230301"_s);
  EXPECT_EQ(c.period()->compareTo, u"20230331"_s);
  // A pick that changes the period clears a notice.
  c.quickPick(sel("20250401", "20250430"), *c.period(), u"20250331"_s);
  ASSERT_TRUE(c.notice());
  EXPECT_TRUE(c.pick(sel("20250101", "20250131"), *c.period()));
  EXPECT_FALSE(c.notice());
}

TEST(BurnPeriodCases, TheComparison) {
  const OnbPeriod shown = onbBurnWindowFor(at(2025, 4, 10), u"20250331"_s);
  OnbBurnPeriodChoice c;
  // The picker confirmed without a change turns the comparison on.
  EXPECT_TRUE(c.applyCompareChoice(sel("20250301", "20250331"), sel("20250201", "20250228"), shown));
  EXPECT_TRUE(c.compare());
  EXPECT_FALSE(c.period());
  EXPECT_FALSE(c.applyCompareChoice(sel("20250301", "20250331"), sel("20250201", "20250228"), shown)) << "already on";
  // Overlapping ranges change nothing.
  EXPECT_FALSE(c.applyCompareChoice(sel("20250301", "20250331"), sel("20250315", "20250410"), shown));
  // With the comparison on, a main period overlapping it changes nothing; one clear of it keeps the range.
  EXPECT_FALSE(c.pick(sel("20250201", "20250215"), shown));
  EXPECT_TRUE(c.pick(sel("20250101", "20250131"), shown));
  EXPECT_EQ(c.period()->compareFrom, u"20250201"_s);
  // A new comparison: the main label stays when the main range does.
  const OnbPeriod now = *c.period();
  EXPECT_TRUE(c.applyCompareChoice(sel("20250101", "20250131", "Whatever"), sel("20240101", "20240131"), now));
  EXPECT_EQ(c.period()->label, now.label);
  EXPECT_EQ(c.period()->compareLabel, u"01-Jan-2024 to 31-Jan-2024"_s);
  EXPECT_EQ(OnbBurnPeriodChoice::relationOf(*c.period()), FinalCompareRelation::lastYear);
  // Remove comparison: off, read again, the range kept.
  EXPECT_TRUE(c.toggleCompare());
  EXPECT_FALSE(c.compare());
  EXPECT_EQ(c.period()->compareFrom, u"20240101"_s);
}

}  // namespace burn_period_test
