// The cash position skyline's choices and the money-flow chart's axes as tables.
#include "kits/dashboard_cards/dashboard_money_cards.h"
#include "kits/dashboard_cards/money_flow_trend_card.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace money_cards_test {

// Feeds hand-picked inputs to static functions and compares the texts, heights, positions and axis
// limits they return, so no widget is drawn. Most tests loop over a table of cases and stream the
// case's input into the failure message. The two small builders serve the skyline tests: one
// decodes UTF-8 literals, needed for the rupee sign and the middle dot, the other fills a day
// whose overdraft is zero unless given. No state passes from one test to the next.
QString u8(const char* s) { return QString::fromUtf8(s); }

CashPositionDay day(const char* date, double inBank, double od = 0, double bankShare = 0.5, double odShare = 0) {
  return {QString::fromLatin1(date), inBank, od, bankShare, odShare};
}

// The selected index is clamped to the list: with three days, 7 shows index 2 and -3 shows index
// 0. Amounts are cut to whole rupees, not rounded, so 99000.6 reads ₹99,000.
TEST(CashSkyline, ShownDayIsClampedAndOdHalvesFollowAnyDay) {
  const QList<CashPositionDay> days{day("20240401", 125000), day("20240402", 99000.6, 0.01), day("20240403", 5000)};
  const struct {
    int selected;
    int shown;
    const char* bankLabel;
    const char* bankAmount;
  } cases[] = {{0, 0, "Money in bank · 01-Apr-2024", "₹1,25,000"},
               {7, 2, "Money in bank · 03-Apr-2024", "₹5,000"},
               {-3, 0, "Money in bank · 01-Apr-2024", "₹1,25,000"},
               {1, 1, "Money in bank · 02-Apr-2024", "₹99,000"}};
  for (const auto& c : cases) {
    const CashSkyline s = CashPositionSkyline::of(days, c.selected);
    EXPECT_FALSE(s.empty);
    EXPECT_EQ(s.shown, c.shown) << c.selected;
    // The flag looks at the whole list, so it holds even when the shown day has no overdraft;
    // otherwise the layout would change from day to day.
    EXPECT_TRUE(s.showOd) << "one day's 0.01 is enough";
    EXPECT_EQ(s.bankLabel, u8(c.bankLabel));
    EXPECT_EQ(s.bankAmount, u8(c.bankAmount));
    EXPECT_EQ(s.odLabel, QStringLiteral("OD / CC used · money owed"));
  }
  // The shown day had no OD: its row reads ₹0.
  EXPECT_EQ(CashPositionSkyline::of(days, 0).odAmount, u8("₹0"));

  EXPECT_TRUE(CashPositionSkyline::of({}, 0).empty);
  // 0.009 is under the 0.01 threshold, so it counts as no overdraft and the label stays empty too.
  const CashSkyline noOd = CashPositionSkyline::of({day("20240401", 10, 0.009), day("20240402", 20)}, 0);
  EXPECT_FALSE(noOd.showOd);
  EXPECT_TRUE(noOd.odLabel.isEmpty());
}

TEST(CashSkyline, BarHeightFromAmountAndShareWithAFloorOf12) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Full height is 48, so a share of 0.5 gives 24. A share of 0.1 would give 4.8 and is raised to
  // 12, but the floor applies only when amount and share are both positive and usable: an amount
  // below 0.01, a share of zero or less, or a NaN gives 0.
  const struct {
    double amount, share, height;
  } cases[] = {{0.005, 0.3, 0}, {0.01, 0.3, 14.4}, {5000, 0.1, 12}, {5000, 0, 0}, {5000, -0.2, 0},
               {5000, 1, 48},   {5000, 0.5, 24},   {-100, 0.5, 0},  {nan, 0.5, 0},   {5000, nan, 0}};
  for (const auto& c : cases)
    EXPECT_NEAR(CashPositionSkyline::barHeight(c.amount, c.share), c.height, 1e-9) << c.amount << " " << c.share;
}

