// The analysis chart's geometry as tables: the layout a chart map takes, comparison bars and their zero mark,
// the month strip's columns and hint, the plot's lines, bars, bands and connectors, the nearest tap, the
// axis form and the row keys.
#include "final/customer_analysis/customer_analysis_charts.h"

#include <QAccessible>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace analysis_chart_test {

namespace ac = analysis_chart;
using Layout = ac::Layout;

// Builds n evenly spread points. Point i has the value 100 * (i + 1) and the drill key "k" plus i,
// and its key is the prefix with a two-digit month: point 0 gets "202401". Months wrap after
// twelve, so point 12 has the key of point 0 again.
Json points(int n, const char* keyPrefix = "2024") {
  Json out = Json::array();
  for (int i = 0; i < n; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "%s%02d", keyPrefix, i % 12 + 1);
    // A single point is put in the middle, since dividing by n - 1 would then be 0 / 0, which is
    // not a number.
    out.push_back({{"key", key}, {"label", std::string("P") + std::to_string(i)}, {"value", 100 * (i + 1)}, {"unit", "INR"},
                   {"x_ratio", n == 1 ? 0.5 : double(i) / (n - 1)}, {"y_ratio", 0.5}, {"drill_key", std::string("k") + std::to_string(i)}});
  }
  return out;
}

// No points means Empty, whatever else a line chart holds. Groups turn a paired comparison from
// Rows into Groups, and an unknown kind falls through to Plot.
TEST(AnalysisChartCases, LayoutByKind) {
  const struct {
    Json chart;
    Layout layout;
  } cases[] = {
      {{{"kind", "line"}}, Layout::Empty},
      {{{"kind", "line"}, {"points", Json::array()}, {"groups", Json::array()}}, Layout::Empty},
      {{{"kind", "calendar"}, {"points", points(2)}}, Layout::Calendar},
      {{{"kind", "records"}, {"points", points(2)}}, Layout::Records},
      {{{"kind", "paired_comparison"}, {"points", points(2)}, {"groups", Json::array({{{"label", "A"}}})}}, Layout::Groups},
      {{{"kind", "paired_comparison"}, {"points", points(2)}}, Layout::Rows},
      {{{"kind", "share"}, {"points", points(2)}}, Layout::Rows},
      {{{"kind", "item_bars"}, {"points", points(2)}}, Layout::Rows},
      {{{"kind", "bridge"}, {"points", points(2)}}, Layout::Plot},
      {{{"kind", "anything"}, {"points", points(2)}}, Layout::Plot},
  };
  for (const auto& c : cases) EXPECT_EQ(ac::layoutOf(c.chart), c.layout) << c.chart.dump();
}

TEST(AnalysisChartCases, ComparisonBarsAndZeroMarks) {
  const struct {
    // The limits leave out marks that would sit on the bar area's edge. The lower one is
    // exclusive: 0.001 draws none, 0.002 does.
    double zero;
    bool mark;
  } zeros[] = {{0.0005, false}, {0.9995, false}, {0.5, true}, {0.001, false}, {0.002, true}};
  for (const auto& z : zeros) {
    const Json chart{{"zero_ratio", z.zero}};
    const ac::RowBar bar = ac::rowBar(Json{{"y_ratio", 0.8}, {"value", 5}}, chart);
    EXPECT_EQ(bar.zero.has_value(), z.mark) << z.zero;
    EXPECT_DOUBLE_EQ(bar.start, z.zero) << "the start falls back to the chart's zero";
    EXPECT_DOUBLE_EQ(bar.end, 0.8) << "the end falls back to y_ratio";
  }
  // In a width of 200 the zero at 0.5 lies at x 100 and the end at 0.9 lies at x 180, which gives
  // a bar 80 px wide.
  const ac::RowBarPaint mid = ac::rowBarPaint(ac::rowBar(Json{{"end_ratio", 0.9}, {"value", 5}}, Json{{"zero_ratio", 0.5}}), false, 200, 24);
  ASSERT_TRUE(mid.zeroMark);
  EXPECT_EQ(*mid.zeroMark, QLineF(100, -2, 100, 26)) << "2 px beyond the bar at each end";
  EXPECT_EQ(mid.bar, QRectF(100, 0, 80, 24));
  // The value is text here, yet its minus sign still turns the bar red. The bar runs backwards,
  // from 0.5 to 0.2, and in 100 px is drawn from x 20 with a width of 30.
  const ac::RowBar falling = ac::rowBar(Json{{"start_ratio", 0.5}, {"end_ratio", 0.2}, {"value", "-5"}}, Json::object());
  EXPECT_EQ(ac::rowBarPaint(falling, false, 100, 12).colour, 0xFFEF4444u);
  EXPECT_EQ(ac::rowBarPaint(falling, true, 100, 12).colour, 0xFF16A34Au) << "kept green";
  EXPECT_EQ(ac::rowBarPaint(falling, false, 100, 12).bar, QRectF(20, 0, 30, 12)) << "ends in either order";
  // 0.004 of 200 px is 0.8 px, just below the smallest bar drawn.
  const ac::RowBar sliver{0.5, 0.504, std::nullopt, false};
  EXPECT_FALSE(ac::rowBarPaint(sliver, false, 200, 24).bar) << "under 1 px is not drawn";
  // Unreadable ratios read as 0, out-of-range ones clamp.
  const ac::RowBar odd = ac::rowBar(Json{{"start_ratio", "x"}, {"end_ratio", 7}}, Json::object());
  EXPECT_DOUBLE_EQ(odd.start, 0);
  EXPECT_DOUBLE_EQ(odd.end, 1);
}

