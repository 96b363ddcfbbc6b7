// Series by month and quarter: ordering and merging, position pairing, quarters, aligned months, spans.
#include "ai_ask/compose/compose_series.h"
#include "ai_ask/compose/tests/compose_fake_adapters.h"

#include <gtest/gtest.h>

namespace compose_series_test {

using namespace compose;
using compose_test::row;

using V = std::optional<double>;

// Builds count consecutive month rows from a yyyymm number: 202404 splits into year 2024 and month
// 4. Values grow as base, 2 × base, 3 × base, so n rows add up to base × n(n+1)/2, which the
// totals below rely on. A count of 0 gives an empty list.
QList<ComposeRow> months(int fromYm, int count, double base = 1) {
  QList<ComposeRow> out;
  int y = fromYm / 100, m = fromYm % 100;
  for (int i = 0; i < count; ++i) {
    // The month is padded to two digits so that keys keep six digits and sort as text in date
    // order; unpadded, April 2024 would become "20244".
    out.append(row(QStringLiteral("%1%2").arg(y).arg(m, 2, 10, QLatin1Char('0')), QStringLiteral("M%1").arg(i), base * (i + 1)));
    // December rolls over to month 1 of the next year, so twelve rows from 202404 end at 202503.
    if (++m == 13) m = 1, ++y;
  }
  return out;
}

TEST(ComposeSeries, OrderingMergesKeysAndSortsByKey) {
  const QList<ComposeRow> ordered = composeOrderedRows({row(QStringLiteral("202405"), QStringLiteral("May"), V{}),
                                                        row(QStringLiteral("202404"), QStringLiteral("Apr"), 100),
                                                        row(QStringLiteral("202404"), QStringLiteral("April again"), 50),
                                                        row(QStringLiteral("202405"), QStringLiteral("x"), V{})});
  // ASSERT stops the test here on a wrong size, since the lines below index into the list.
  ASSERT_EQ(ordered.size(), 2);
  // Values under one key are added (100 + 50), and the label of the first row met with that key is
  // kept.
  EXPECT_EQ(ordered[0], row(QStringLiteral("202404"), QStringLiteral("Apr"), 150));
  EXPECT_EQ(ordered[1], row(QStringLiteral("202405"), QStringLiteral("May"), V{}));  // two nulls stay null
  // A null beside a value counts as 0.
  EXPECT_EQ(composeOrderedRows({row("a", "A", V{}), row("a", "B", 7)})[0]->value, V{7});
}

TEST(ComposeSeries, PointsPairByPosition) {
  struct Case {
    const char* name;
    int first;
    int compared;  // -1: no compared list
    qsizetype points;
  };
  // The longer list sets the number of points, so 2 against 3 gives 3.
  const QList<Case> cases = {{"12 against 10", 12, 10, 12}, {"2 against 3", 2, 3, 3}, {"alone", 4, -1, 4}, {"none", 0, -1, 0}};
  for (const Case& c : cases) {
    const QList<ComposeRow> a = months(202404, c.first);
    // Base 10 makes each compared value ten times its partner (3 beside 30 at position 2), so
    // swapped sides would show up.
    const QList<ComposeRow> b = c.compared < 0 ? QList<ComposeRow>{} : months(202304, c.compared, 10);
    const ComposedSeries s = composeSeries(a, c.compared < 0 ? std::nullopt : std::optional(b));
    ASSERT_EQ(s->points.size(), c.points) << c.name;
    EXPECT_EQ(s->compared, c.compared >= 0) << c.name;
    for (qsizetype i = 0; i < c.points; ++i) {
      const ComposedPoint& p = s->points[i];
      // Past the end of the shorter list the value is null, not 0.
      EXPECT_EQ(p->value, i < a.size() ? a[i]->value : V{}) << c.name << i;
      EXPECT_EQ(p->comparedValue, i < b.size() ? b[i]->value : V{}) << c.name << i;
      // Key and label come from the main list while it has a row, then from the compared one: the
      // third point of "2 against 3" is 202306, "M2".
      EXPECT_EQ(p->key, i < a.size() ? a[i]->key : b[i]->key) << c.name << i;
      EXPECT_EQ(p->label, i < a.size() ? a[i]->label : b[i]->label) << c.name << i;
    }
    // Twelve months add up to 78; an empty list has a null total rather than 0.
    EXPECT_EQ(s->total, c.first ? V{c.first * (c.first + 1) / 2.0} : V{}) << c.name;
    EXPECT_EQ(s->comparedTotal, c.compared > 0 ? V{10.0 * c.compared * (c.compared + 1) / 2} : V{}) << c.name;
  }
  // The two lists are each put in key order before pairing.
  const ComposedSeries s = composeSeries({row("202405", "May", 2), row("202404", "Apr", 1)}, {{row("202305", "b", 20), row("202304", "a", 10)}});
  // Both lists are passed latest month first. If only the main one were sorted, 202404 would sit
  // beside 20 instead of 10.
  EXPECT_EQ(s->points[0]->key, QStringLiteral("202404"));
  EXPECT_EQ(s->points[0]->comparedValue, V{10});
}

TEST(ComposeSeries, AllNullValuesHaveNoTotal) {
  // An empty compared list is not the same as nullopt: it still sets the compared flag.
  const ComposedSeries s = composeSeries({row("202404", "Apr", V{}), row("202405", "May", V{})}, QList<ComposeRow>{});
  EXPECT_FALSE(s->total.has_value());
  EXPECT_FALSE(s->comparedTotal.has_value());  // an empty compared list adds up to nothing
  EXPECT_TRUE(s->compared);
}

TEST(ComposeSeries, Quarters) {
  struct Case {
    const char* name;
    QList<ComposeRow> rows;
    std::optional<QList<ComposeRow>> expect;
  };
  // Quarters start in April, so January to March belong to the previous year's key: 202501 falls
  // in 2024-Q4. The "of 3 months" note depends on which months have rows, not on their values, so
  // a null February still completes Q4. One malformed key makes the whole result nullopt, even
  // beside a good row, whereas no rows give an empty list.
  const QList<Case> cases = {
      {"two months of Q1", {row("202404", "Apr", 1), row("202405", "May", 2)},
       QList<ComposeRow>{row("2024-Q1", "Q1 FY 24-25 (2 of 3 months)", 3)}},
      {"a whole Q4", {row("202503", "c", 3), row("202501", "a", 1), row("202502", "b", V{})},
       QList<ComposeRow>{row("2024-Q4", "Q4 FY 24-25", 4)}},
      {"January 2000", {row("200001", "Jan", 5)}, QList<ComposeRow>{row("1999-Q4", "Q4 FY 99-00 (1 of 3 months)", 5)}},
      {"year of 2009-10", {row("200910", "Oct", V{})}, QList<ComposeRow>{row("2009-Q3", "Q3 FY 09-10 (1 of 3 months)", V{})}},
      {"sorted by key", {row("202407", "Jul", 1), row("202404", "Apr", 2), row("202501", "Jan", 3)},
       QList<ComposeRow>{row("2024-Q1", "Q1 FY 24-25 (1 of 3 months)", 2), row("2024-Q2", "Q2 FY 24-25 (1 of 3 months)", 1),
                         row("2024-Q4", "Q4 FY 24-25 (1 of 3 months)", 3)}},
      {"no rows", {}, QList<ComposeRow>{}},
      {"a dashed key", {row("202404", "Apr", 1), row("2024-04", "x", 1)}, std::nullopt},
      {"month 13", {row("202413", "x", 1)}, std::nullopt},
      {"month 0", {row("202400", "x", 1)}, std::nullopt},
      {"seven digits", {row("2024041", "x", 1)}, std::nullopt},
      {"not a month at all", {row("__all__", "All", 1)}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(composeQuarters(c.rows), c.expect) << c.name;
}

TEST(ComposeSeries, AlignMonthsByPosition) {
  const auto [a, b] = composeAlignMonths({row("202504", "Apr 25", 1), row("202505", "May 25", 2), row("202506", "Jun 25", 3)},
                                         {row("202404", "Apr 24", 10), row("202405", "May 24", 20)});
  // Rows at the same position get the same key and joint label in both results. The unmatched June
  // keeps its own label, and no filler row is added to the shorter list.
  EXPECT_EQ(a, (QList<ComposeRow>{row("month-0", "Apr 25 vs Apr 24", 1), row("month-1", "May 25 vs May 24", 2),
                                  row("month-2", "Jun 25", 3)}));
  EXPECT_EQ(b, (QList<ComposeRow>{row("month-0", "Apr 25 vs Apr 24", 10), row("month-1", "May 25 vs May 24", 20)}));
  // Nothing is sorted: rows keep the order they came in.
  const auto [c, d] = composeAlignMonths({row("202506", "Jun", 1), row("202505", "May", 2)}, {});
  EXPECT_EQ(c[0]->label, QStringLiteral("Jun"));
  EXPECT_TRUE(d.isEmpty());
}

TEST(ComposeSeries, MonthSpan) {
  struct Case {
    const char* from;
    const char* to;
    int span;
  };
  // Counts the calendar months touched, both ends included, whatever the day: 15 April to 10 May
  // is 2. Across a year end, December 2024 to January 2025 is 12 + (1 - 12) + 1 = 2.
  const QList<Case> cases = {{"20240401", "20240630", 3}, {"20240101", "20251231", 24}, {"20240415", "20240510", 2},
                             {"20250301", "20250301", 1}, {"20241201", "20250131", 2}};
  for (const Case& c : cases)
    EXPECT_EQ(composeMonthSpan(ComposeWindow(c.from, c.to, ComposePeriodSource::window)), c.span) << c.from << c.to;
}

}  // namespace compose_series_test
