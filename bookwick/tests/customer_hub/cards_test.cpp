// The deck's concern cards as tables: which card a finding gets, and the texts, figures and fills each card
// works out from its finding (sales, items, share, rankings, why sales changed, recent orders, position cards).
#include "final/customer_analysis/customer_ageing_swipe.h"
#include "final/customer_analysis/customer_analysis_orders.h"
#include "final/customer_analysis/customer_promoted_swipes.h"
#include "final/customer_analysis/customer_rankings.h"
#include "final/customer_analysis/customer_sales_movement_swipe.h"
#include "final/customer_analysis/customer_sales_share_velmora.h"

#include <QColor>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace cards_test {

namespace hc = hub_cards;

// Takes a QVariant so that both a face's own list and a list nested inside a row, such as a
// cause's "points", can be passed. An entry that is no map, or a key that is absent, reads back as
// empty text, 0 or false instead of failing. The index must exist, so check the size first where
// it can vary.
QVariantMap at(const QVariant& list, int i) { return list.toList().at(i).toMap(); }

// The id alone settles some rows, while others need a second field: S3 turns on the chart kind, I1
// and I2 on the state, and S1 on a percent label. A finding that misses its second condition falls
// back to Generic, and so does an id sent as a number.
TEST(HubCards, DispatchByIdStateAndChartKind) {
  const struct {
    Json finding;
    hc::Kind kind;
  } cases[] = {
      {{{"id", "stock.customer_traded_margin"}}, hc::Kind::TradedMargin},
      {{{"id", "customer.payment_speed"}}, hc::Kind::PaymentSpeed},
      {{{"id", "customer.rankings"}}, hc::Kind::Rankings},
      {{{"id", "customer.concentration_position"}}, hc::Kind::Concentration},
      {{{"id", "customer.overdue_movement"}}, hc::Kind::Overdue},
      {{{"id", "customer.recent_sales_orders"}}, hc::Kind::Orders},
      {{{"id", "I6"}}, hc::Kind::Movement},
      {{{"id", "S3"}, {"chart", {{"kind", "buying_timeline"}}}}, hc::Kind::Rhythm},
      {{{"id", "S3"}, {"chart", {{"kind", "monthly_columns"}}}}, hc::Kind::Generic},
      {{{"id", "S9"}}, hc::Kind::Trend},
      {{{"id", "S5"}}, hc::Kind::Share},
      {{{"id", "I1"}, {"state", "available"}}, hc::Kind::ItemGraph},
      {{{"id", "I2"}, {"state", "partial"}}, hc::Kind::Generic},
      {{{"id", "I5"}, {"state", "available"}}, hc::Kind::ItemGraph},
      {{{"id", "S1"}, {"performance", {{"percent_label", "up 12%"}}}}, hc::Kind::Sales},
      {{{"id", "S1"}}, hc::Kind::Generic},
      {{{"id", "S7"}}, hc::Kind::Generic},
      {{{"id", 5}}, hc::Kind::Generic},
  };
  // The dumped finding tells which table row failed, and EXPECT lets the remaining rows run.
  for (const auto& c : cases) EXPECT_EQ(hc::kindOf(c.finding), c.kind) << c.finding.dump();
}