// The column count depends on the width and the text scale. At 360 px four columns are 90 px each;
// at 279 px they would be 69.75 px, and three are used.
TEST(AnalysisChartCases, MonthStrip) {
  EXPECT_EQ(ac::calendarColumns(360, 1.0), 4);
  EXPECT_TRUE(ac::calendarScrolls(12, 360, 1.0)) << "twelve months at 360: four of 90 in view, the hint shown";
  EXPECT_FALSE(ac::calendarScrolls(3, 360, 1.0));
  EXPECT_EQ(ac::calendarColumns(279, 1.0), 3);
  // 12.5 * 1.45 is 18.125 px, over the limit, while 1.44 gives exactly 18 px and keeps four
  // columns.
  EXPECT_EQ(ac::calendarColumns(360, 1.45), 2) << "12.5 px drawn above 18 px";
  EXPECT_EQ(ac::calendarColumns(360, 1.44), 4);
  // A zero reads as no sales only when the month is marked as having no activity. With activity,
  // sales and returns may cancel out, so the amount is shown.
  EXPECT_EQ(ac::calendarValueText(Json{{"value", 0}, {"unit", "INR"}, {"has_activity", false}}), u"No Sales"_qs);
  EXPECT_TRUE(ac::calendarValueText(Json{{"value", 0}, {"unit", "INR"}, {"has_activity", true}}).startsWith(u"Net ₹"_qs));
  EXPECT_EQ(ac::calendarValueText(Json{{"value", 1250000}, {"unit", "INR"}}), u"₹12.50 L"_qs);
  // A height of 112 leaves 102 px between margins of 5 px. Ratio 0.25 then lies at 5 + 0.75 * 102
  // = 81.5 and ratio 1 at the top, 5. The bar is 54 px wide with 23 px free on each side.
  const ac::MonthBarPaint m = ac::monthBarPaint(0.25, 1.0, 0.25, false, 100, 112);
  EXPECT_DOUBLE_EQ(m.zeroY, 5 + 0.75 * 102);
  ASSERT_TRUE(m.bar);
  EXPECT_EQ(*m.bar, QRectF(23, 5, 54, 0.75 * 102));
  EXPECT_EQ(ac::monthBarPaint(0.2, 0.0, 0.2, true, 100, 112).colour, 0xFFEF4444u);
  // Equal start and end leave nothing to draw, so there is no bar.
  EXPECT_FALSE(ac::monthBarPaint(0.5, 0.5, 0.5, false, 100, 112).bar);
}

