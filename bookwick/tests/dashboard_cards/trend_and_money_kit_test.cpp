// The sales against purchase trend's scale, labels, gaps, dots and tips, and the home money block's
// wrapping, age bar weights, badge colour and keys, as tables.
#include "kits/dashboard_cards/home_money_kit.h"
#include "kits/dashboard_cards/sales_purchase_trend.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace trend_and_money_kit_test {

// Checks the pure calculations behind the trend chart and the home money block. For the trend,
// rows of month and value go through prepare, which decides what kind of card to show and builds
// the month axis, the optional points of each line and the scale; the tip functions then read that
// result by index. The money block's helpers are independent functions checked with literal
// inputs. The row builder lets a test choose the name of the month field, since both "key" and
// "month" are accepted.
QVariantMap row(const QString& key, const QVariant& value, const char* keyName = "key") {
  return {{QString::fromLatin1(keyName), key}, {QStringLiteral("value"), value}};
}

// Joins only the grid lines that carry a label; the bare ones return an empty text and are
// dropped.
QStringList labelsOf(const TrendScale& s) {
  QStringList out;
  for (const double v : s.gridValues())
    if (const QString l = s.labelAt(v); !l.isEmpty()) out << l;
  return out;
}

TEST(TrendScale, StepTopBottomAndLabels) {
  // In these cases the step is a quarter of the maximum raised to a whole million, and at least
  // one million: 45000000 / 4 = 11250000 becomes 12000000. The top is the first multiple of the
  // step that covers the maximum plus 15% of a step, here 48000000 + 1800000. A negative minimum
  // goes down to a whole step, so -2500000 gives -3000000.
  const struct {
    double max, min;
    double step, maxY, minY;
    const char* labels;
  } cases[] = {
      {2345678, 0, 1000000, 3150000, 0, "10L,20L,30L"},
      {45000000, 0, 12000000, 49800000, 0, "1.2Cr,2.4Cr,3.6Cr,4.8Cr"},
      {50000, 0, 1000000, 1150000, 0, "10L"},
      {4000001, 0, 2000000, 6300000, 0, "20L,40L,60L"},
      {800000, -500000, 1000000, 1150000, -1000000, "0,10L"},
      {0, 0, 1000000, 150000, 0, ""},
      {20000000, 0, 5000000, 20750000, 0, "50L,1Cr,1.5Cr,2Cr"},
      {1000000, -2500000, 1000000, 1150000, -3000000, "-20L,-10L,0,10L"},
  };
  for (const auto& c : cases) {
    const TrendScale s = TrendScale::of(c.max, c.min);
    EXPECT_DOUBLE_EQ(s.niceInterval, c.step) << c.max;
    EXPECT_DOUBLE_EQ(s.maxY, c.maxY) << c.max;
    EXPECT_DOUBLE_EQ(s.minY, c.minY) << c.max;
    EXPECT_EQ(labelsOf(s).join(','), QString::fromLatin1(c.labels)) << c.max;
    // Both ends of the axis stay bare.
    EXPECT_TRUE(s.labelAt(s.minY).isEmpty());
    // The top lies 15% of a step above the last grid line, so a label there would crowd the one
    // below it.
    EXPECT_TRUE(s.labelAt(s.maxY).isEmpty());
  }
}

TEST(SalesPurchaseTrend, MonthLabelsAndWhichAreShown) {
  EXPECT_EQ(SalesPurchaseTrend::monthLabel("202404"), "Apr 24");
  EXPECT_EQ(SalesPurchaseTrend::monthLabel("202512"), "Dec 25");
  // A month outside 01 to 12 is returned unchanged, as is a key that is not all digits.
  EXPECT_EQ(SalesPurchaseTrend::monthLabel("202413"), "202413");
  EXPECT_EQ(SalesPurchaseTrend::monthLabel("2024xx"), "2024xx");
  // Up to six months are all labelled; beyond that every third, fourth or sixth is, and the last
  // one too. A regular label right beside the last is dropped: with 18 months the step is 4, and
  // 16 gives way to 17.
  const struct {
    int n;
    QList<int> shown;
  } cases[] = {{1, {0}}, {6, {0, 1, 2, 3, 4, 5}}, {7, {0, 3, 6}}, {12, {0, 3, 6, 9, 11}},
               {13, {0, 4, 8, 12}}, {18, {0, 4, 8, 12, 17}}, {20, {0, 6, 12, 19}}};
  for (const auto& c : cases) {
    QList<int> got;
    for (int i = 0; i < c.n; ++i)
      if (SalesPurchaseTrend::labelShown(i, c.n)) got << i;
    EXPECT_EQ(got, c.shown) << c.n;
  }
  // A position a hair off a whole number, as floating-point axis steps produce, still maps to its
  // month; halfway positions and NaN map to none.
  EXPECT_EQ(SalesPurchaseTrend::axisIndex(2.0005), 2);
  EXPECT_EQ(SalesPurchaseTrend::axisIndex(-0.5), std::nullopt);
  EXPECT_EQ(SalesPurchaseTrend::axisIndex(3.5), std::nullopt);
  EXPECT_EQ(SalesPurchaseTrend::axisIndex(std::nan("")), std::nullopt);
}