TEST(HubCards, GenericCardItemRowsAndUnavailable) {
  // I1 "partial" is generic: at most two rows, each with its change wording.
  const Json i1{{"id", "I1"}, {"state", "partial"}, {"headline", "Two items moved"}, {"period_label", "FY 2024-25"},
                {"rows", Json::array({{{"name", "Rice"}, {"change_value", -50000}, {"change_label", "-50K"}, {"change_state", "declines"}},
                                      {{"name", "Dal"}, {"change_value", "25000"}, {"change_label", "+25K"}, {"change_state", "increases"}},
                                      {{"name", "Oil"}, {"change_value", 10}}})}};
  // Three rows go in and two come out in the order sent, so Oil, which has no wording of its own,
  // is the one cut.
  const HubCardFace g = hc::genericFace(i1);
  EXPECT_EQ(g.title, QStringLiteral("Which item sales changed?"));
  EXPECT_FALSE(g.headlineShown);
  ASSERT_EQ(g.itemRows.size(), 2);
  // The caption wording follows change_state, and the figure is formatted afresh from
  // change_value. Dal's amount arrives as the text "25000" and still reads "₹25 K", not the "+25K"
  // of its change_label.
  EXPECT_EQ(at(g.itemRows, 0).value("caption").toString(), QStringLiteral("Net item value fell"));
  EXPECT_EQ(at(g.itemRows, 1).value("caption").toString(), QStringLiteral("Net item value rose"));
  EXPECT_EQ(at(g.itemRows, 1).value("figure").toString(), QStringLiteral("₹25 K"));
  EXPECT_EQ(g.caption, QStringLiteral("FY 2024-25"));
  EXPECT_FALSE(g.chartShown) << "item findings never chart in the generic card";
  // I2 partial: headline and its display metric labelled; an unavailable S7 shows its summary and no chart.
  const Json i2{{"id", "I2"}, {"state", "partial"}, {"headline", "Quantities"}, {"display_metric_key", "qty"},
                {"metrics", Json::array({{{"key", "qty"}, {"label", "Quantity"}, {"value", 12}, {"unit", "count"}}})}};
  EXPECT_TRUE(hc::genericFace(i2).metric.labelShown);
  const Json s7{{"id", "S7"}, {"state", "unavailable"}, {"summary", "No sales yet."},
                {"chart", {{"points", Json::array({{{"key", "a"}}})}}}};
  // The summary takes the place of the card's content. The finding does carry a chart point, so it
  // is the unavailable state that keeps the chart hidden.
  EXPECT_EQ(hc::genericFace(s7).unavailable, QStringLiteral("No sales yet."));
  EXPECT_FALSE(hc::genericFace(s7).chartShown);
}

TEST(HubCards, SalesCardFiguresAndBars) {
  // The two end ratios lie just outside 0 to 1 so that the limiting at both ends is exercised. The
  // fixture is changed step by step further down, so the order of the checks matters.
  Json s1{{"id", "S1"},
          {"headline", "Sales rose"},
          {"performance", {{"percent_label", "up 12.5%"}, {"current_label", "This year"}, {"prior_label", "Last year"}}},
          {"metrics", Json::array({{{"key", "prior_sales"}, {"value", 8000000}, {"unit", "INR"}, {"label", "Earlier"}},
                                   {{"key", "current_sales"}, {"value", 12000000}, {"unit", "INR"}, {"label", "Latest"}},
                                   {{"key", "change"}, {"value", 4000000}, {"unit", "INR"}, {"label", "Change"}}})},
          {"comparison_chart", {{"min_value", 0},
                                {"points", Json::array({{{"key", "prior_sales"}, {"value", 8000000}, {"end_ratio", -0.2}, {"drill_key", "comparison"}},
                                                        {{"key", "current_sales"}, {"value", 12000000}, {"end_ratio", 1.4}, {"drill_key", "current"}}})}}}};
  // The second argument is the text scale. The larger bar sets the unit for both: 12000000 is 1.2
  // crore, so 8000000 is also written in crore, as 0.8, though alone it would be 80 lakh.
  HubCardFace f = hc::salesFace(s1, 1.0);
  EXPECT_EQ(f.title, QStringLiteral("Sales were up 12.5%"));
  EXPECT_FALSE(f.tile.shown) << "no change tile with a percent label";
  EXPECT_EQ(f.figureKind, HubCardFigure::Bars);
  // An end ratio of -0.2 is raised to 0, which keeps the bar from being drawn backwards.
  EXPECT_EQ(at(f.bars, 0).value("ratio").toDouble(), 0.0);
  EXPECT_EQ(at(f.bars, 1).value("ratio").toDouble(), 1.0) << "1.4 fills the whole 112";
  // Bar labels come from the performance block and win over the metrics' own "Latest" and
  // "Earlier".
  EXPECT_EQ(at(f.bars, 1).value("label").toString(), QStringLiteral("This year"));
  EXPECT_EQ(at(f.bars, 0).value("label").toString(), QStringLiteral("Last year"));
  // The point's key closes the bar's key, while its drill_key travels separately as the drill
  // target, so the two can differ.
  EXPECT_EQ(at(f.bars, 1).value("key").toString(), QStringLiteral("chart-S1-comparison-current_sales"));
  EXPECT_EQ(at(f.bars, 1).value("drill").toString(), QStringLiteral("current"));
  // Both in crore: the pair's unit.
  EXPECT_TRUE(at(f.bars, 0).value("figure").toString().endsWith(QStringLiteral("Cr")));
  // Large text or a scale not from 0: the analysis chart; no points: the tiles; no percent: the headline and tile.
  EXPECT_EQ(hc::salesFace(s1, 1.5).figureKind, HubCardFigure::Chart);
  // From here the scale no longer starts at 0. Bars measured from 0 would misstate the proportion,
  // so the chart is used even at normal text size.
  s1["comparison_chart"]["min_value"] = 100;
  EXPECT_EQ(hc::salesFace(s1, 1.0).figureKind, HubCardFigure::Chart);
  // min_value is still 100 here, so having no points outranks the scale rule and gives tiles
  // instead of the chart.
  s1["comparison_chart"]["points"] = Json::array();
  s1["performance"]["percent_label"] = "";
  f = hc::salesFace(s1, 1.0);
  EXPECT_EQ(f.figureKind, HubCardFigure::Tiles);
  // Three metrics give two tiles because the change goes to the separate tile, which appears once
  // the percent label is empty.
  EXPECT_EQ(f.tiles.size(), 2);
  EXPECT_EQ(f.title, QStringLiteral("Sales were Sales rose"));
  EXPECT_EQ(f.tile.label, QStringLiteral("Change"));
}