TEST(AnalysisChartCases, PlotLinesBarsAndBridge) {
  // The plot keeps 22 px free at the left and right, so a width of 300 has 256 px for points.
  // Heights run downwards: ratio 0 is at 152, ratio 1 at 14, and 0.5 would be at 83.
  EXPECT_DOUBLE_EQ(ac::plotX(0, 300), 22);
  EXPECT_DOUBLE_EQ(ac::plotX(1, 300), 278);
  EXPECT_DOUBLE_EQ(ac::plotY(1), 14);
  EXPECT_DOUBLE_EQ(ac::plotY(0), 152);
  // A line with a gap: two pieces, no dot at the gap, the selected dot larger.
  Json line = points(3);
  // Without its y_ratio the middle point breaks the line, leaving one point on each side of the
  // gap.
  line[1].erase("y_ratio");
  const Json lineChart{{"kind", "line"}, {"zero_ratio", 0}};
  const std::vector<Json> lp(line.begin(), line.end());
  const ac::PlotGeometry lg = ac::plotGeometry(lineChart, lp, 300, u"k2"_qs, false, std::nullopt);
  ASSERT_EQ(lg.linePieces.size(), 2u);
  ASSERT_EQ(lg.dots.size(), 2u);
  EXPECT_DOUBLE_EQ(lg.dots[0].second, 4);
  // The second dot belongs to the third point, k2, because the gap has no dot of its own.
  EXPECT_DOUBLE_EQ(lg.dots[1].second, 7);
  EXPECT_DOUBLE_EQ(lg.zeroY, 152);
  // Plain bars with a selection highlighted: a band 1.5 bars wide, the others faded.
  const Json bars = points(4);
  const std::vector<Json> bp(bars.begin(), bars.end());
  const ac::PlotGeometry hg = ac::plotGeometry(Json{{"kind", "bars"}}, bp, 300, u"k1"_qs, true, std::nullopt);
  // Four points share the 256 px as five parts: 51.2 px, cut to the upper limit of 38. The band is
  // therefore 57 px wide.
  const double B = std::clamp(256.0 / 5, 12.0, 38.0);
  ASSERT_EQ(hg.bands.size(), 1u);
  EXPECT_DOUBLE_EQ(hg.bands[0].width(), 1.5 * B);
  ASSERT_EQ(hg.bars.size(), 4u);
  EXPECT_DOUBLE_EQ(hg.bars[1].opacity, 1);
  EXPECT_DOUBLE_EQ(hg.bars[0].opacity, 0.32);
  // Highlighting is still on here, but with an empty selected key; fading must depend on a key
  // being selected, or the whole chart would turn pale.
  const ac::PlotGeometry none = ac::plotGeometry(Json{{"kind", "bars"}}, bp, 300, QString(), true, std::nullopt);
  for (const ac::PlotBar& b : none.bars) EXPECT_DOUBLE_EQ(b.opacity, 1) << "no selection fades nothing";
  EXPECT_TRUE(none.connectors.empty());
  // A bridge joins each bar's end to the next bar, the last one to nothing.
  Json bridge = points(3);
  // The first bar ends at 0.6, where the second starts before falling to 0.3, so the two
  // connectors lie at those two heights. Three bars make two connectors.
  bridge[0]["end_ratio"] = 0.6;
  bridge[1]["start_ratio"] = 0.6;
  bridge[1]["end_ratio"] = 0.3;
  bridge[1]["value"] = -50;
  const std::vector<Json> brp(bridge.begin(), bridge.end());
  const ac::PlotGeometry bg = ac::plotGeometry(Json{{"kind", "bridge"}}, brp, 300, QString(), false, std::nullopt);
  ASSERT_EQ(bg.connectors.size(), 2u);
  EXPECT_DOUBLE_EQ(bg.connectors[0].y1(), ac::plotY(0.6));
  EXPECT_DOUBLE_EQ(bg.connectors[1].y1(), ac::plotY(0.3));
  EXPECT_EQ(bg.bars[1].colour, 0xFFEF4444u);
  // Grouped bars: two series side by side, the second at 45%, a negative one red.
  Json grouped = Json::array({{{"key", "a"}, {"x_ratio", 0.5},
                               {"series", Json::array({{{"value", 5}, {"start_ratio", 0}, {"end_ratio", 0.5}},
                                                       {{"value", -3}, {"start_ratio", 0}, {"end_ratio", 0.4}}})}}});
  const std::vector<Json> gp(grouped.begin(), grouped.end());
  const ac::PlotGeometry gg = ac::plotGeometry(Json{{"kind", "grouped_bars"}}, gp, 300, QString(), false, std::nullopt);
  ASSERT_EQ(gg.bars.size(), 2u);
  EXPECT_DOUBLE_EQ(gg.bars[1].opacity, 0.45);
  // Colour follows the sign of each value within a series, not the direction of the bar: this one
  // goes up from 0 to 0.4 and is still red.
  EXPECT_EQ(gg.bars[1].colour, 0xFFEF4444u);
  EXPECT_LT(gg.bars[0].rect.right(), gg.bars[1].rect.left());
}