TEST(CashSkyline, SlotsAreAtMost32WideWithTheRestBetweenThem) {
  // Seven slots in 350 could be 50 wide but stop at 32, so the last starts at 350 - 32 = 318.
  // Thirty slots fall below the cap and touch each other. A single slot stays at the left edge.
  const struct {
    double width;
    int n;
    double slot;
    double lastX;
  } cases[] = {{350, 7, 32, 318}, {350, 30, 350.0 / 30, 350 - 350.0 / 30}, {350, 1, 32, 0}, {0, 3, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_NEAR(CashPositionSkyline::slotWidth(c.width, c.n), c.slot, 1e-9) << c.n;
    const QList<double> xs = CashPositionSkyline::slotXs(c.width, c.n);
    // Must be an ASSERT: first() and last() below need a non-empty list.
    ASSERT_EQ(xs.size(), c.n);
    EXPECT_DOUBLE_EQ(xs.first(), 0);
    EXPECT_NEAR(xs.last(), c.lastX, 1e-9) << c.n;
  }
  EXPECT_TRUE(CashPositionSkyline::slotXs(350, 0).isEmpty());
}

// The flag decides, not the day's own amount: the same day with 500 owed leaves it out when the
// flag is false.
TEST(CashSkyline, SpokenLabelHasAnOdPartOnlyWithTheOdHalves) {
  const CashPositionDay d = day("20240405", 123456.7, 500);
  EXPECT_EQ(CashPositionSkyline::spokenLabel(d, false), u8("05-Apr-2024, money in bank ₹1,23,456"));
  EXPECT_EQ(CashPositionSkyline::spokenLabel(d, true), u8("05-Apr-2024, money in bank ₹1,23,456, OD or CC used ₹500"));
}

TEST(MoneyFlowAxis, FourRoundStepsOverTheLargestAbsoluteValue) {
  // The largest absolute value is divided by four, raised to a round step and multiplied back:
  // 1001 / 4 = 250.25 becomes 500, giving 2000. NaN is skipped, and an empty or all-zero list
  // gives 1.
  const struct {
    QList<double> values;
    double want;
  } cases[] = {{{}, 1},          {{0, 0}, 1},        {{3}, 4},          {{999}, 1000},       {{1000}, 1000},
               {{1001}, 2000},   {{37000}, 40000},   {{123456}, 200000}, {{0.5}, 0.8},       {{-5, 3}, 8},
               {{12, -40000}, 40000}, {{std::numeric_limits<double>::quiet_NaN(), 3}, 4}};
  for (const auto& c : cases) {
    const double got = moneyFlowAxisMax(c.values);
    EXPECT_NEAR(got, c.want, c.want * 1e-12) << c.values.size() << " first " << (c.values.isEmpty() ? 0 : c.values.first());
  }
  // A logarithm just short of a whole number still gives the exact power of ten.
  EXPECT_EQ(MoneyFlowChart::niceCeil(1000), 1000);
  // Steps are 1, 2, 2.5 or 5 times a power of ten, and a value already on a step stays there.
  EXPECT_EQ(MoneyFlowChart::niceCeil(250), 250);
  EXPECT_EQ(MoneyFlowChart::niceCeil(251), 500);
  EXPECT_EQ(MoneyFlowChart::niceCeil(0), 1);
  EXPECT_EQ(MoneyFlowChart::niceCeil(-3), 1);
  EXPECT_NEAR(MoneyFlowChart::niceCeil(0.125), 0.2, 1e-15);
  // Both series share one axis, so the negative value in the second list sets the limit.
  EXPECT_EQ(MoneyFlowChart::yMax({10, 20}, {-37000}), 40000);
}

TEST(MoneyFlowAxis, YLabelsFromTheTopAndXLabelsPickedAndWritten) {
  EXPECT_EQ(MoneyFlowChart::yLabels(4000000), (QStringList{"40L", "30L", "20L", "10L", "0"}));
  EXPECT_EQ(MoneyFlowChart::yLabels(1).last(), QStringLiteral("0"));

  // Up to five points are all labelled. Beyond that, five positions are spread evenly and rounded:
  // for 12 points the spacing is 11 / 4 = 2.75, giving 0, 3, 6, 8 and 11.
  const struct {
    int n;
    QList<int> want;
  } picks[] = {{12, {0, 3, 6, 8, 11}}, {6, {0, 1, 3, 4, 5}}, {5, {0, 1, 2, 3, 4}}, {2, {0, 1}}, {0, {}}, {1, {0}}};
  for (const auto& p : picks) EXPECT_EQ(MoneyFlowChart::axisLabels(p.n), p.want) << p.n;

  // Text that is not a date is kept up to 16 characters; longer text is cut to 14 plus two dots.
  const struct {
    const char* in;
    const char* want;
  } labels[] = {{"2024-04", "Apr-24"},
                {"2024-04-05", "05-Apr-24"},
                {"Seventeen chars!!", "Seventeen char.."},
                {"Sixteen chars!!!", "Sixteen chars!!!"},
                {"Q1", "Q1"}};
  for (const auto& l : labels) EXPECT_EQ(MoneyFlowChart::xLabel(u8(l.in)), u8(l.want)) << l.in;
  EXPECT_NEAR(MoneyFlowChart::heightFor(1.0), 168, 1e-9);
}

}  // namespace money_cards_test