TEST(HubCards, ItemGraphScaleHalvesAndSentence) {
  // Tea has no change_value and comes first, so dropping it also shifts the later rows: A becomes
  // row 0 and B row 1 of the face.
  Json i1{{"id", "I1"}, {"state", "available"}, {"headline", "Items moved"},
          {"rows", Json::array({{{"name", "Tea"}}, {{"name", "A"}, {"change_value", -50000}, {"change_state", "declines"}},
                                {{"name", "B"}, {"change_value", "25000"}, {"change_state", "increases"}}})}};
  HubCardFace f = hc::itemGraphFace(i1, 1.0);
  ASSERT_EQ(f.rows.size(), 2) << "a row without a change is dropped";
  // The scale is the largest change by size, ignoring its sign: the greater of 50000 and 25000.
  EXPECT_EQ(f.rowScale, 50000.0);
  EXPECT_EQ(f.sentence, QStringLiteral("A fell; B rose."));
  // Falls fill the left half and rises the right, each as a share of the row scale: A gives 50000
  // / 50000 = 1 on the left, B gives 25000 / 50000 = 0.5 on the right.
  EXPECT_EQ(at(f.rows, 0).value("left").toDouble(), 1.0);
  EXPECT_EQ(at(f.rows, 0).value("right").toDouble(), 0.0);
  EXPECT_EQ(at(f.rows, 1).value("right").toDouble(), 0.5);
  EXPECT_EQ(at(f.rows, 0).value("figure").toString(), QStringLiteral("-₹50 K"));
  // Index 2 is B in the finding, as Tea still counts there. With a state that is neither a rise
  // nor a fall, the sentence cannot be built and the headline stands in.
  i1["rows"][2]["change_state"] = "flat";
  EXPECT_EQ(hc::itemGraphFace(i1, 1.0).sentence, QStringLiteral("Items moved"));
  // The limit applies to a 14 point size after scaling: 14 × 20/14 is exactly 20 and stays normal,
  // while 14 × 1.5 = 21 is large.
  EXPECT_FALSE(hc::itemGraphFace(i1, 20.0 / 14.0).large) << "exactly 20 points keeps the normal layout";
  EXPECT_TRUE(hc::itemGraphFace(i1, 1.5).large);
  // I2: the first complete row, 120 against 80.
  const Json i2{{"id", "I2"}, {"state", "available"}, {"headline", "Fewer bags"},
                {"rows", Json::array({{{"quantity_complete", false}, {"previous_quantity", 1}, {"current_quantity", 2}},
                                      {{"quantity_complete", true}, {"previous_quantity", 120}, {"current_quantity", 80}, {"unit", "bags"}}})}};
  // The first row is passed over because its quantities are marked incomplete, even though both
  // numbers are present.
  f = hc::itemGraphFace(i2, 1.0);
  ASSERT_EQ(f.bars.size(), 2);
  EXPECT_EQ(at(f.bars, 0).value("figure").toString(), QStringLiteral("120 bags"));
  EXPECT_EQ(at(f.bars, 0).value("fill").toDouble(), 1.0);
  // Both fills are measured against the larger quantity, so the earlier 120 is full and the latest
  // is 80 / 120 = 2/3.
  EXPECT_NEAR(at(f.bars, 1).value("fill").toDouble(), 2.0 / 3.0, 1e-9);
  EXPECT_TRUE(f.income);
  // I5 without rows: headline and caption; the caption from the chart's two labels, else the period.
  Json i5{{"id", "I5"}, {"state", "available"}, {"headline", "Returns"}, {"period_label", "FY"},
          {"chart", {{"points", Json::array({{{"key", "prior"}, {"label", "2023-24"}}, {{"key", "current"}, {"label", "2024-25"}}})}}}};
  f = hc::itemGraphFace(i5, 1.0);
  EXPECT_TRUE(f.bars.isEmpty());
  EXPECT_EQ(f.caption, QStringLiteral("Earlier: 2023-24\nLatest: 2024-25"));
  // Both labels are needed. Emptying one drops the whole two-line caption, leaving no half-filled
  // "Earlier:" line, and the period takes over.
  i5["chart"]["points"][0]["label"] = "";
  EXPECT_EQ(hc::itemGraphFace(i5, 1.0).caption, QStringLiteral("FY"));
}