TEST(AnalysisChartCases, TapsAxisAndKeys) {
  Json p = points(3);
  // The middle point sits at x 150, right under the first tap, but without a drill key it must be
  // passed over. The two others lie at 22 and 278, each 128 px away, and the tie goes to the
  // earlier one. A tap at 160 is 138 px from the first and 118 px from the last.
  p[1].erase("drill_key");
  const std::vector<Json> pts(p.begin(), p.end());
  EXPECT_EQ(ac::nearestDrillable(pts, 300, 150), 0) << "a tap exactly halfway opens the earlier point";
  EXPECT_EQ(ac::nearestDrillable(pts, 300, 149), 0);
  EXPECT_EQ(ac::nearestDrillable(pts, 300, 160), 2);
  EXPECT_EQ(ac::nearestDrillable(pts, 300, -500), 0) << "no maximum distance";
  // With no drill key left there is nothing to open, and the answer is -1 rather than an index.
  for (Json& x : p) x.erase("drill_key");
  EXPECT_EQ(ac::nearestDrillable(std::vector<Json>(p.begin(), p.end()), 300, 150), -1);
  // Any one of three things makes the axis compact: the first argument being true, more than six
  // points, or a text scale above 1.45. Six points and 1.45 are both still within the limits.
  EXPECT_FALSE(ac::compactAxis(false, 6, 1.0));
  EXPECT_TRUE(ac::compactAxis(false, 7, 1.0));
  EXPECT_TRUE(ac::compactAxis(true, 2, 1.0));
  EXPECT_FALSE(ac::compactAxis(false, 6, 1.45));
  EXPECT_TRUE(ac::compactAxis(false, 6, 1.46));

  // From here on the same rules are checked through the state object, which keeps its signal
  // connection across several charts.
  AnalysisChartState state;
  QStringList opened;
  QObject::connect(&state, &AnalysisChartState::opened, [&](const QString& k) { opened << k; });
  state.setChart(Json{{"kind", "bars"}, {"points", points(6)}}, {u"S9"_qs, u"Open supporting entries"_qs, {}});
  EXPECT_TRUE(state.valuesOnAxis());
  ASSERT_EQ(state.axis().size(), 6);
  EXPECT_EQ(state.axis()[0].toMap().value(u"label"_qs), u"Jan 24"_qs) << "month keys are a time series";
  // A point's key joins "chart", the report id and the point's own key, so points of different
  // reports do not collide.
  EXPECT_EQ(state.pointKey(0), u"chart-S9-202401"_qs);
  EXPECT_EQ(state.pointLabel(0), u"P0, ₹100.00. Open supporting entries"_qs);
  state.tapPlot(30, 300);
  EXPECT_EQ(opened, QStringList{u"k0"_qs});
  state.open(QString());
  EXPECT_EQ(opened.size(), 1) << "never with an empty key";
  // One point more than before crosses the limit of six: values leave the axis and only two axis
  // entries remain.
  state.setChart(Json{{"kind", "bars"}, {"points", points(7)}}, {u"S9"_qs, {}, {}});
  EXPECT_FALSE(state.valuesOnAxis());
  EXPECT_EQ(state.axis().size(), 2);
  // A bridge over month keys keeps its own labels; a key that is no period does too.
  state.setChart(Json{{"kind", "bridge"}, {"points", points(3)}}, {u"I6"_qs, {}, {}});
  EXPECT_EQ(state.axis()[0].toMap().value(u"label"_qs), u"P0"_qs);
  Json named = points(3);
  // Only the third key is changed, yet the first label is the one checked: a single key that is no
  // period turns the whole axis back to the points' own labels.
  named[2]["key"] = "April";
  state.setChart(Json{{"kind", "bars"}, {"points", named}}, {u"S9"_qs, {}, {}});
  EXPECT_EQ(state.axis()[0].toMap().value(u"label"_qs), u"P0"_qs);
  // I6's comparison rows show signed money; a unit shows rupee points as summary money on a 12 px bar.
  Json fall = points(1);
  fall[0]["value"] = -1250;
  state.setChart(Json{{"kind", "paired_comparison"}, {"points", fall}}, {u"I6"_qs, {}, {}});
  EXPECT_TRUE(state.rows()[0].toMap().value(u"valueText"_qs).toString().startsWith(u"-"_qs));
  // Built by name because the positional form used above sets only the first three options.
  AnalysisChartState::Options inUnit;
  inUnit.reportId = u"S1-comparison"_qs;
  inUnit.unit = OnbUnit::lakh;
  inUnit.showExact = true;
  state.setChart(Json{{"kind", "paired_comparison"}, {"points", points(1)}}, inUnit);
  const QVariantMap row = state.rows()[0].toMap();
  EXPECT_EQ(row.value(u"barHeight"_qs).toInt(), 12);
  // 100 rupees is a tiny part of a lakh, so the exact text keeps the amount readable beside the
  // rounded one.
  EXPECT_EQ(row.value(u"exactText"_qs), u"₹100.00"_qs);
  EXPECT_EQ(row.value(u"key"_qs), u"chart-S1-comparison-202401"_qs);
}

}  // namespace analysis_chart_test