TEST(SalesPurchaseTrend, SeriesOverlappingMonthsBreakWhereEitherHasNone) {
  // Values may arrive as numbers or as numeric text, so both forms are mixed in here.
  const QVariantList sales{row("202404", 2345678.0), row("202405", "1200000"), row("202406", 900000)};
  const QVariantList purchase{row("202405", 500000.0, "month"), row("202406", "700000.5"),
                              row("202407", 300000.0, "month")};
  const TrendResult r = SalesPurchaseTrend::prepare(sales, purchase, true);
  ASSERT_EQ(r.kind, TrendCardKind::chart);
  // The axis is the sorted union of both lists' months, so each line has an empty spot where only
  // the other has a row.
  EXPECT_EQ(r.trend.labels, (QStringList{"202404", "202405", "202406", "202407"}));
  EXPECT_TRUE(r.trend.salesSpots[0] && !r.trend.salesSpots[3]);
  EXPECT_TRUE(!r.trend.purchaseSpots[0] && r.trend.purchaseSpots[3]);
  EXPECT_DOUBLE_EQ(*r.trend.purchaseSpots[2], 700000.5);
  EXPECT_EQ(SalesPurchaseTrend::salesTip(r.trend, 0), "Apr 24\nSales: 23.46 L");
  EXPECT_EQ(SalesPurchaseTrend::purchaseTip(r.trend, 0), "Purchase: NA");
  EXPECT_EQ(SalesPurchaseTrend::salesTip(r.trend, 3), "Jul 24\nSales: NA");
  // An index past the last month reads as NA instead of reaching outside the list.
  EXPECT_EQ(SalesPurchaseTrend::purchaseTip(r.trend, 9), "Purchase: NA");
  // The scale covers both lines; here the sales value 2345678 is the larger and gives 3000000 +
  // 150000.
  EXPECT_DOUBLE_EQ(r.trend.scale.maxY, 3150000);
}

TEST(SalesPurchaseTrend, WhatTheCardShows) {
  const double inf = std::numeric_limits<double>::infinity();
  // The two lists are treated differently: one sales key that is not a plain six-digit month turns
  // the whole card to dataNa, even beside good rows, while a purchase row with such a key is just
  // skipped. The line feed case matters because a pattern ending in $ also matches before a final
  // line feed. Text that is no number, infinity and a list count as no value.
  const struct {
    const char* what;
    QVariantList sales, purchase;
    bool has;
    TrendCardKind kind;
  } cases[] = {
      {"both reads failed", {row("202404", 5.0)}, {}, false, TrendCardKind::none},
      {"no rows", {}, {}, true, TrendCardKind::noData},
      {"zeros and dust", {row("202404", 0.0), row("202405", "0.009")}, {row("202404", -0.01)}, true,
       TrendCardKind::noData},
      {"week keys", {row("202404", 5.0e6), row("2024W15", 1.0e6)}, {row("202404", 3.0e6)}, true, TrendCardKind::dataNa},
      {"a numeric week key", {QVariantMap{{"key", 2024151}, {"value", 4.0}}}, {}, true, TrendCardKind::dataNa},
      {"a month key with a line feed", {row("202404\n", 5.0e6)}, {}, true, TrendCardKind::dataNa},
      {"bad purchase months are skipped", {row("202404", 0.0)}, {row("2024-04", 5.0e6), row("", 4.0e6)}, true,
       TrendCardKind::noData},
      {"unusable values", {row("202404", "abc"), row("202405", inf), row("202406", QVariantList{})}, {}, true,
       TrendCardKind::noData},
      {"purchase alone", {}, {row("202404", 2.0e5)}, true, TrendCardKind::chart},
  };
  for (const auto& c : cases) EXPECT_EQ(SalesPurchaseTrend::prepare(c.sales, c.purchase, c.has).kind, c.kind) << c.what;
  // A later row of the same month wins; unusable values leave the month empty but still on the axis.
  const TrendResult r = SalesPurchaseTrend::prepare({row("202404", 1.0), row("202404", 9.0e6), row("202405", "x")}, {},
                                                    true);
  EXPECT_EQ(r.trend.labels.size(), 2);
  EXPECT_DOUBLE_EQ(r.trend.sales.value("202404"), 9.0e6);
  EXPECT_FALSE(r.trend.salesSpots[1]);
}

