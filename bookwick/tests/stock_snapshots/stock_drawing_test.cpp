// The stock painters' geometry, the tint and text style, the kit's readers and production entries, and the
// movement card's decisions as tables of snapshots.
#include "core/reply_check.h"
#include "kits/stock_chart/stock_drawing.h"
#include "final/stock_snapshot/stock_movement_card.h"
#include "final/stock_snapshot/stock_snapshot_kit.h"
#include "kits/qb/qb_widgets.h"
#include "tests/support/qt_print.h"

#include <QColor>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace stock_drawing_test {

// The range is stretched to include zero, so bars have a base: 5 and 20 give 0..20. No values or
// all zeros give 0..1, because a range of no height could not be divided by when scaling.
TEST(StockDrawingCases, PlotRangeAndBarPair) {
  EXPECT_EQ(PlotRange::of({}), (PlotRange{0, 1}));
  EXPECT_EQ(PlotRange::of({0, 0}), (PlotRange{0, 1}));
  EXPECT_EQ(PlotRange::of({5, 20}), (PlotRange{0, 20}));
  EXPECT_EQ(PlotRange::of({-4, 8}), (PlotRange{-4, 8}));

  // w 40, h 140: band 128, zero of 0..20 at y 134 (the bottom grid line).
  const StockShapes s = stockBarPair({0, 20}, 10.0, 20.0, 40, 140, 0xFF111111u);
  ASSERT_EQ(s.lines.size(), 3u) << "both present: no dash";
  // Grid lines sit at the top, middle and bottom of the band: 6, 6 + 64 = 70 and 6 + 128 = 134.
  EXPECT_EQ(s.lines[0].line, QLineF(0, 6, 40, 6));
  EXPECT_EQ(s.lines[1].line, QLineF(0, 70, 40, 70));
  EXPECT_EQ(s.lines[2].line, QLineF(0, 134, 40, 134));
  ASSERT_EQ(s.bars.size(), 2u);
  // 10 of 20 is half the band, so 64 high with its top at 134 - 64 = 70. The two bars of 10 and
  // the gap of 4 make 24, centred in 40, which puts the left edge at 8.
  EXPECT_EQ(s.bars[0], (StockBar{QRectF(8, 70, 10, 64), 2, kStockReceived}));
  EXPECT_EQ(s.bars[1], (StockBar{QRectF(22, 6, 10, 128), 2, kStockIssued}));

  // `bars` lists the rectangles of the figures that are present, and `dash` tells whether at least
  // one is missing.
  struct Case {
    const char* name;
    PlotRange range;
    std::optional<double> in, out;
    std::vector<QRectF> bars;
    bool dash;
  };
  // Zero and missing must look different: a recorded 0 yields a bar of no height and no dash,
  // while nullopt yields no bar and a dash. Two missing figures still share a single dash.
  const std::vector<Case> cases = {
      {"all zero on 0..1: no height", {0, 1}, 0.0, 0.0, {QRectF(8, 134, 10, 0), QRectF(22, 134, 10, 0)}, false},
      {"issued missing: its dash", {0, 20}, 10.0, std::nullopt, {QRectF(8, 70, 10, 64)}, true},
      {"both missing: grid and dash", {0, 20}, std::nullopt, std::nullopt, {}, true},
      // -4..8: zero at 6 + 8 * 128 / 12; -4 hangs to the bottom line.
      {"negative issued below zero", {-4, 8}, 8.0, -4.0,
       {QRectF(8, 6, 10, 8 * 128.0 / 12), QRectF(22, 6 + 8 * 128.0 / 12, 10, 4 * 128.0 / 12)}, false},
  };
  for (const Case& c : cases) {
    const StockShapes got = stockBarPair(c.range, c.in, c.out, 40, 140, 1);
    // Has to stop the test on a mismatch, since the loop below indexes both lists by the expected
    // size.
    ASSERT_EQ(got.bars.size(), c.bars.size()) << c.name;
    for (std::size_t i = 0; i < c.bars.size(); ++i) {
      // Tops and heights can hold 128 / 12, which has no exact binary form, so they get a
      // tolerance; the left edges are whole numbers and must match exactly.
      EXPECT_NEAR(got.bars[i].rect.top(), c.bars[i].top(), 1e-9) << c.name;
      EXPECT_NEAR(got.bars[i].rect.height(), c.bars[i].height(), 1e-9) << c.name;
      EXPECT_EQ(got.bars[i].rect.left(), c.bars[i].left()) << c.name;
    }
    EXPECT_EQ(got.lines.size(), c.dash ? 4u : 3u) << c.name;
    if (c.dash) {
      // The dash comes after the three grid lines, so it is drawn over them: 8 wide around the
      // middle x of 20, at half the band's height.
      EXPECT_EQ(got.lines.back(), (StockLine{QLineF(16, 70, 24, 70), 2, 1})) << c.name;
    }
  }
}

