// The metric screen's figures as plain functions: the days a period reads, the value card's texts, the
// Sales-versus-Purchase pairs, the sales view's comparison and top list, and the heads and margins cards.
#include "screens/mobile/metric_detail_figures.h"

#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace metric_detail;

namespace {

// The hour defaults to ten in the morning, so a result that compares equal to a plain date has
// dropped its time of day on the way.
QDateTime at(int y, int m, int d, int h = 10) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }

// The key is given twice, as the point's leading text and as its optional last field; an empty
// value stands for a month that has no figure.
AnalyticsPoint pt(const char* key, std::optional<double> v) {
  return {QString::fromLatin1(key), v, key ? std::optional<QString>(QString::fromLatin1(key)) : std::nullopt};
}

// The count defaults to 3, so a row reads "3 bills" unless a test passes another count or an empty
// one.
AnalyticsRow item(const char* name, std::optional<double> amount, std::optional<double> previous,
                  std::optional<double> change, std::optional<double> count = 3) {
  AnalyticsRow r;
  r.name = QString::fromLatin1(name);
  r.amount = amount;
  r.previousAmount = previous;
  r.changePct = change;
  r.count = count;
  // The exact amount comes along only with the plain one, so an item without an amount carries
  // neither.
  if (amount) r.exactAmount = std::make_shared<const Json>(*amount);
  return r;
}

}  // namespace