namespace analysis_chart_test {

// The plot's points are accessibility nodes of the plot: a button where the point drills, selected as the chart's
// key, labelled as the point, opening it when pressed; a new chart's points are read without a rebuild.
TEST(AnalysisChartCases, PlotPointsAsAccessibilityNodes) {
  AnalysisChartState state;
  QStringList opened;
  QObject::connect(&state, &AnalysisChartState::opened, [&](const QString& k) { opened << k; });
  Json p = points(3);
  // Only the drill key goes, so the middle node should lose its button role but keep the same form
  // of name, hint included.
  p[1].erase("drill_key");
  // The third option is the selected drill key, which makes point 2 the selected node.
  state.setChart(Json{{"kind", "line"}, {"points", p}}, {u"S9"_qs, u"Open supporting entries"_qs, u"k2"_qs});
  AnalysisPlotItem plot;
  // The item is handed a plain pointer to the state. The state is declared first and so is
  // destroyed after the item that uses it.
  plot.setProperty("chart", QVariant::fromValue(&state));
  plot.setSize(QSizeF(300, 164));
  // Qt's accessibility layer owns this interface and ties it to the item, so the test does not
  // delete it.
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&plot);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->role(), QAccessible::Chart);
  ASSERT_EQ(node->childCount(), 3);
  struct Case { int index; QAccessible::Role role; bool selected; const char* name; };
  for (const Case& c : {Case{0, QAccessible::Button, false, "P0, ₹100.00. Open supporting entries"},
                        Case{1, QAccessible::StaticText, false, "P1, ₹200.00. Open supporting entries"},
                        Case{2, QAccessible::Button, true, "P2, ₹300.00. Open supporting entries"}}) {
    QAccessibleInterface* point = node->child(c.index);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->role(), c.role) << c.index;
    EXPECT_EQ(point->state().selected, c.selected) << c.index;
    EXPECT_EQ(point->text(QAccessible::Name), QString::fromUtf8(c.name));
    // Child and index must agree both ways, and the parent must lead back to the plot, because
    // assistive tools walk the tree in either direction.
    EXPECT_EQ(node->indexOfChild(point), c.index);
    EXPECT_EQ(point->parent(), node);
  }
  QAccessibleActionInterface* press = node->child(0)->actionInterface();
  ASSERT_NE(press, nullptr);
  press->doAction(QAccessibleActionInterface::pressAction());
  // The plain point offers an action interface too, so pressing it has to be harmless rather than
  // impossible.
  node->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(opened, QStringList{u"k0"_qs}) << "a point without a drill key opens nothing";

  // This pointer is kept across both chart changes below. It must stay usable after its point has
  // gone, since a caller may still hold it and ask whether it is valid.
  QAccessibleInterface* last = node->child(2);
  // The node fetched earlier is asked again, not a new one, so its child count has to come from
  // the current chart.
  state.setChart(Json{{"kind", "line"}, {"points", points(365)}}, {u"S9"_qs, {}, {}});
  EXPECT_EQ(node->childCount(), 365);
  // Point 364 has the value 100 * 365 = 36500, grouped as 36,500.00. With no hint given, the name
  // still ends in a full stop and a space.
  EXPECT_EQ(node->child(364)->text(QAccessible::Name), u"P364, ₹36,500.00. "_qs);
  state.setChart(Json{{"kind", "line"}, {"points", points(2)}}, {u"S9"_qs, {}, {}});
  EXPECT_EQ(node->childCount(), 2);
  EXPECT_FALSE(last->isValid()) << "a point the new chart lacks is gone";
  EXPECT_EQ(node->indexOfChild(last), -1);
}

}  // namespace analysis_chart_test