TEST(StockDrawingCases, ClosingLine) {
  // With no months there is not even a baseline, unlike a single month, which still gets one.
  EXPECT_TRUE(stockClosingLine({}, {0, 1}, 300, 80, 1).lines.empty());
  // One point: a dot in the middle and a baseline of no length.
  const StockShapes one = stockClosingLine({5.0}, {0, 5}, 300, 80, 1);
  ASSERT_EQ(one.dots.size(), 1u);
  // The band runs from y 12 to y 68 in a height of 80. 5 is the top of 0..5, so the dot lies at
  // 12, and one month is centred in the full width of 300.
  EXPECT_EQ(one.dots[0].centre, QPointF(150, 12));
  ASSERT_EQ(one.lines.size(), 1u);
  EXPECT_EQ(one.lines[0].line, QLineF(150, 68, 150, 68));
  // A missing middle month breaks the line in two.
  const StockShapes broken = stockClosingLine({1.0, std::nullopt, 2.0, 4.0}, {0, 4}, 400, 80, 1);
  // Months without a figure get no dot. Month 1 keeps its dot although the gap leaves it no
  // neighbour to be joined to.
  EXPECT_EQ(broken.dots.size(), 3u);
  ASSERT_EQ(broken.lines.size(), 2u) << "the baseline and the segment from month 3 to 4";
  // Four months share 400, so their centres are 50, 150, 250 and 350. A closing of 2 on 0..4 lies
  // at 12 + 2 * 56 / 4 = 40, and 4 lies at the top.
  EXPECT_EQ(broken.lines[1].line, QLineF(250, 12 + 2 * 56.0 / 4, 350, 12));
  // All zero on 0..1: along the bottom of the band, on the zero line.
  const StockShapes flat = stockClosingLine({0.0, 0.0}, PlotRange::of({0, 0}), 200, 80, 1);
  EXPECT_EQ(flat.dots[0].centre.y(), 68);
  EXPECT_EQ(flat.lines[0].line.y1(), 68);
}

// With false the light colour is returned as it is. With true it is ignored, and the main colour
// comes back with its alpha lowered to 41 of 255, about 16 percent.
TEST(StockDrawingCases, TintAndTextStyle) {
  EXPECT_EQ(stockTint(false, kStockViolet, kStockVioletLight), kStockVioletLight);
  EXPECT_EQ(QColor::fromRgba(stockTint(true, kStockViolet, kStockVioletLight)).alpha(), 41);
  // The mask drops the alpha byte, so this checks that the tint leaves red, green and blue
  // untouched.
  EXPECT_EQ(stockTint(true, kStockViolet, kStockVioletLight) & 0xFFFFFFu, kStockViolet & 0xFFFFFFu);
  const OnbStyle s = stockTs(false, 600, std::nullopt, 13);
  // Line height and letter spacing were not passed, so these two are the defaults; the last call
  // shows that a given spacing replaces them.
  EXPECT_EQ(s.lineHeight, 1.21);
  EXPECT_EQ(s.letterSpacing, 0.0);
  EXPECT_EQ(s.weight, 600);
  EXPECT_EQ(s.size, 13.0);
  EXPECT_EQ(stockTs(true, 700, 0xFF123456u, 11, 1.4, 0.5).letterSpacing, 0.5);
}