TEST(MetricFigures, EachPeriodTypeReadsItsDaysOnTheFifteenthOfFebruary) {
  const QDateTime now = at(2025, 2, 15);
  // Start and end of the filter for types that should work from the clock alone. In the three
  // cases below no expected start is 1 July 2024, so reading the filter's own days would fail
  // them.
  const QDateTime any = at(2024, 7, 1);
  // The financial year starts on 1 April, so 15 February 2025 lies in its last quarter, from 1
  // January, and in the year that began in April 2024.
  const struct {
    DateRangeType type;
    QDate from;
  } cases[] = {{DateRangeType::mtd, QDate(2025, 2, 1)}, {DateRangeType::qtd, QDate(2025, 1, 1)},
               {DateRangeType::ytd, QDate(2024, 4, 1)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(dateRangeTypeText(c.type).toStdString());
    const auto [from, to] = loadDates(DateRangeFilter::of(c.type, any, any), now);
    EXPECT_EQ(from, c.from);
    EXPECT_EQ(to, QDate(2025, 2, 15));
  }
  // The second quarter of the financial year starts on 1 July.
  EXPECT_EQ(loadDates(DateRangeFilter::of(DateRangeType::qtd, any, any), at(2024, 8, 20)).first, QDate(2024, 7, 1));
}

// Two limits meet here: the end is cut to today, and the end may not fall before the start. The
// second case needs both.
TEST(MetricFigures, ACustomPeriodIsCutToTodayAndNeverEndsBeforeItStarts) {
  const QDateTime now = at(2025, 2, 15, 9);
  // The asked end, 31 March 2025, is past the clock's 15 February, so the end becomes today and
  // the start is left alone.
  EXPECT_EQ(loadDates(DateRangeFilter::custom(at(2024, 4, 1, 0), at(2025, 3, 31, 0)), now),
            (std::pair{QDate(2024, 4, 1), QDate(2025, 2, 15)}));
  // The whole period lies ahead. Cutting the end to 15 February would put it before the start of 1
  // March, so the period shrinks to that one day.
  EXPECT_EQ(loadDates(DateRangeFilter::custom(at(2025, 3, 1, 0), at(2025, 3, 31, 0)), now),
            (std::pair{QDate(2025, 3, 1), QDate(2025, 3, 1)}));
}

TEST(MetricFigures, ValuesSplitTheirUnitAndWordTheChange) {
  // One lakh is 100,000, so -125000 reads -1.25 with "L" kept apart as the unit. The change of
  // 3.456 is worded with one decimal and a plus sign.
  const ReportValue v = value(-125000, QStringLiteral("Sales"), 3.456);
  EXPECT_EQ(v.value, u"-1.25");
  EXPECT_EQ(v.unitLabel, u"L");
  EXPECT_EQ(v.change, u"+3.5%");
  EXPECT_TRUE(v.isPositive) << "the change decides the tone, not the amount";
  // The change rounds to zero at one decimal, yet it keeps its minus sign and its negative tone:
  // the tone follows the unrounded -0.04, not the text.
  const ReportValue small = value(5000, QStringLiteral("Sales"), -0.04);
  EXPECT_EQ(small.change, u"-0.0%");
  EXPECT_FALSE(small.isPositive);
  const ReportValue none = value(-10, QStringLiteral("Receipts"));
  EXPECT_EQ(none.change, u"");
  EXPECT_FALSE(none.isPositive) << "without a change the amount's sign decides";
  EXPECT_EQ(naValue(QStringLiteral("GST")).value, u"NA");
}

TEST(MetricFigures, TheComboNeedsSixDigitMonthsInBothAnswers) {
  // April comes twice in purchase, first 5 and then 6, and the later one is kept. The label "Apr
  // 24" is made from the key 202404, which is why the keys must be six digits.
  const auto c = combo({pt("202404", 10), pt("202405", 20), pt("202406", std::nullopt)},
                       {pt("202404", 5), pt("202406", 7), pt("202404", 6)});
  ASSERT_TRUE(c);
  ASSERT_EQ(c->points.size(), 1u) << "May is missing from purchase; June has no sales value";
  EXPECT_EQ(c->points[0], (SalesPurchaseDataPoint{QStringLiteral("Apr 24"), 10, 6}));
  // One bad key drops the whole chart, even though April alone would have made a pair.
  EXPECT_FALSE(combo({pt("202404", 10), pt("2024-05", 20)}, {pt("202404", 5)})) << "a dashed key";
  EXPECT_FALSE(combo({pt("202404", 10)}, {pt("202405", 5)})) << "no month in common";
}

TEST(MetricFigures, SalesViewWordsLastYearAndTheItemChanges) {
  AnalyticsHeadline h;
  h.value = 125000.5;
  // The exact figure is held as text so that its last zero survives; it is shown as ₹1,25,000.50
  // with Indian digit grouping.
  h.exactValue = std::make_shared<const Json>("125000.50");
  AnalyticsSalesCompared c;
  c.headline = h;
  // Only the compared copy of the headline gets a change. The plain one stays without, so the two
  // views below can be told apart by their change text.
  c.headline.changePct = 25;
  c.lastYear = 100000;
  c.comparisonLabel = QStringLiteral("FY 2023-24");
  c.itemsTitle = QStringLiteral("Items & ledgers");
  // One item for each wording: a previous amount of 0 with no change reads "from ₹0", a previous
  // 100 with no change reads NA and is not worked out from the amounts, and a given change is
  // worded even without a previous amount. The last item also has no count, so its units read NA.
  c.items = {item("Rod", 5000, 0, std::nullopt), item("Wire", 4000, 100, std::nullopt), item("Zinc", 3000, std::nullopt, -0.04, std::nullopt)};
  const SalesView v = salesView(h, &c, QStringLiteral("last year loading…"));
  EXPECT_EQ(v.value.change, u"+25.0%");
  EXPECT_EQ(v.exactText, u"₹1,25,000.50");
  EXPECT_EQ(v.comparisonLine, u"vs ₹1.00 L (₹1,00,000.00) · FY 2023-24");
  EXPECT_EQ(v.topTitle, u"Top Items & ledgers");
  ASSERT_EQ(v.topRows.size(), 3u);
  EXPECT_EQ(v.topRows[0].change, u"from ₹0");
  EXPECT_EQ(v.topRows[0].units, u"3 bills");
  EXPECT_EQ(v.topRows[1].change, u"NA");
  EXPECT_EQ(v.topRows[2].change, u"-0.0%");
  EXPECT_FALSE(v.topRows[2].positive);
  EXPECT_EQ(v.topRows[2].units, u"NA");

  // Without a comparison the third argument becomes the comparison line; in the view above, the
  // same text was passed and not used.
  const SalesView pending = salesView(h, nullptr, QStringLiteral("last year loading…"));
  EXPECT_EQ(pending.value.change, u"");
  EXPECT_EQ(pending.comparisonLine, u"last year loading…");
  EXPECT_TRUE(pending.topRows.empty());
  // Items handed over apart from the comparison fill the top list when there is no comparison, and
  // their title "Items" turns into "Top Selling Items".
  AnalyticsSalesItems plain{{item("Rod", 5000, 0, 1)}, QStringLiteral("Items")};
  EXPECT_EQ(salesView(h, nullptr, QString(), &plain).topTitle, u"Top Selling Items");
  // A comparison that arrived but has no figure for last year gets its own sentence, not the
  // waiting text.
  c.lastYear.reset();
  EXPECT_EQ(salesView(h, &c, QString()).comparisonLine, u"Last year is not available.");
  // The first argument decides whether the card is withheld: the comparison still holds a headline
  // of 125000.5, but it does not fill in for the missing one.
  AnalyticsHeadline missing;
  const SalesView na = salesView(missing, &c, QString());
  EXPECT_TRUE(na.withheld);
  EXPECT_EQ(na.value.value, u"NA");
  EXPECT_FALSE(na.comparisonLine);
}

TEST(MetricFigures, HeadsAndMarginsCards) {
  // The only amount is also the largest, and it is zero. Scaling it by the largest would be 0 / 0,
  // so the fraction has to come out as a plain 0.
  std::vector<AnalyticsProfitHead> onlyNet = {{"net_profit", "Net profit", 0.0, std::nullopt}};
  const auto bars = headBars(onlyNet);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].fraction, 0.0);
  // A bar needs an amount; a percentage alone, here 5, does not make one.
  EXPECT_TRUE(headBars(std::vector<AnalyticsProfitHead>{{"gross_profit", "Gross", std::nullopt, 5.0}}).empty());
  EXPECT_TRUE(headBars(std::nullopt).empty());
  // Given out of order on purpose, with a head the card does not draw. "other" has the largest
  // amount, 900, but must not set the scale: the bars are measured against 400, so net profit of
  // -50 gets 50 / 400 = 0.125.
  const std::vector<AnalyticsProfitHead> heads = {{"net_profit", "Net profit", -50.0, -12.5},
                                                   {"other", "Other", 900.0, 1.0},
                                                   {"trade_income", "Sales", 400.0, 100.0},
                                                   {"gross_profit", "Gross profit", 100.0, 250.0},
                                                   {"running_expenses", "Running costs", 150.0, std::nullopt}};
  const auto shown = headBars(heads);
  QStringList order;
  for (const auto& b : shown) order << b.head;
  EXPECT_EQ(order, (QStringList{"trade_income", "gross_profit", "running_expenses", "net_profit"}));
  EXPECT_EQ(shown[0].fraction, 1.0);
  EXPECT_EQ(shown[3].fraction, 0.125);
  EXPECT_EQ(shown[3].colour, 0xFFEF4444u);
  EXPECT_EQ(shown[1].colour, 0xFF16A34Au);
  EXPECT_EQ(shown[2].colour, 0xFF2D8BE0u);

  // Rings read the percentage, not the amount. The text keeps the real 250.00% while the ring
  // stops at a full 1.0, and -12.5 fills 0.125 by its size, with the sign left to text and colour.
  // The label is the card's own "Running expenses", not the reply's "Running costs".
  const auto rings = marginRings(heads);
  ASSERT_EQ(rings.size(), 3u);
  EXPECT_EQ(rings[0].percentText, u"250.00%");
  EXPECT_EQ(rings[0].fraction, 1.0);
  EXPECT_EQ(rings[1].label, u"Running expenses");
  EXPECT_TRUE(rings[1].na);
  EXPECT_EQ(rings[1].percentText, u"NA");
  EXPECT_EQ(rings[2].percentText, u"-12.50%");
  EXPECT_EQ(rings[2].fraction, 0.125);
  EXPECT_EQ(rings[2].colour, 0xFFEF4444u);
}

TEST(MetricFigures, TitlesFileNamesAndTheTopRow) {
  EXPECT_EQ(metricStyle(ReportMetric::profit).title, u"Gross Profit");
  EXPECT_EQ(metricStyle(ReportMetric::stock).cardLabel, u"Closing Stock");
  EXPECT_EQ(reportMetricText(ReportMetric::stock), u"ReportMetric.stock");
  EXPECT_EQ(iconBgColor(ReportMetric::payments, true), QColor::fromRgba(0xFF4D1F1F));
  // The index counts from 0 and the rank from 1, so 4 gives rank 5. With an empty last argument
  // the units stay blank although the item has a count of 3.
  const TopRow r = row(item("Rod", std::nullopt, std::nullopt, std::nullopt), 4, QString());
  EXPECT_EQ(r.rank, 5);
  EXPECT_EQ(r.value, u"NA");
  EXPECT_EQ(r.units, u"");
  EXPECT_EQ(r.change, u"NA");
}