TEST(HubCards, MovementSwipeCausesAndRatios) {
  // The fixture mixes a full cause, one whose chart is text instead of a map, and a third that
  // exceeds the two the card shows. The first point's ratios run backwards and the second's fall
  // outside 0 to 1.
  const Json i6{{"id", "I6"},
                {"headline", "Hidden with causes"},
                {"metrics", Json::array({{{"key", "sales_change"}, {"value", 125000}}})},
                {"presentation_causes",
                 Json::array({{{"key", "price"}, {"drill_key", "movement_bills"}, {"title", "Price"}, {"value", -125000},
                               {"chart", {{"points", Json::array({{{"label", "Rice"}, {"unit", "INR"}, {"value", -125000},
                                                                   {"start_ratio", 0.8}, {"end_ratio", 0.3}},
                                                                  {{"label", "Dal"}, {"value_label", "As sent"}, {"unit", "INR"},
                                                                   {"value", 5}, {"start_ratio", -0.2}, {"end_ratio", 1.4}}})}}}},
                              {{"key", "qty"}, {"title", "Quantity"}, {"chart", "not a map"}},
                              {{"key", "third"}, {"title", "Never shown"}}})}};
  const HubCardFace f = movement_swipe::face(i6);
  ASSERT_EQ(f.causes.size(), 2);
  // Causes replace the headline, so the one sent in the finding must not appear beside them.
  EXPECT_TRUE(f.headline.isEmpty());
  const QVariantMap price = at(f.causes, 0);
  EXPECT_EQ(price.value("key").toString(), QStringLiteral("swipe-i6-cause-price"));
  // The figure is built from value when no label is sent: 125000 / 100000 = 1.25 lakh, with the
  // minus sign ahead of the rupee sign.
  EXPECT_EQ(at(price.value("points"), 0).value("value").toString(), QStringLiteral("-₹1.25 L"));
  // A falling step arrives as start 0.8 and end 0.3. The two are put in ascending order, so start
  // can serve as the bar's near edge and the width stays positive.
  EXPECT_EQ(at(price.value("points"), 0).value("start").toDouble(), 0.3);
  EXPECT_EQ(at(price.value("points"), 0).value("end").toDouble(), 0.8);
  // A value_label sent with the point is used word for word, ahead of anything worked out from its
  // value of 5.
  EXPECT_EQ(at(price.value("points"), 1).value("value").toString(), QStringLiteral("As sent"));
  // The ratios are also held within the track: -0.2 becomes 0 and 1.4 becomes 1.
  EXPECT_EQ(at(price.value("points"), 1).value("start").toDouble(), 0.0);
  EXPECT_EQ(at(price.value("points"), 1).value("end").toDouble(), 1.0);
  EXPECT_EQ(price.value("effect").toString(), QStringLiteral("-₹1.25 L"));
  EXPECT_TRUE(at(f.causes, 1).value("drill").toString().isEmpty());
  // A chart of the wrong type leaves the cause in place with no points, and the card is still
  // built.
  EXPECT_TRUE(at(f.causes, 1).value("points").toList().isEmpty());
  // No cause: the headline follows; no sales_change metric: "—".
  const HubCardFace none = movement_swipe::face(Json{{"headline", "Nothing stands out"}});
  EXPECT_EQ(none.headline, QStringLiteral("Nothing stands out"));
  EXPECT_EQ(none.figure, QStringLiteral("—"));
}