TEST(StockDrawingCases, KitReadersAndProductionEntries) {
  const Json none = Json::object();
  // An empty snapshot has to be readable: the readers walk nested keys, and a missing level must
  // give an empty text or false, not throw.
  EXPECT_EQ(stock_kit::kind(none), QString());
  EXPECT_FALSE(stock_kit::finished(none) || stock_kit::raw(none) || stock_kit::consumed(none));
  const Json raw{{"character", {{"character", {{"kind", "Raw material"}}}}}, {"presentation", {{"show_consumption", false}}}};
  EXPECT_TRUE(stock_kit::raw(raw));
  EXPECT_FALSE(stock_kit::consumed(raw)) << "the flag hides consumption on a raw material";
  const Json finished{{"character", {{"character", {{"kind", "Finished goods"}}}}}, {"presentation", {{"show_consumption", true}}},
                      {"context", {{"base_unit", "kg"}}}};
  // Finished goods count as consumed when the flag says so; the raw material above shows the flag
  // working the other way.
  EXPECT_TRUE(stock_kit::consumed(finished));
  // The context has just a base_unit here, so that one is used when there is no display_unit.
  EXPECT_EQ(stock_kit::unit(finished), QStringLiteral("kg"));
  EXPECT_EQ(stock_kit::unit(none), QString());
  // An empty unit must not leave a trailing space behind the number.
  EXPECT_EQ(stock_kit::qty(5.0, QString()), QStringLiteral("5"));

  // A list with no_activity and rows: the note first, the rows, then the closing note; a leg without q reads "—".
  Json snap = finished;
  snap["production_materials"] = {{"state", "no_activity"},
                                  {"rows", {{{"Journal", "SJ/4"}, {"Date", "20250310"}, {"voucher_guid", "v4"},
                                             {"display_legs", {{{"nm", "Wheat"}, {"q", "12.5"}, {"display_unit", "kg"}},
                                                               {{"nm", "Bags"}, {"current_unit", "nos"}}}}}}}};
  const QVariantMap m = stock_kit::productionEntries(snap, false);
  // The state picks the note and does not suppress the rows: "no_activity" here still comes with
  // one entry, and both are shown.
  EXPECT_EQ(m["note"].toString(), QStringLiteral("No production entry recorded in this month."));
  const QVariantList entries = m["entries"].toList();
  ASSERT_EQ(entries.size(), 1);
  const QVariantMap e = entries[0].toMap();
  EXPECT_EQ(e["title"].toString(), QStringLiteral("Stock journal SJ/4 · 10-Mar-2025"));
  EXPECT_EQ(e["voucherGuid"].toString(), QStringLiteral("v4"));
  const QVariantList legs = e["legs"].toList();
  ASSERT_EQ(legs.size(), 2);
  EXPECT_EQ(legs[0].toMap()["value"].toString(), QStringLiteral("12.5 kg"));
  // The missing quantity becomes a dash but keeps its unit, which falls back to current_unit when
  // the leg has no display_unit.
  EXPECT_EQ(legs[1].toMap()["value"].toString(), QStringLiteral("— nos"));
  EXPECT_EQ(m["closingNote"].toString(), QStringLiteral("Materials recorded in these entries, not a Bill of Materials."));
  // Usage of a finished good, and a raw material's list, read production_usage; missing altogether: one note.
  const QVariantMap usage = stock_kit::productionEntries(snap, true);
  EXPECT_EQ(usage["note"].toString(), QStringLiteral("Production entries could not be established for this selection."));
  EXPECT_TRUE(usage["entries"].toList().isEmpty());
  // Without a list there is nothing for a closing note to describe, so it stays empty.
  EXPECT_EQ(usage["closingNote"].toString(), QString());
  Json r = raw;
  // Json::array keeps the single row inside a list; plain braces could be read as an object.
  // "Journal" is a number here, so the reader must not insist on text.
  r["production_usage"] = {{"state", "history_with_identity_limitation"}, {"rows", Json::array({Json{{"Journal", 7}}})}};
  // For a raw material the same `false` reads production_usage, because its entries tell what it
  // went into. The closing note therefore speaks of output, not materials.
  const QVariantMap rawList = stock_kit::productionEntries(r, false);
  EXPECT_EQ(rawList["note"].toString(), QStringLiteral("Recorded history is available, but the current item identity needs checking."));
  EXPECT_EQ(rawList["closingNote"].toString(), QStringLiteral("Output recorded in these production entries."));
  // Without production_materials the list falls back to materials.
  Json fallback = finished;
  fallback["materials"] = {{"state", "ready"}, {"rows", Json::array({Json::object()})}};
  // A row without a single field still counts as an entry, so an incomplete record is not silently
  // dropped.
  EXPECT_EQ(stock_kit::productionEntries(fallback, false)["entries"].toList().size(), 1);
}