// A line needs two adjacent points to draw a segment, so a month with no value on either side
// would be invisible without a dot. In the fifth case each month has one neighbour, so none is
// marked.
TEST(SalesPurchaseTrend, DotsMarkMonthsWithoutDrawnNeighbours) {
  using Line = QList<std::optional<double>>;
  // An empty optional, named to read as a gap in the tables below.
  const std::optional<double> _;
  const struct {
    Line line;
    QList<int> dots;
  } cases[] = {{{1.0}, {0}},
               {{1.0, 2.0, 3.0}, {}},
               {{1.0, _, 3.0}, {0, 2}},
               {{_, 2.0, _}, {1}},
               {{1.0, 2.0, _, 4.0, 5.0}, {}},
               {{_, _}, {}}};
  for (const auto& c : cases) {
    QList<int> got;
    for (int i = 0; i < c.line.size(); ++i)
      if (SalesPurchaseTrend::loneMonth(c.line, i)) got << i;
    EXPECT_EQ(got, c.dots);
  }
}

TEST(HomeMoneyKit, WrappingWeightsBadgeAndKeys) {
  const QString amount = QString::fromUtf8("₹1,23,45,678");
  const QString wrapped = homeWrappable(amount);
  // A zero-width space after each comma lets a long amount break between digit groups. The escape
  // takes exactly four hex digits, so the 23 after it is part of the amount.
  EXPECT_EQ(wrapped, QString::fromUtf8("₹1,\u200B23,\u200B45,\u200B678"));
  // Unwrapping must give back the exact original text, with no invisible characters left in it.
  EXPECT_EQ(homeUnwrapped(wrapped), amount);
  EXPECT_EQ(homeWrappable(""), "");

  // Each weight is the amount's absolute share of the total in thousandths, rounded and never
  // below 1, so a zero bucket keeps a sliver. The sum need not be 1000: {0, 0, 500} adds up to
  // 1002 and three equal amounts to 999. A zero total or an empty list gives no weights.
  const struct {
    QList<double> amounts;
    QList<int> weights;
  } bars[] = {{{0, 0, 500}, {1, 1, 1000}},
              {{0, 0, 0}, {}},
              {{}, {}},
              {{-250, 750}, {250, 750}},
              {{1, 1999}, {1, 1000}},
              {{0.5, 999.5}, {1, 1000}},
              {{1, 1, 1}, {333, 333, 333}}};
  for (const auto& b : bars) EXPECT_EQ(homeAgeBarWeights(b.amounts), b.weights);

  // The leading FF is the alpha byte; fromRgba reads it, so both colours are opaque.
  EXPECT_EQ(trendBadgeColour(true), QColor::fromRgba(0xFF16A34Au));
  EXPECT_EQ(trendBadgeColour(false), QColor::fromRgba(0xFFEF4444u));

  EXPECT_EQ(HomeYourMoney::outstandingKey("g1"), "home-os-g1");
  // A missing last part is written as the word null, which keeps the key's shape the same with or
  // without it.
  EXPECT_EQ(HomeYourMoney::topSellersKey("g1", 3, std::nullopt), "home-top-g1-3-null");
  EXPECT_EQ(HomeYourMoney::topSellersKey("g1", 4, QString("retail")), "home-top-g1-4-retail");
  EXPECT_EQ(HomeYourMoney::order(), (QStringList{"tiles", "ageing", "top-sellers"}));
}

}  // namespace trend_and_money_kit_test