TEST(HubCards, RecentOrdersCountsWarningAndBars) {
  // One order with one line covers the singular wording. A bar_fraction of 1.7 is cut to a full
  // bar, and the window's end date is read from the year-month-day digits.
  const HubCardFace one = recent_orders::face(Json{{"order_count", 1}, {"item_line_count", 1}, {"as_on_date", "20250331"},
                                                   {"rows", Json::array({{{"stock_item_name", "Rice"}, {"bar_fraction", 1.7}}})}});
  EXPECT_EQ(one.counts, QStringLiteral("1 order · 1 item line"));
  EXPECT_TRUE(one.more.isEmpty());
  EXPECT_EQ(at(one.items, 0).value("fill").toDouble(), 1.0);
  EXPECT_EQ(one.window, QStringLiteral("Last 30 days to 31 March 2025"));
  Json rows = Json::array();
  // Five lines against the two the card has room for; no item_line_count is sent, so the count of
  // 5 comes from the rows themselves.
  for (int i = 0; i < 5; ++i) rows.push_back({{"stock_item_name", "Item " + std::to_string(i)}});
  // The flag sits on the third line, which is not among the two shown, so the warning has to be
  // worked out over the full list before it is cut.
  rows[2]["story_due_state"] = "needs_checking";
  const HubCardFace five = recent_orders::face(Json{{"order_count", "3"}, {"rows", rows}});
  EXPECT_EQ(five.counts, QStringLiteral("3 orders · 5 item lines"));
  EXPECT_EQ(five.items.size(), 2);
  // 5 lines less the 2 shown leaves 3.
  EXPECT_EQ(five.more, QStringLiteral("3 more item lines in the report"));
  EXPECT_TRUE(five.checking) << "a third line needing a check still warns";
  EXPECT_EQ(at(five.items, 0).value("fill").toDouble(), 0.0);
}

TEST(HubCards, OverdueBarsImprovedAndWorsened) {
  // Opaque colours with alpha in the top byte, the form QColor::rgba() returns, so they can be
  // compared directly.
  const quint32 green = 0xFF16A34A, danger = 0xFFB91C1C, muted = 0xFF6B7280, card = 0xFFFFFFFF;
  Json f{{"classification", "improved"}, {"headline", "Better"}, {"earlier_overdue", 200000}, {"current_overdue", "50000"},
         {"earlier_as_on", "20240331"}, {"current_as_on", "20250331"}};
  HubCardFace o = hc::overdueFace(f, green, danger, muted, card);
  ASSERT_EQ(o.bars.size(), 2);
  // The larger of the two amounts is the full bar, so the latest is 50000 / 200000 = 0.25. The
  // latest amount is sent as text and is still read as a number.
  EXPECT_EQ(at(o.bars, 0).value("fill").toDouble(), 1.0);
  EXPECT_EQ(at(o.bars, 1).value("fill").toDouble(), 0.25);
  EXPECT_EQ(at(o.bars, 1).value("colour").value<QColor>().rgba(), green);
  EXPECT_EQ(at(o.bars, 0).value("colour").value<QColor>().rgba(), hc::blend(green, card, 0.55)) << "earlier paler";
  EXPECT_EQ(at(o.bars, 0).value("label").toString(), QStringLiteral("Earlier · 31 March 2024"));
  // The same finding is reused with the amounts swapped, so the full bar moves to the latest and
  // its colour changes to the danger one.
  f["classification"] = "worsened";
  f["earlier_overdue"] = 50000;
  f["current_overdue"] = 200000;
  o = hc::overdueFace(f, green, danger, muted, card);
  EXPECT_EQ(at(o.bars, 1).value("fill").toDouble(), 1.0);
  EXPECT_EQ(at(o.bars, 1).value("colour").value<QColor>().rgba(), danger);
  EXPECT_EQ(at(o.bars, 0).value("fill").toDouble(), 0.25);
  // Not comparable: the latest scaled to itself; unavailable: the fixed verdict.
  f["classification"] = "not_comparable";
  // earlier_overdue is still set to 50000 here. The classification alone removes the earlier bar,
  // and the latest is then its own scale: 200000 / 200000 = 1.
  o = hc::overdueFace(f, green, danger, muted, card);
  EXPECT_TRUE(o.earlierMissing);
  ASSERT_EQ(o.bars.size(), 1);
  EXPECT_EQ(at(o.bars, 0).value("fill").toDouble(), 1.0);
  // The reason sent with the finding does not replace the verdict's fixed wording.
  EXPECT_EQ(hc::overdueFace(Json{{"state", "unavailable"}, {"reason", "No bills"}}, green, danger, muted, card).verdict,
            QStringLiteral("Overdue comparison unavailable."));
  // The finding is still "not_comparable", so entry 0 is the latest amount. A negative amount
  // keeps its entry but has no bar drawn.
  f["current_overdue"] = -10;
  EXPECT_FALSE(at(hc::overdueFace(f, green, danger, muted, card).bars, 0).value("barShown").toBool());
}