namespace analysis_chart_test {

// The chart is held as its own keys and its points apart: the same chart again changes nothing, any change to
// a key or to one point lays it out anew, and the points keep their order and content.
TEST(AnalysisChartCases, TheSameChartAgainIsHeld) {
  AnalysisChartState state;
  // Counts the change signals; each one stands for a new layout, so the number shows when setChart
  // treated a chart as different.
  int changes = 0;
  QObject::connect(&state, &AnalysisChartState::chartChanged, [&] { ++changes; });
  // With 30 points the month keys repeat, points 0, 12 and 24 all being "p01", so keys alone
  // cannot tell these points apart.
  const Json chart{{"kind", "line"}, {"zero_ratio", 0}, {"points", points(30, "p")}};
  const AnalysisChartState::Options o{u"S9"_qs, {}, {}};
  state.setChart(chart, o);
  ASSERT_EQ(changes, 1);
  ASSERT_EQ(state.points().size(), 30u);
  EXPECT_EQ(state.points()[29], chart["points"][29]);
  EXPECT_FALSE(state.chart().contains("points")) << "the points are held once, apart";
  EXPECT_EQ(state.chart()["kind"], "line");
  state.setChart(chart, o);
  EXPECT_EQ(changes, 1) << "the same chart again";
  // Each change is applied to a fresh copy of the base chart, so the cases do not build on one
  // another. The last three make the points missing or of a wrong kind, which must count as a
  // change like the rest.
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
  } cases[] = {
      {"a point's value", [](Json& c) { c["points"][17]["y_ratio"] = 0.9; }},
      {"one point fewer", [](Json& c) { c["points"].erase(c["points"].size() - 1); }},
      {"a chart key", [](Json& c) { c["zero_ratio"] = 0.5; }},
      {"a new chart key", [](Json& c) { c["caption"] = "More"; }},
      {"no points", [](Json& c) { c.erase("points"); }},
      {"points that are no list", [](Json& c) { c["points"] = 7; }},
      {"a point that is no map", [](Json& c) { c["points"][3] = 7; }},
  };
  for (const Case& c : cases) {
    Json next = chart;
    c.change(next);
    // Going back to the base chart may itself signal, so the count is read only afterwards.
    state.setChart(chart, o);
    const int before = changes;
    state.setChart(next, o);
    EXPECT_EQ(changes, before + 1) << c.what;
    // Setting the changed chart twice shows that it was stored as compared: malformed points, such
    // as the number 7, must also be recognised the second time.
    state.setChart(next, o);
    EXPECT_EQ(changes, before + 1) << c.what << ", again";
  }
  // Not a map at all reads as an empty chart, held as such.
  state.setChart(Json(5), o);
  // Read after the first non-map chart, which replaces the last case's chart and may signal. A
  // list then gives the same empty chart, so the count must stand still.
  const int before = changes;
  state.setChart(Json::array(), o);
  EXPECT_EQ(changes, before);
  EXPECT_TRUE(state.points().empty());
}

}  // namespace analysis_chart_test