namespace {

// The default figures balance: opening 1 + inward 10 - outward 4 = closing 7, with the outward all
// sold. Cases change single figures, so a surprising result can be traced to that change.
Json month(const std::string& m, Json figures = Json::object()) {
  Json row{{"month", m}, {"inward_quantity", 10}, {"sold_quantity", 4}, {"outward_quantity", 4}, {"opening_quantity", 1},
           {"closing_quantity", 7}, {"other_outward_quantity", 0}};
  for (auto& [k, v] : figures.items()) row[k] = v;
  return row;
}
// Makes `n` months from January 2024; `selected` is a zero-based index and must be below n. `edit`
// replaces whole top-level keys, so passing "movement" would throw away the months built here.
Json snapshot(int n, std::optional<int> selected = std::nullopt, Json edit = Json::object()) {
  Json months = Json::array();
  // The zero padding keeps months in the six-digit form, 202401 and not 20241; it holds up to
  // December.
  for (int i = 0; i < n; ++i) months.push_back(month("2024" + std::string(i + 1 < 10 ? "0" : "") + std::to_string(i + 1)));
  Json s{{"movement", {{"from_date", "20240101"}, {"to_date", "20240731"}, {"months", months}}},
         {"context", {{"display_unit", "bag"}}}};
  if (selected) s["material_selection"] = {{"month", months[std::size_t(*selected)]["month"]}};
  for (auto& [k, v] : edit.items()) s[k] = v;
  return s;
}
QStringList columnMonths(const QVariantMap& card) {
  QStringList out;
  for (const QVariant& c : card["columns"].toList()) out << c.toMap()["month"].toString();
  return out;
}
// Looks through the shown columns for a key such as "bar-202403-sold_quantity". An empty map means
// the bar is not drawn, and one case relies on that.
QVariantMap bar(const QVariantMap& card, const QString& key) {
  for (const QVariant& c : card["columns"].toList())
    for (const QVariant& b : c.toMap()["bars"].toList())
      if (b.toMap()["key"] == key) return b.toMap();
  return {};
}

}  // namespace