TEST(HubCards, ShareFillsAndAgeingBands) {
  // Both limits are included, and a ratio outside them hides the bar instead of being cut to fit
  // as on the sales card. The share text stays either way. The first entry must spell out
  // std::pair, because the list's element type is deduced from it.
  for (const auto& [fill, shown] : {std::pair{0.0, true}, {1.0, true}, {1.01, false}, {-0.01, false}}) {
    const HubCardFace c = hc::concentrationFace(Json{{"sales", {{"share_pct", 12.3}, {"fill_ratio", fill}, {"reason", "none"}}}}, 1, 2);
    EXPECT_EQ(at(c.shares, 0).value("barShown").toBool(), shown) << fill;
    EXPECT_EQ(at(c.shares, 0).value("share").toString(), QStringLiteral("12.3%"));
  }
  // The first share is dated by the financial year and the second by the selected date. With no
  // share_pct sent, the text is a dash and not 0%.
  const HubCardFace c = hc::concentrationFace(Json{{"financial_year", {{"from_date", "20240401"}, {"to_date", "20250331"}}}}, 1, 2);
  EXPECT_EQ(at(c.shares, 0).value("period").toString(), QStringLiteral("1 April 2024–31 March 2025"));
  EXPECT_EQ(at(c.shares, 1).value("period").toString(), QStringLiteral("As at selected date"));
  EXPECT_EQ(at(c.shares, 1).value("share").toString(), QStringLiteral("—"));

  // The three bands cover a renamed label ("0-30" reads as 1–30 days), an amount sent as text, and
  // an unknown band whose amount cannot be read. That last one keeps its own name as label and
  // cannot be tapped.
  const HubCardFace a = ageing_swipe::face(Json{{"largest_band", "31-60"},
                                                {"bands", Json::array({{{"band", "0-30"}, {"amount", 1000}, {"bar_ratio", 0.5}},
                                                                       {{"band", "31-60"}, {"amount", "9000"}, {"bar_ratio", 1}},
                                                                       {{"band", "Odd"}, {"amount", "n/a"}}})}});
  EXPECT_EQ(at(a.bands, 0).value("label").toString(), QStringLiteral("1–30 days"));
  EXPECT_FALSE(at(a.bands, 0).value("largest").toBool());
  EXPECT_TRUE(at(a.bands, 1).value("largest").toBool());
  EXPECT_EQ(at(a.bands, 2).value("amount").toString(), QStringLiteral("Amount unavailable"));
  EXPECT_FALSE(at(a.bands, 2).value("tappable").toBool());
  EXPECT_EQ(at(a.bands, 2).value("label").toString(), QStringLiteral("Odd"));
  EXPECT_EQ(at(a.bands, 1).value("key").toString(), QStringLiteral("velmora-ageing-band-31-60"));
  // Width and text scale must both fit, with 280 and 1.3 still allowed. The next two lines break
  // one condition at a time: 279 is too narrow, and a scale of 1.4 is too large even at 400 wide.
  EXPECT_TRUE(ageing_swipe::oneLine(280, 1.3));
  EXPECT_FALSE(ageing_swipe::oneLine(279, 1.0));
  EXPECT_FALSE(ageing_swipe::oneLine(400, 1.4));
  EXPECT_EQ(ageing_swipe::bandLabel(QStringLiteral("91+")), QStringLiteral("More than 90 days"));
}

