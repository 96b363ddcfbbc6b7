// S5's share drill as tables: the share label, where a money chart's bars stand, their common unit and the
// drill's texts (fallbacks, the workings line).
#include "final/customer_analysis/velmora_sales_share_drill.h"
#include "kits/report/onb_fmt.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace share_drill_test {

TEST(ShareDrillCases, ShareLabelIsTwoDecimalsOfANumberOnly) {
  struct Case {
    const char* value;
    const char* label;
  } cases[] = {{"12.5", "12.50%"}, {"9", "9.00%"}, {"-1.5", "-1.50%"}, {"\"12.3\"", "—"}, {"null", "—"}, {"{}", "—"}};
  for (const Case& c : cases) {
    const Json v = Json::parse(c.value);
    EXPECT_EQ(share_drill::shareLabel(&v), QString::fromUtf8(c.label)) << c.value;
  }
  EXPECT_EQ(share_drill::shareLabel(nullptr), u"—"_s);
}

TEST(ShareDrillCases, BarBoxes) {
  struct Case {
    double start, end, zero, height;
    share_drill::BarBox box;
  } cases[] = {
      {0, 1, 0, 96, {96, 0, 96}},
      {0.6, 0.2, 0, 96, {96, 96 - 0.6 * 96, 0.4 * 96}},  // the segment spans the smaller to the larger ratio
      {0.5, 0.25, 0.5, 96, {48, 48, 0.25 * 96}},        // below a raised zero line
      {0.3, 0.3, 0.3, 96, {96 - 0.3 * 96, 96 - 0.3 * 96, 0}},
      {-0.1, 1.2, 0, 100, {100, -20, 130}},              // ratios as sent, unclamped
  };
  for (const Case& c : cases) {
    const share_drill::BarBox b = share_drill::barBox(c.start, c.end, c.zero, c.height);
    EXPECT_NEAR(b.zeroY, c.box.zeroY, 1e-9) << c.start << " " << c.end;
    EXPECT_NEAR(b.top, c.box.top, 1e-9) << c.start << " " << c.end;
    EXPECT_NEAR(b.height, c.box.height, 1e-9) << c.start << " " << c.end;
  }
}

TEST(ShareDrillCases, MoneyBarsShareOneUnit) {
  // 1.2 crore and 80 lakh: the median is one crore, so both are in crore.
  const Json chart = Json::parse(R"({"zero_ratio": 0, "points": [
      {"key": "prior", "label": "FY 2023-24", "value": 12000000, "start_ratio": 0, "end_ratio": 1},
      {"key": "current", "label": "FY 2024-25", "value": 8000000, "start_ratio": 0, "end_ratio": 0.6667}]})");
  const QVariantList bars = share_drill::moneyBars(&chart);
  ASSERT_EQ(bars.size(), 2);
  EXPECT_EQ(bars[0].toMap().value(u"unit"_s).toInt(), int(OnbUnit::crore));
  EXPECT_EQ(bars[1].toMap().value(u"unit"_s).toInt(), int(OnbUnit::crore));
  EXPECT_FALSE(bars[0].toMap().value(u"current"_s).toBool());
  EXPECT_TRUE(bars[1].toMap().value(u"current"_s).toBool());
  EXPECT_NEAR(bars[1].toMap().value(u"height"_s).toDouble(), 0.6667 * 96, 1e-9);
  // Small figures stay in rupees; a value sent as text is read; no points or no map draws nothing.
  const Json small = Json::parse(R"({"points": [{"key": "current", "value": "950.5"}, {"key": "prior", "value": 400}]})");
  EXPECT_EQ(share_drill::moneyBars(&small)[0].toMap().value(u"unit"_s).toInt(), int(OnbUnit::rupee));
  EXPECT_EQ(share_drill::moneyBars(&small)[0].toMap().value(u"value"_s).toDouble(), 950.5);
  for (const char* none : {R"({"points": []})", R"({})", R"([1, 2])", R"("chart")"}) {
    const Json c = Json::parse(none);
    EXPECT_TRUE(share_drill::moneyBars(&c).isEmpty()) << none;
  }
  EXPECT_TRUE(share_drill::moneyBars(nullptr).isEmpty());
}

TEST(ShareDrillCases, DrillTextsAndTheirFallbacks) {
  // An empty reading: the report's headline and summary, no charts; the workings still there.
  Json report = Json::parse(R"({"id": "S5", "headline": "This customer's share.", "summary": "No sales to share.",
      "basis_label": "Net sales before GST",
      "share_view": {"velmora": {}, "basis_label": "Share of net sales", "prior_label": "FY 2023-24", "current_label": "FY 2024-25",
                     "prior_customer_sales": 250000.5, "current_customer_sales": -1500, "company_current_sales": "60000",
                     "prior_share_pct": 10, "current_share_pct": "2.5", "source_label": "From the synced books",
                     "current_share_note": "The company has no net sales in this period.", "prior_share_note": ""}})");
  ShareDrillView v = share_drill::view(report);
  EXPECT_EQ(v.title, u"This customer's share."_s);
  EXPECT_FALSE(v.charted);
  EXPECT_EQ(v.summary, u"No sales to share."_s);
  EXPECT_EQ(v.calculationInfo, u"Share of net sales"_s);
  EXPECT_EQ(v.currentNote, u"The company has no net sales in this period."_s);
  EXPECT_EQ(v.priorNote, QString());
  const QVariantList workings = v.workings;
  ASSERT_EQ(workings.size(), 2);
  EXPECT_EQ(workings[0].toMap().value(u"label"_s).toString(), u"FY 2023-24"_s);
  EXPECT_EQ(workings[0].toMap().value(u"line"_s).toString(), u"₹2,50,000.50 ÷ — × 100"_s);
  EXPECT_EQ(workings[0].toMap().value(u"share"_s).toString(), u"10.00%"_s);
  EXPECT_EQ(workings[1].toMap().value(u"line"_s).toString(), u"-₹1,500.00 ÷ ₹60,000.00 × 100"_s);
  EXPECT_EQ(workings[1].toMap().value(u"share"_s).toString(), u"—"_s) << "a share sent as text";
  EXPECT_EQ(v.sourceLabel, u"From the synced books"_s);

  // The server's reading: its cause is the title, its note the first working line, and both charts drawn.
  report["share_view"]["velmora"] = Json::parse(R"({"cause": "The share rose.", "calculation_info": "Share = customer ÷ company.",
      "customer_chart": {"points": [{"key": "prior", "value": 50000}, {"key": "current", "value": 72000}]},
      "company_chart": "not a map"})");
  v = share_drill::view(report);
  EXPECT_EQ(v.title, u"The share rose."_s);
  EXPECT_TRUE(v.charted);
  EXPECT_EQ(v.calculationInfo, u"Share = customer ÷ company."_s);
  EXPECT_EQ(v.customerBars.size(), 2);
  EXPECT_TRUE(v.companyBars.isEmpty()) << "a chart that is no map draws nothing";
  // No share view at all reads as empty maps.
  v = share_drill::view(Json::object());
  EXPECT_FALSE(v.charted);
  EXPECT_EQ(v.workings[1].toMap().value(u"line"_s).toString(), u"— ÷ — × 100"_s);
}

}  // namespace share_drill_test