TEST(StockDrawingCases, MovementWindows) {
  struct Case {
    int n, selected, start, end;
  };
  // Start is included and end is not; -1 means no selection. {7, 2} gives indexes 1 to 3 with the
  // selected month in the middle, {7, 6} ends on the last month, and selecting the first month
  // shows it alone.
  for (const Case& c : std::vector<Case>{{0, -1, 0, 0}, {4, -1, 1, 4}, {4, 0, 0, 1}, {7, 2, 1, 4}, {7, 6, 4, 7}, {7, 0, 0, 1}, {2, -1, 0, 2}})
    EXPECT_EQ(stock_movement::windowOf(c.n, c.selected), (stock_movement::Window{c.start, c.end, c.selected})) << c.n << "/" << c.selected;

  // No months: no buttons, no bars, the legend and the note; the table its header and footer.
  QVariantMap card = stock_movement::card(snapshot(0), false, false, false, false);
  EXPECT_FALSE(card["showWindow"].toBool());
  EXPECT_TRUE(card["columns"].toList().isEmpty());
  EXPECT_EQ(card["legend"].toList().size(), 2) << "inward and sold";
  EXPECT_EQ(card["note"].toString(), QStringLiteral("Tap a month to see its opening and closing stock."));
  EXPECT_TRUE(card["tableRows"].toList().isEmpty());
  EXPECT_EQ(card["tableFooter"].toString(), QStringLiteral("Tap a month for its opening and closing, materials and entries."));
  // The range comes from the movement's own from and to dates, so it can be shown even when there
  // are no months.
  EXPECT_EQ(card["range"].toString(), QStringLiteral("01-Jan-2024 to 31-Jul-2024 · tap a month"));
  EXPECT_EQ(card["unitCaption"].toString(), QStringLiteral("in bag"));

  // 4 months, none selected: the newest three; "Earlier months" the oldest; "Later months" off.
  card = stock_movement::card(snapshot(4), false, false, false, false);
  EXPECT_EQ(columnMonths(card), (QStringList{"202402", "202403", "202404"}));
  EXPECT_TRUE(card["earlierEnabled"].toBool());
  // Selecting 202401 opens a window of that month alone, the {4, 0} row above, so going back does
  // not repeat February to April.
  EXPECT_EQ(card["earlierMonth"].toString(), QStringLiteral("202401"));
  EXPECT_FALSE(card["laterEnabled"].toBool());
  EXPECT_EQ(card["windowRange"].toString(), QStringLiteral("Feb 2024 – Apr 2024"));

  // 7 with the third: months 2-4 shown, "Later months" selects 7; busy turns both off.
  card = stock_movement::card(snapshot(7, 2), false, false, false, false);
  EXPECT_EQ(columnMonths(card), (QStringList{"202402", "202403", "202404"}));
  // Later goes to 202407 and not to the next month: its window is 202405 to 202407, which follows
  // on from April without a gap or an overlap.
  EXPECT_EQ(card["laterMonth"].toString(), QStringLiteral("202407"));
  EXPECT_EQ(card["earlierMonth"].toString(), QStringLiteral("202401"));
  EXPECT_EQ(card["stripMonth"].toString(), QStringLiteral("Mar 2024"));
  // The same snapshot with just the second argument changed, so the months on both sides still
  // exist and it is the busy state that disables the buttons.
  card = stock_movement::card(snapshot(7, 2), true, false, false, false);
  EXPECT_FALSE(card["laterEnabled"].toBool());
  EXPECT_FALSE(card["earlierEnabled"].toBool());

  // A selected month not among the months: nothing highlighted, the newest three, the note.
  Json stray = snapshot(7);
  stray["material_selection"] = {{"month", "209901"}};
  card = stock_movement::card(stray, false, false, false, false);
  EXPECT_EQ(columnMonths(card), (QStringList{"202405", "202406", "202407"}));
  EXPECT_FALSE(card["hasSelection"].toBool());
  // The flow describes one selected month, so its key is absent altogether when the selection
  // matches none.
  EXPECT_FALSE(card.contains("flow"));
}