TEST(HubCards, SalesShareConcern) {
  // With no share_view the card still has its headline, and the summary serves as the closing
  // line; bars and scale stay empty.
  const HubCardFace bare = share_concern::face(Json{{"headline", "Steady"}, {"basis_label", "Net sales"}, {"summary", "Same share."}});
  EXPECT_EQ(bare.headline, QStringLiteral("Steady"));
  EXPECT_TRUE(bare.bars.isEmpty());
  EXPECT_TRUE(bare.scale.isEmpty());
  EXPECT_EQ(bare.closing, QStringLiteral("Same share."));
  // Here the cause is sent inside the share view and becomes the closing line. The chart has a
  // max_value but no min_value, and its first point has start and end in reverse order.
  const Json s5{{"share_view",
                 {{"velmora", {{"cause", "Share grew"},
                               {"share_chart", {{"max_value", 12.5}, {"zero_ratio", 0.1},
                                                {"points", Json::array({{{"key", "prior"}, {"value", 9}, {"start_ratio", 0.6}, {"end_ratio", 0.2}},
                                                                        {{"key", "current"}, {"value", 12.5}},
                                                                        {{"key", "x"}, {"value", "12.3"}}})}}}}}}}};
  const HubCardFace f = share_concern::face(s5);
  // Shares have two decimals, so 9 is written 9.00%. Unlike the amounts on other cards, a share
  // sent as text is not converted and shows a dash.
  EXPECT_EQ(at(f.bars, 0).value("share").toString(), QStringLiteral("9.00%"));
  EXPECT_EQ(at(f.bars, 1).value("share").toString(), QStringLiteral("12.50%"));
  EXPECT_EQ(at(f.bars, 2).value("share").toString(), QStringLiteral("—")) << "a number sent as text";
  // The ends are put in order, 0.6 and 0.2 becoming 0.2 to 0.6.
  EXPECT_EQ(at(f.bars, 0).value("start").toDouble(), 0.2);
  EXPECT_EQ(at(f.bars, 0).value("end").toDouble(), 0.6);
  EXPECT_TRUE(at(f.bars, 1).value("current").toBool());
  // The missing lower end is written as a dash and not assumed to be 0.
  EXPECT_EQ(f.scale, QStringLiteral("Common scale: — to 12.50%"));
  EXPECT_EQ(f.closing, QStringLiteral("Share grew"));
}

// Builds a rankings report whose oddities sit at fixed indexes, and the tests below rely on them:
// measure 1 has a text where its selected map belongs and no rows, and measure 2 is keyed
// "overdue". The rest are keyed by index, "m0" and "m1".
Json rankingsReport(int measures, int rows) {
  Json list = Json::array();
  for (int m = 0; m < measures; ++m) {
    Json r = Json::array();
    // Amounts fall with rank, from 1000 × rows down to 1000. Row 3 is the selected customer and
    // row 4 is partial, so a report needs at least five rows to include both.
    for (int i = 0; i < rows; ++i)
      r.push_back({{"rank", std::to_string(i + 1)}, {"ledger_guid", "l" + std::to_string(i)}, {"customer", "C" + std::to_string(i)},
                   {"amount", 1000 * (rows - i)}, {"selected", i == 3}, {"partial", i == 4}});
    list.push_back({{"key", m == 2 ? "overdue" : "m" + std::to_string(m)}, {"label", "M" + std::to_string(m)},
                    {"selected", m == 1 ? Json("lost") : Json{{"ordinal", "4th"}, {"amount", 4000}, {"partial", true}}},
                    {"rows", m == 1 ? Json::array() : r}});
  }
  return Json{{"headline", "4th of 30"}, {"measures", list}, {"reason", "No ranking"}};
}

TEST(HubCards, RankingsCardAndScreen) {
  // The dense layout needs three measures at normal text size. At 1.6 the same three are stacked
  // instead.
  EXPECT_FALSE(customer_rankings::cardFace(rankingsReport(2, 3), 1.0).dense);
  EXPECT_TRUE(customer_rankings::cardFace(rankingsReport(3, 3), 1.0).dense);
  EXPECT_FALSE(customer_rankings::cardFace(rankingsReport(3, 3), 1.6).dense);
  EXPECT_TRUE(customer_rankings::cardFace(rankingsReport(3, 3), 1.6).stacked);
  const HubCardFace card = customer_rankings::cardFace(rankingsReport(3, 3), 1.0);
  // Qt treats a null and an empty string as equal, so this passes for either.
  EXPECT_EQ(at(card.measures, 1).value("place").toString(), QString()) << "a selected that is not a map";
  EXPECT_EQ(at(card.measures, 1).value("figure").toString(), QStringLiteral("—"));
  EXPECT_FALSE(at(card.measures, 1).value("partial").toBool());
  EXPECT_FALSE(at(card.measures, 2).value("hero").toBool()) << "overdue is the smaller figure";
  EXPECT_TRUE(at(card.measures, 0).value("hero").toBool());

  // Five rows show at first and each step adds up to ten: 12 rows go 5, 12, and 30 rows go 5, 15,
  // 25, 30. The empty text at the end of each list means nothing is left to load.
  for (const auto& [rows, steps] : {std::pair{12, std::vector<QString>{"Load 7 more", ""}},
                                    std::pair{30, std::vector<QString>{"Load 10 more", "Load 10 more", "Load 5 more", ""}}}) {
    // A new state for each case, so the visible count starts at five again.
    CustomerRankingsState s;
    s.open(QStringLiteral("Co"), QStringLiteral("C3"), rankingsReport(1, rows));
    EXPECT_EQ(s.shownRows().size(), 5);
    for (const QString& want : steps) {
      EXPECT_EQ(s.loadMoreText(), want) << rows << " rows, " << s.visibleRows() << " shown";
      // The text is read before loading because it announces the coming step. The last pass loads
      // once more with nothing left, and the size check after the loop shows that this adds no
      // rows.
      s.loadMore();
    }
    EXPECT_EQ(s.shownRows().size(), rows);
  }
  CustomerRankingsState s;
  s.open(QStringLiteral("Co"), QStringLiteral("C3"), rankingsReport(3, 30));
  EXPECT_EQ(s.selectedKey(), QStringLiteral("m0"));
  // Raises the visible count to 15 first, so the 5 expected after the tab change proves a reset
  // and not just the starting value.
  s.loadMore();
  s.selectTab(QStringLiteral("overdue"));
  EXPECT_EQ(s.visibleRows(), 5);
  EXPECT_EQ(s.selectedKey(), QStringLiteral("overdue"));
  EXPECT_TRUE(s.tabRows().at(2).toMap().value("selected").toBool());
  // Index 3 is the row the report marks as selected, and it lies within the first five shown.
  EXPECT_TRUE(s.shownRows().at(3).toMap().value("selected").toBool());
  // Row 4 is the partial one, which is what puts the dash in its unassessed field.
  EXPECT_EQ(s.shownRows().at(4).toMap().value("unassessed").toString(), QStringLiteral("—"));
  // The row key is built from the ledger_guid, so it stays with the customer when the rank
  // changes.
  EXPECT_EQ(s.shownRows().at(0).toMap().value("key").toString(), QStringLiteral("ranked-l0"));
  CustomerRankingsState none;
  // With an empty list of measures there is no tab to select, and the report's reason is kept for
  // the screen to show.
  none.open({}, {}, Json{{"reason", "No customers ranked"}, {"measures", Json::array()}});
  EXPECT_FALSE(none.hasMeasures());
  EXPECT_EQ(none.reason(), QStringLiteral("No customers ranked"));
}

}  // namespace cards_test