TEST(StockDrawingCases, MovementBarsFlowAndTable) {
  // Largest 10 over all months, none negative: 10 → 120, 4 → 48; a zero figure a 2 px stub.
  Json s = snapshot(3, 2);
  s["movement"]["months"][0]["sold_quantity"] = 0;
  QVariantMap card = stock_movement::card(s, false, false, false, false);
  EXPECT_EQ(bar(card, "bar-202403-inward_quantity")["height"].toDouble(), 120);
  EXPECT_EQ(bar(card, "bar-202403-sold_quantity")["height"].toDouble(), 48);
  // Tops count down from the plot's upper edge, so a bar of 48 standing on the floor at 120 starts
  // at 72.
  EXPECT_EQ(bar(card, "bar-202403-sold_quantity")["top"].toDouble(), 72);
  EXPECT_EQ(bar(card, "bar-202403-sold_quantity")["width"].toInt(), 4);
  // The stub keeps a recorded zero visible; scaled strictly, it would have no height at all.
  EXPECT_EQ(bar(card, "bar-202401-sold_quantity")["height"].toDouble(), 2);
  EXPECT_TRUE(bar(card, "bar-202401-other_outward_quantity").isEmpty()) << "no month moved out otherwise";
  // A negative sold figure in one month halves every bar, with the zero line at 60.
  s["movement"]["months"][0]["sold_quantity"] = -5;
  card = stock_movement::card(s, false, false, false, false);
  EXPECT_EQ(bar(card, "bar-202403-inward_quantity")["height"].toDouble(), 60);
  EXPECT_EQ(bar(card, "bar-202403-inward_quantity")["top"].toDouble(), 0);
  // The negative bar hangs down from the zero line, and 5 of the largest 10 takes half of the
  // remaining 60, which gives 30.
  EXPECT_EQ(bar(card, "bar-202401-sold_quantity")["top"].toDouble(), 60);
  EXPECT_EQ(bar(card, "bar-202401-sold_quantity")["height"].toDouble(), 30);
  // A negative closing does not.
  s = snapshot(3, 2);
  // Closing stock is not one of the bars, so even -50, far beyond the largest figure, changes
  // neither the scale nor the zero line.
  s["movement"]["months"][0]["closing_quantity"] = -50;
  EXPECT_EQ(bar(stock_movement::card(s, false, false, false, false), "bar-202403-inward_quantity")["height"].toDouble(), 120);

  // The flow of the selected month: other outward missing shows its line with "—" in grey.
  s = snapshot(3, 1);
  // Erasing the key makes the figure unknown, which is not the same as the default 0: it must read
  // as a dash.
  s["movement"]["months"][1].erase("other_outward_quantity");
  s["movement"]["months"][1]["partial"] = true;
  // This one date feeds both the flow's partial note and the table's footer below.
  s["movement"]["months"][1]["to_date"] = "20240215";
  s["movement"]["months"][1]["sold_quantity"] = -5;
  card = stock_movement::card(s, false, false, false, false);
  const QVariantMap flow = card["flow"].toMap();
  EXPECT_EQ(flow["chip"].toString(), QStringLiteral("Partial month"));
  EXPECT_EQ(flow["partialNote"].toString(), QStringLiteral("Partial month through 15-Feb-2024"));
  EXPECT_EQ(flow["opening"].toString(), QStringLiteral("1 bag"));
  const QVariantList lines = flow["lines"].toList();
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].toMap()["figure"].toString(), QStringLiteral("+ 10"));
  // The line puts its own minus, U+2212, before the figure, and the figure keeps its sign too. The
  // expected text is built with the same formatter, so this does not fix how a negative number is
  // written.
  EXPECT_EQ(lines[1].toMap()["figure"].toString(), QStringLiteral("\u2212 ") + QbQty::format(-5.0));
  EXPECT_EQ(lines[2].toMap()["name"].toString(), QStringLiteral("Other outward"));
  EXPECT_EQ(lines[2].toMap()["figure"].toString(), QStringLiteral("\u2212 —"));
  EXPECT_EQ(lines[2].toMap()["figureColor"].value<QColor>(), QColor::fromRgba(0xFF6B7280u)) << "grey text that reads";
  EXPECT_EQ(lines[1].toMap()["figureColor"].value<QColor>(), QColor::fromRgba(0xFF0F766Eu)) << "a deeper teal for text";
  EXPECT_EQ(lines[0].toMap()["fill"].toDouble(), 1.0);
  // The fill uses the size without the sign, against the largest line: 5 of 10 gives 0.5. A
  // negative share could not be drawn.
  EXPECT_EQ(lines[1].toMap()["fill"].toDouble(), 0.5);

  // The table: no other-outward column, "*" on a partial month, the footer names its last day.
  const QVariantList header = card["tableHeader"].toList();
  // Other outward has no column, because it is zero or missing in all three months.
  EXPECT_EQ(header.size(), 4);
  const QVariantList rows = card["tableRows"].toList();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[1].toMap()["label"].toString(), QStringLiteral("Feb*"));
  EXPECT_EQ(rows[1].toMap()["openedClosed"].toString(), QStringLiteral("Opened at 1 · closed at 7"));
  EXPECT_TRUE(card["tableFooter"].toString().endsWith(QStringLiteral(" * Partial month through 15-Feb-2024.")));

  // A finished good with consumption: both toggles and a USED column; a traded item none.
  Json fg = snapshot(3, 1, {{"character", {{"character", {{"kind", "Finished goods"}}}}}, {"presentation", {{"show_consumption", true}}}});
  // The third argument is the open state of the first toggle, which is checked just below.
  card = stock_movement::card(fg, false, true, false, false);
  const QVariantList toggles = card["toggles"].toList();
  ASSERT_EQ(toggles.size(), 2);
  EXPECT_EQ(toggles[0].toMap()["label"].toString(), QStringLiteral("Materials used"));
  EXPECT_TRUE(toggles[0].toMap()["open"].toBool());
  EXPECT_EQ(toggles[1].toMap()["key"].toString(), QStringLiteral("production-usage-toggle"));
  // One more than the four columns above: the USED column comes with consumption.
  EXPECT_EQ(card["tableHeader"].toList().size(), 5);
  EXPECT_EQ(card["legend"].toList()[0].toMap()["name"].toString(), QStringLiteral("Produced / inward"));
  // This snapshot states no kind at all and is handled like a traded item, without toggles.
  EXPECT_TRUE(stock_movement::card(snapshot(3, 1), false, false, false, false)["toggles"].toList().isEmpty());
  Json rawItem = snapshot(3, 1, {{"character", {{"character", {{"kind", "Raw material"}}}}}});
  EXPECT_EQ(stock_movement::card(rawItem, false, false, false, false)["toggles"].toList()[0].toMap()["label"].toString(),
            QStringLiteral("Used in production"));

  // The entries sheet: number or "Recorded voucher", date and kind or "Movement".
  Json withEntries = snapshot(2);
  withEntries["movement"]["months"][1]["source_rows"] = {{{"voucher_number", "S/12"}, {"date", "20240205"}, {"kind", "Sales"}, {"voucher_guid", "g"}},
                                                        {{"date", "20240206"}}};
  // The sheet is looked up by month, not by position or selection: nothing is selected in this
  // snapshot.
  const QVariantMap sheet = stock_movement::entriesSheet(withEntries, QStringLiteral("202402"));
  EXPECT_EQ(sheet["title"].toString(), QStringLiteral("Feb 2024 · movement entries"));
  const QVariantList entries = sheet["entries"].toList();
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0].toMap()["subtitle"].toString(), QStringLiteral("05-Feb-2024 · Sales"));
  EXPECT_EQ(entries[1].toMap()["title"].toString(), QStringLiteral("Recorded voucher"));
  EXPECT_EQ(entries[1].toMap()["subtitle"].toString(), QStringLiteral("06-Feb-2024 · Movement"));
  // January has no source_rows key, and the sheet then comes back with an empty list instead of
  // failing.
  EXPECT_TRUE(stock_movement::entriesSheet(withEntries, QStringLiteral("202401"))["entries"].toList().isEmpty());
}

}  // namespace stock_drawing_test
