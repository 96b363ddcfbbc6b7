// The items sold fastest and slowest and the items returned most, over a scripted question call: the unit
// kept, missing and chosen, rows three at a time, the item pages from the row alone, the drills' requests and
// texts, a retry's answer surviving a late failure, and every page drawn offscreen.
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/stock/fastest_moving_items_screen.h"
#include "final/question_bank/stock/most_returned_items_screen.h"
#include "final/question_bank/stock/stock_question_screen_ids.h"
#include "final/question_bank/stock/stock_question_screens.h"
#include "final/question_bank/stock/stock_question_texts.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report_theme/onb_theme.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "tests/stock_questions/stock_question_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"
#include "tests/support/test_support.h"
#include "tests/support/shown_item.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace item_sales_test {

using namespace stock_question_fixtures;
using testing_support::run;
using namespace Qt::StringLiterals;

// Names the reply fields a drill reads rather than holding values: "hero_value_field" is "total",
// so the sheet's total comes from answer.total, 70 in the voucher replies below. The same block
// goes under "drill" in each question and at the top of each drill reply, so a name changed here
// must change in the replies that carry that field.
Json drillBlock() {
  return Json{{"row_grain", "voucher"},          {"parent_identity_field", "item_key"}, {"identity_bind", "identity"},
              {"voucher_value_field", "value"},  {"metadata_fields", {"voucher_type"}}, {"hero_value_field", "total"},
              {"hero_share_field", "share_pct"}, {"voucher_count_field", "voucher_count"}};
}

// Builds the question half of a reply. The cases compare screen texts with the strings given here,
// such as "Nothing sold in these dates." for the zero state, so rewording one breaks an
// expectation further down. Three initial rows is also the step the row-count loops start from.
// Pass `quantity` as true for a question whose rows come grouped by unit.
Json presentation(const char* id, bool quantity) {
  Json q{{"id", id},
         {"family", "Items"},
         {"wording", "Which items?"},
         {"basis_line", "Recorded quantities."},
         {"answer_state_field", "state"},
         {"negative_state", "Returns exceeded sales"},
         {"states", {{"zero", "Nothing sold in these dates."}, {"partial", "Some lines have no quantity."}, {"unavailable", "Unavailable."},
                     {"returns_exceeded_sales", "Returns exceeded sales."}}},
         {"caveats", Json::array()},
         {"list", {{"row_fields", {"name"}}, {"initial_rows", 3}, {"row_choices", Json::array()}, {"visible_value_field", "quantity"},
                   {"visible_share_field", "share_pct"}}},
         {"hero", {{"value_field", "total_quantity"}, {"metadata_templates", Json::array()}, {"exact_value_metadata", false}}},
         {"search", {{"returned_rows_search", false}, {"all_master_items_search", false}}},
         {"drill", drillBlock()}};
  if (quantity) {
    // Each key first names a field like itself; the lines after the loop then point the ones used
    // for the groups at the real reply fields. They must stay after the loop, which would
    // otherwise overwrite them.
    Json block = Json::object();
    for (const char* key : FinalQuantityPresentation::kKeys) block[key] = key;
    block["unit_options_field"] = "unit_groups";
    block["unit_rows_field"] = "rows";
    block["row_quantity_field"] = "quantity";
    block["hero_quantity_field"] = "total_quantity";
    q["quantity"] = block;
  }
  return q;
}

Json ranked(const std::string& key, const std::string& name, Json quantity, const std::string& unit) {
  return Json{{"rank", 0}, {"name", name}, {"quantity", quantity}, {"unit", unit}, {"item_key", key}, {"gross_sales_quantity", 10},
              {"customer_return_quantity", 0}};
}

// Groups of (unit, row count); the ranks and quantities count down from the row count.
Json fastestReply(const std::vector<std::pair<std::string, int>>& groups, const char* state = "ready") {
  Json list = Json::array();
  for (const auto& [unit, n] : groups) {
    Json rows = Json::array();
    for (int i = 0; i < n; ++i) {
      // For ("NOS", 12) the first row is key "NOS-0", name "BOLT 0", quantity 12 and rank 1; the
      // row with i = 5 has quantity 7 and rank 6. The unit in the key keeps rows of different
      // groups apart.
      Json r = ranked(unit + "-" + std::to_string(i), "BOLT " + std::to_string(i), n - i, unit);
      r["rank"] = i + 1;
      rows.push_back(r);
    }
    list.push_back({{"unit", unit}, {"rows", rows}});
  }
  return Json{{"question", presentation("sales.items.top_by_quantity", true)},
              {"answer", {{"state", state}, {"unit_groups", list}, {"selections", Json::object()}}}};
}

// The properties a page opens with: company, April 2024 and the API. `extra` goes in last, so it
// replaces a default of the same name. A QVariant keeps the exact type it is given, so the
// conversion to a pointer to const decides which type a reader must ask for.
QVariantMap props(const std::shared_ptr<FinalQuestionApi>& api, QVariantMap extra = {}) {
  QVariantMap p{{u"companyGuid"_s, QString::fromLatin1(kCompany)}, {u"companyName"_s, u"Sahyadri Trading"_s},
                {u"fromYmd"_s, u"20240401"_s},                 {u"toYmd"_s, u"20240430"_s},
                {u"api"_s, QVariant::fromValue(std::shared_ptr<const FinalQuestionApi>(api))}};
  for (auto it = extra.cbegin(); it != extra.cend(); ++it) p.insert(it.key(), it.value());
  return p;
}

// Gives the first line with the key, or null when there is none, which several cases use to check
// that a line is absent. The pointer leads into the list passed in, so it holds only as long as
// that list lives unchanged.
const StockReportLine* find(const std::vector<StockReportLine>& lines, const QString& key) {
  for (const StockReportLine& l : lines)
    if (l.key == key) return &l;
  return nullptr;
}
// Keeps the list's order, so a case can compare sequence as well as count. It matches on the start
// of the key alone: "fastest-voucher-" also takes in "fastest-voucher-divider" lines, which the
// voucher case subtracts.
std::vector<QString> keysWith(const std::vector<StockReportLine>& lines, const QString& prefix) {
  std::vector<QString> out;
  for (const StockReportLine& l : lines)
    if (l.key.startsWith(prefix)) out.push_back(l.key);
  return out;
}

// Waits up to five seconds, running the event loop so that the reads can go on. `calls` is the
// total on the route since the case began, not this screen's own, so a second screen in the same
// case waits for one more. The count is needed beside the status: a screen that has not yet begun
// its read may not be Loading either.
template <class State>
bool settled(State& s, int calls, const ScriptedRoute& rpc) {
  return QTest::qWaitFor([&] { return int(rpc.calls.size()) >= calls && s.status() != ScreenState::Status::Loading; }, 5000);
}

// Holds what the cases share: one scripted route, the API over it, and doors that note the pages
// opened. The screens are locals of each case, so they are gone before these members are.
class ItemSalesPages : public ::testing::Test {
 protected:
  ItemSalesPages() { api = std::make_shared<FinalQuestionApi>(rpc.route()); }
  template <class State>
  void watch(State& s) {
    // Only a screen given these doors has its opened pages land in `pushed`; screens that open
    // nothing in a case go without.
    s.setDoors(doors);
  }
  // Sets the two days and leaves the rest of the selection at its defaults, in the map form that
  // changePeriod takes.
  QVariantMap period(const char* from, const char* to) {
    FinalDateSelection s;
    s.fromYmd = QString::fromLatin1(from);
    s.toYmd = QString::fromLatin1(to);
    return finalSelectionToMap(s);
  }
  ScriptedRoute rpc;
  std::shared_ptr<FinalQuestionApi> api;
  // Declared before `doors`, which is built over it and writes to it: members are constructed in
  // this order and destroyed in reverse, so the list outlives the doors.
  std::vector<std::pair<QString, QVariantMap>> pushed;
  std::shared_ptr<RecordingStockDoors> doors = std::make_shared<RecordingStockDoors>(pushed);
};

// Follows one screen through a reply with three units and then one with NOS alone, so that a
// chosen unit has to survive a period that lacks it.
TEST_F(ItemSalesPages, FastestUnitKeptMissingThenChosenAndRowsInSteps) {
  // The reply depends on the start day alone: a read from 1 May gets only NOS, any other gets KGS,
  // NOS and PCS. NOS stands second so that picking it cannot be mistaken for picking the first.
  rpc.answer = [](const QString&, const Json& p) {
    if (json::textOf(p, "fromDate") == "20240501") return fastestReply({{"NOS", 2}});
    return fastestReply({{"KGS", 4}, {"NOS", 12}, {"PCS", 2}});
  };
  FastestMovingItemsScreenState s;
  watch(s);
  s.open(props(api));
  ASSERT_TRUE(settled(s, 1, rpc));
  EXPECT_EQ(json::textOf(rpc.calls[0].second, "questionId"), "sales.items.top_by_quantity");
  EXPECT_EQ(rpc.calls[0].second["selections"], Json::object());
  EXPECT_EQ(s.unit(), u"NOS"_s) << "NOS before the first unit";
  EXPECT_EQ(s.title(), u"Fastest-moving items"_s);
  EXPECT_EQ(find(s.lineList(), u"fastest-kicker"_s)->label, u"SOLD MOST · NOS"_s);
  // Twelve NOS rows appear as 3, 6, 9 and 12, and the load-more line goes once all are shown. Each
  // pass checks first and then asks for more, so the last pass also asks when nothing is left.
  for (const size_t shown : {3u, 6u, 9u, 12u}) {
    EXPECT_EQ(keysWith(s.lineList(), u"fastest-item-"_s).size(), shown);
    EXPECT_EQ(find(s.lineList(), u"fastest-load-more"_s) != nullptr, shown < 12);
    s.act(u"more"_s);
  }
  const StockReportLine* first = find(s.lineList(), u"fastest-item-NOS-0"_s);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->label, u"1   Bolt 0"_s);
  EXPECT_EQ(first->figure, u"12 NOS"_s);
  // Bars are in thousandths of the largest quantity: 12 of 12 gives 1000, and 7 of 12 is 583.3,
  // cut to 583.
  EXPECT_EQ(first->bar, 1000);
  EXPECT_EQ(find(s.lineList(), u"fastest-item-NOS-5"_s)->bar, 583) << "7 of 12";

  // PCS chosen, then a period with NOS alone: PCS is missing and no chip is selected; a chip clears it.
  s.act(u"unit:PCS"_s);
  EXPECT_EQ(keysWith(s.lineList(), u"fastest-item-"_s).size(), 2u);
  // These are the days props() opened the screen with, so the call count must stay at one.
  s.changePeriod(period("20240401", "20240430"));
  EXPECT_EQ(rpc.calls.size(), 1u) << "the same days read nothing";
  s.changePeriod(period("20240501", "20240531"));
  ASSERT_TRUE(settled(s, 2, rpc));
  // The screen still names PCS as its unit although the new reply holds no such group; that is
  // what lets the message say which unit is missing.
  EXPECT_EQ(s.unit(), u"PCS"_s);
  EXPECT_EQ(find(s.lineList(), u"fastest-empty"_s)->label, u"PCS is not available for this period. Choose a unit or other dates."_s);
  ASSERT_EQ(s.unitChipList().size(), 1u);
  EXPECT_FALSE(s.unitChipList()[0].selected);
  // The checks follow at once without waiting for a read: choosing a unit works on the reply
  // already held.
  s.act(u"unit:NOS"_s);
  EXPECT_TRUE(s.unitChipList()[0].selected);
  EXPECT_EQ(find(s.lineList(), u"fastest-empty"_s), nullptr);
  EXPECT_EQ(find(s.lineList(), u"fastest-basis"_s)->label,
            u"Net sold quantity · recorded Credit Note quantities deducted · compare within NOS"_s);
}

// Three screens read from the same `reply` in turn. The call numbers run on across them: the first
// read belongs to `zero`, the second and third to `slow`, the fourth and fifth to `fast`.
TEST_F(ItemSalesPages, FastestRowsBarsStatesAndTheSlowLook) {
  Json reply = fastestReply({{"NOS", 0}}, "zero");
  // Leaves no groups at all, rather than one group with no rows. With no unit to name, the kicker
  // ends after its separator and the basis line says "one unit".
  reply["answer"]["unit_groups"] = Json::array();
  // Captured by reference, so a later change to `reply` is what the next read gets.
  rpc.answer = [&](const QString&, const Json&) { return reply; };
  FastestMovingItemsScreenState zero;
  zero.open(props(api));
  ASSERT_TRUE(settled(zero, 1, rpc));
  EXPECT_EQ(find(zero.lineList(), u"fastest-kicker"_s)->label, u"SOLD MOST · "_s);
  EXPECT_EQ(find(zero.lineList(), u"fastest-empty"_s)->label, u"Nothing sold in these dates."_s);
  EXPECT_TRUE(find(zero.lineList(), u"fastest-basis"_s)->label.endsWith(u"one unit"_s));

  // A negative row draws red at its size against the largest; a row without quantity draws nothing; a row
  // whose drill is closed, or with no key, opens nothing.
  reply = fastestReply({{"KGS", 1}, {"PCS", 1}}, "partial");
  // A reference into `reply`, so the edits below reach the answer. Assigning the new array
  // replaces the value in place and keeps the reference good; assigning to `reply` itself would
  // not.
  Json& rows = reply["answer"]["unit_groups"][0]["rows"];
  rows = Json::array({ranked("a", "ALPHA", 8, "KGS"), ranked("b", "BETA", -4, "KGS"), ranked("c", "GAMMA", nullptr, "KGS")});
  rows[1]["quantity_state"] = "returns_exceeded_sales";
  rows[2]["drill_available"] = false;
  // ranked() wrote a null quantity; erasing it makes the field absent altogether. The row still
  // shows its unit, with a dash for the figure.
  rows[2].erase("quantity");
  FastestMovingItemsScreenState slow;
  watch(slow);
  slow.open(props(api, {{u"order"_s, u"lowest"_s}, {u"slowest"_s, true}}));
  ASSERT_TRUE(settled(slow, 2, rpc));
  // The lowest order is sent by name, while the highest is the default and goes out as empty
  // selections, as the third call shows.
  EXPECT_EQ(rpc.calls[1].second["selections"], (Json{{"order", "lowest"}}));
  EXPECT_EQ(slow.title(), u"Slowest-moving items"_s);
  EXPECT_EQ(slow.unit(), u"KGS"_s) << "the first unit without NOS";
  EXPECT_EQ(find(slow.lineList(), u"fastest-kicker"_s)->label, u"SOLD LEAST · KGS"_s);
  // -1 means that no bar is drawn at all. It differs from the 0 that the fast look gives a row
  // without a quantity.
  EXPECT_EQ(find(slow.lineList(), u"fastest-item-b"_s)->bar, -1) << "the slow look draws no bars";
  // This is the question's "negative_state" text, without a full stop, and not the sentence of the
  // same wording under "states", which ends with one.
  EXPECT_EQ(find(slow.lineList(), u"fastest-item-b"_s)->note, u"Returns exceeded sales"_s);
  EXPECT_EQ(find(slow.lineList(), u"fastest-item-b"_s)->figure, u"-4 KGS"_s);
  EXPECT_TRUE(find(slow.lineList(), u"fastest-item-c"_s)->action.isEmpty());
  EXPECT_EQ(find(slow.lineList(), u"fastest-item-c"_s)->figure, u"— KGS"_s);
  EXPECT_EQ(find(slow.lineList(), u"fastest-partial"_s)->label, u"Some lines have no quantity."_s);
  ASSERT_TRUE(find(slow.lineList(), u"fastest-slow-note"_s));
  // The notes under the list stand off its card; the basis line stays on it.
  EXPECT_TRUE(find(slow.lineList(), u"fastest-slow-note"_s)->bare);
  EXPECT_TRUE(find(slow.lineList(), u"fastest-partial"_s)->bare);
  EXPECT_FALSE(find(slow.lineList(), u"fastest-basis"_s)->bare);

  // "Sold most" retitles the screen and reads with empty selections.
  slow.act(u"order:highest"_s);
  ASSERT_TRUE(settled(slow, 3, rpc));
  EXPECT_EQ(slow.title(), u"Fastest-moving items"_s);
  EXPECT_EQ(rpc.calls[2].second["selections"], Json::object());

  FastestMovingItemsScreenState fast;
  fast.open(props(api));
  ASSERT_TRUE(settled(fast, 4, rpc));
  // BETA's bar takes the size of its quantity without the sign: 4 against ALPHA's 8 gives 500. The
  // sign shows in `warn` instead.
  EXPECT_EQ(find(fast.lineList(), u"fastest-item-b"_s)->bar, 500);
  EXPECT_TRUE(find(fast.lineList(), u"fastest-item-b"_s)->warn);
  EXPECT_EQ(find(fast.lineList(), u"fastest-item-c"_s)->bar, 0);
  EXPECT_FALSE(find(fast.lineList(), u"fastest-item-a"_s)->warn);
  fast.act(u"about"_s);
  ASSERT_TRUE(find(fast.lineList(), u"fastest-about-text"_s));
  EXPECT_TRUE(find(fast.lineList(), u"fastest-about-text"_s)->bare);

  // A failed read shows its sentence, and "Try again" reads again.
  rpc.answer = [](const QString&, const Json&) -> Json { throw TransportError(TransportError::Kind::Other, u"down"_s); };
  fast.retry();
  // The failed read counts as the fifth call. The sentence shown is the screen's own, not the
  // "down" carried by the error.
  ASSERT_TRUE(settled(fast, 5, rpc));
  EXPECT_EQ(fast.content(), FastestMovingItemsScreenState::Content::Failed);
  EXPECT_EQ(fast.errorText(), u"Item sales could not be loaded."_s);
}

// Covers two pages of one screen class: the item's figures, drawn from the row it was handed, and
// the vouchers behind them, which need a read. The second is opened with the properties the first
// pushed, so the hand-over is tested too.
TEST_F(ItemSalesPages, ItemSalesPageAndItsVouchers) {
  // Each entry holds the fields added to the row, the returns figure and the note on missing
  // quantities. The first adds up: 42.5 sold less 2.5 returned is the 40 shown. In the third, 2 of
  // the 4 unreadable lines are Credit Notes, so the returns figure cannot be given; in the fourth
  // none are named as such, so it reads 0 NOS. The returns figure uses the minus sign U+2212, not
  // a hyphen.
  const std::vector<std::tuple<Json, QString, QString>> returns = {
      {Json{{"customer_return_quantity", 2.5}}, u"\u22122.5 NOS"_s, u""_s},
      {Json{{"customer_return_quantity", 0}}, u"0 NOS"_s, u""_s},
      {Json{{"missing_customer_return_quantity_lines", 2}, {"missing_quantity_lines", 4}}, u"No readable quantity"_s,
       u"4 item lines have no readable quantity (2 Credit Notes); net sold uses recorded quantities only."_s},
      {Json{{"missing_quantity_lines", 4}}, u"0 NOS"_s, u"4 item lines have no readable quantity; net sold uses recorded quantities only."_s},
  };
  for (const auto& [extra, returned, note] : returns) {
    Json row{{"name", "HEXAGON BOLT"}, {"unit", "NOS"}, {"quantity", 40}, {"gross_sales_quantity", 42.5}};
    row.update(extra);
    FastestItemScreenState page;
    page.open(props(api, {{u"row"_s, QString::fromUtf8(json::dump(row))}}));
    EXPECT_EQ(page.itemHeading(), u"Hexagon Bolt"_s);
    EXPECT_EQ(find(page.lineList(), u"fastest-sold"_s)->label, u"40 NOS"_s);
    EXPECT_EQ(find(page.lineList(), u"fastest-sales"_s)->figure, u"42.5 NOS"_s);
    EXPECT_EQ(find(page.lineList(), u"fastest-returns"_s)->figure, returned);
    // The line is absent when no quantity is missing; an empty string then stands for it, matching
    // the empty note in the table.
    const StockReportLine* missing = find(page.lineList(), u"fastest-missing"_s);
    EXPECT_EQ(missing ? missing->label : QString(), note);
    EXPECT_TRUE(find(page.lineList(), u"fastest-no-movement"_s)) << "no item key: no movement";
  }
  EXPECT_TRUE(rpc.calls.empty()) << "the item page makes no call";

  // Without an item key: an empty identity and the source line; with one, never the source line.
  Json seven = Json::array();
  for (int i = 0; i < 7; ++i)
    seven.push_back({{"voucher_guid", "v" + std::to_string(i)}, {"voucher_root", "Sales"}, {"voucher_type", "Sales"}, {"date", "20240405"},
                     {"voucher_number", std::to_string(i)}, {"value", 10}, {"units", Json::array({{{"unit", "NOS"}, {"quantity", 3}}})}});
  // This voucher has a quantity in KGS only, so on a page in NOS it shows a dash. Its label comes
  // from the root, "Credit Note", and not from its type, "Sales Return".
  seven[1] = {{"voucher_guid", "cn"}, {"voucher_root", "Credit Note"}, {"voucher_type", "Sales Return"}, {"units", Json::array({{{"unit", "KGS"}, {"quantity", 1}}})}};
  // With an empty guid the line is keyed by its place in the list, "#2", and has no action, as
  // there is nothing to open.
  seven[2] = {{"voucher_guid", ""}, {"voucher_root", "Sales"}, {"missing_quantity_lines", 1}};
  rpc.answer = [&](const QString&, const Json&) {
    return Json{{"drill", drillBlock()}, {"rows", seven}, {"answer", {{"total", 70}, {"share_pct", 1}, {"voucher_count", 7}}}};
  };
  // Both passes carry the source line key. Without an item key it goes out in the selections
  // beside an empty identity; with one, the identity alone names the item and the source line must
  // be left out.
  for (const bool linked : {false, true}) {
    Json row{{"name", "HEXAGON BOLT"}, {"unit", "NOS"}, {"quantity", 40}, {"source_line_key", "line:HEXAGON BOLT"}};
    if (linked) row["item_key"] = "item-7";
    FastestItemScreenState item;
    watch(item);
    item.open(props(api, {{u"row"_s, QString::fromUtf8(json::dump(row))}}));
    EXPECT_EQ(find(item.lineList(), u"fastest-movement"_s) != nullptr, linked);
    run(item.openVouchersFlow());
    ASSERT_FALSE(pushed.empty());
    EXPECT_EQ(pushed.back().first, ScreenIds::fastestItemVouchers);
    FastestItemScreenState list;
    list.setDoors(doors);
    list.open(pushed.back().second);
    // One voucher read per pass: the first call in the unlinked pass, the second in the linked
    // one.
    ASSERT_TRUE(settled(list, int(linked) + 1, rpc));
    const Json& sent = rpc.calls.back().second;
    EXPECT_EQ(json::textOf(sent, "questionId"), "sales.items.top_by_quantity");
    EXPECT_EQ(json::textOf(sent, "identity"), linked ? "item-7" : "");
    const Json wanted = linked ? Json{{"unit", "NOS"}} : Json{{"unit", "NOS"}, {"source_line_key", "line:HEXAGON BOLT"}};
    EXPECT_EQ(sent["selections"], wanted);
    EXPECT_EQ(list.title(), u"Sales and Credit Notes"_s);
    EXPECT_EQ(list.periodLine(), u"01-Apr-2024 to 30-Apr-2024 · NOS"_s);
    if (!linked) continue;
    for (const size_t shown : {3u, 6u, 7u}) {
      // Divider lines share the vouchers' key prefix, so they are taken off to leave 3, 6 and then
      // all 7 vouchers.
      EXPECT_EQ(keysWith(list.lineList(), u"fastest-voucher-"_s).size() - keysWith(list.lineList(), u"fastest-voucher-divider"_s).size(), shown);
      list.act(u"more"_s);
    }
    EXPECT_EQ(find(list.lineList(), u"fastest-voucher-v0"_s)->figure, u"3 NOS"_s);
    EXPECT_EQ(find(list.lineList(), u"fastest-voucher-v0"_s)->sub, u"05-Apr-2024 · No. 0"_s);
    EXPECT_EQ(find(list.lineList(), u"fastest-voucher-cn"_s)->label, u"Credit Note"_s);
    EXPECT_EQ(find(list.lineList(), u"fastest-voucher-cn"_s)->figure, u"— NOS"_s);
    const StockReportLine* noGuid = find(list.lineList(), u"fastest-voucher-#2"_s);
    ASSERT_TRUE(noGuid);
    EXPECT_EQ(noGuid->figure, u"Quantity not recorded"_s);
    EXPECT_TRUE(noGuid->action.isEmpty());

    // A voucher opens over the screen's call; the movement too.
    list.act(u"open:v0"_s);
    ASSERT_EQ(doors->vouchers.size(), 1u);
    EXPECT_EQ(doors->vouchers[0].voucherGuid, u"v0"_s);
    // Compares the route itself: the voucher must read through the same call as the screen that
    // opened it, not one of its own.
    EXPECT_EQ(doors->voucherCalls[0], api->customerRoute());
    run(item.openMovementFlow());
    EXPECT_EQ(pushed.back().first, ScreenIds::stockMovement);
    EXPECT_EQ(pushed.back().second.value(u"itemGuid"_s).toString(), u"item-7"_s);
    EXPECT_EQ(pushed.back().second.value(u"call"_s).value<CallRoutePtr>(), api->customerRoute());
  }
}

// A reply whose rows are not grouped: each row names its own unit, and items with a value but no
// quantity come in a list of their own. That is why the question is built without the quantity
// block and its visible value is changed to the return value.
Json returnsReply(const Json& rows, const Json& unknown = Json::array()) {
  Json q = presentation("sales.items.returns", false);
  q["list"]["visible_value_field"] = "return_value";
  return Json{{"question", q}, {"answer", {{"state", "ready"}, {"rows", rows}, {"quantity_unknown_rows", unknown}, {"total_value", 1}}}};
}
// Key "k1" gives the name "WASHER K1", which the screens show as "Washer K1". An empty `unit`
// leaves the field out rather than sending an empty text. The cast to unsigned char is needed
// because std::toupper is undefined for negative values.
Json returned(const std::string& key, const std::string& unit, double quantity) {
  std::string upper = key;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  Json r{{"item", "WASHER " + upper}, {"item_key", key}, {"quantity", quantity}, {"return_bills", 2}, {"return_value", 120.5}};
  if (!unit.empty()) r["unit"] = unit;
  return r;
}

TEST_F(ItemSalesPages, ReturnsUnitRanksAndTheNotesWithoutQuantity) {
  rpc.answer = [](const QString&, const Json& p) {
    if (json::textOf(p, "fromDate") == "20240501") return returnsReply(Json::array({returned("n1", "NOS", 4), returned("p1", "PCS", 1)}));
    Json rows = Json::array({returned("a", "NOS", 9), returned("b", "", 8), returned("k1", "Kg.", 7)});
    // Adds k2 to k5 with quantities 5, 4, 3 and 2, so that Kg. has five rows with k1's 7 on top.
    // NOS comes earlier in the reply and has a larger quantity, yet Kg. is to be the unit chosen.
    for (int i = 2; i <= 5; ++i) rows.push_back(returned("k" + std::to_string(i), "Kg.", 7 - i));
    // Index 2 is k1, the top Kg. row, so its card has to say that the Credit Note count is
    // unavailable.
    rows[2].erase("return_bills");
    return returnsReply(rows, Json::array({{{"item", "NUT"}, {"item_key", "u1"}, {"return_value", -250}}}));
  };
  MostReturnedItemsScreenState s;
  watch(s);
  s.open(props(api));
  ASSERT_TRUE(settled(s, 1, rpc));
  EXPECT_EQ(json::textOf(rpc.calls[0].second, "questionId"), "sales.items.returns");
  EXPECT_EQ(rpc.calls[0].second["selections"], (Json{{"measure", "quantity"}}));
  EXPECT_EQ(s.unit(), u"Kg."_s) << "Kg. before the first unit";
  EXPECT_EQ(find(s.lineList(), u"returns-top-kicker"_s)->label, u"MOST RETURNED · 1 OF 5"_s);
  EXPECT_EQ(find(s.lineList(), u"returns-top-name"_s)->label, u"Washer K1 was returned most"_s);
  EXPECT_EQ(find(s.lineList(), u"returns-top-quantity"_s)->label, u"7 Kg."_s);
  EXPECT_EQ(find(s.lineList(), u"returns-top-recorded"_s)->label, u"Recorded on Credit Note count unavailable · 01-Apr-2024 to 30-Apr-2024"_s);
  // The top card already holds k1, so the first step of three rows leaves two for the list; the
  // next step brings the remaining two, four in all.
  EXPECT_EQ(keysWith(s.lineList(), u"returns-item-"_s), (std::vector<QString>{u"returns-item-k2"_s, u"returns-item-k3"_s}));
  EXPECT_EQ(find(s.lineList(), u"returns-item-k2"_s)->sub, u"2"_s);
  s.act(u"more"_s);
  EXPECT_EQ(keysWith(s.lineList(), u"returns-item-"_s).size(), 4u);
  EXPECT_FALSE(find(s.lineList(), u"returns-load-more"_s));
  EXPECT_EQ(s.unitChipList().size(), 2u) << "NOS and Kg.; the row without a unit belongs to none";
  EXPECT_EQ(find(s.lineList(), u"returns-unknown-u1"_s)->figure, u"-₹250.00  ›"_s);

  // An item opens its page with the row and the screen's API.
  s.act(u"item:0"_s);
  // The index counts within the chosen unit's rows: item 0 is k1, although it stands third in the
  // reply.
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].first, ScreenIds::returnedItem);
  EXPECT_EQ(json::textOf(json::parse(pushed[0].second.value(u"row"_s).toString().toUtf8()), "item_key"), "k1");

  // Kg. kept into a period without it: named missing, the new chips with none selected, no ranked card.
  s.changePeriod(period("20240501", "20240531"));
  // May has NOS and PCS but no Kg., so the kept unit is named in the message and no ranked card is
  // drawn until a chip is chosen.
  ASSERT_TRUE(settled(s, 2, rpc));
  EXPECT_EQ(s.message(), u"Kg. is not available for this period. Choose a unit or other dates."_s);
  ASSERT_EQ(s.unitChipList().size(), 2u);
  EXPECT_FALSE(s.unitChipList()[0].selected || s.unitChipList()[1].selected);
  EXPECT_FALSE(find(s.lineList(), u"returns-top-kicker"_s));
  s.act(u"unit:PCS"_s);
  EXPECT_EQ(s.message(), QString());
  EXPECT_TRUE(find(s.lineList(), u"returns-top-kicker"_s));
  EXPECT_FALSE(find(s.lineList(), u"returns-more-heading"_s)) << "one unit row: no further list";

  // No row with a unit: the message over the notes, or the empty sentence without them.
  for (const bool notes : {true, false}) {
    rpc.answer = [&](const QString&, const Json&) {
      return returnsReply(Json::array({returned("x", "", 3)}), notes ? Json::array({{{"item", "NUT"}, {"item_key", "u1"}}}) : Json::array());
    };
    MostReturnedItemsScreenState none;
    // The route keeps its calls from the earlier screens, so each pass waits for one more than it
    // found.
    const int before = int(rpc.calls.size());
    none.open(props(api));
    ASSERT_TRUE(settled(none, before + 1, rpc));
    // Notes without quantities are enough to count as an answer; only when they are missing too
    // does the page turn to its empty state.
    EXPECT_EQ(none.content(), notes ? MostReturnedItemsScreenState::Content::Answer : MostReturnedItemsScreenState::Content::Empty);
    if (notes) {
      EXPECT_EQ(none.message(), u"No return quantity was recorded in this period. Credit Note values are shown separately below."_s);
    }
    EXPECT_TRUE(none.unitChipList().empty());
  }
}

TEST_F(ItemSalesPages, CreditNoteWordingAndPartyQuantities) {
  // A missing count is not zero: it reads as unavailable, while a recorded 0 gives "0 Credit
  // Notes".
  EXPECT_EQ(most_returned::creditNotes(std::nullopt), u"Credit Note count unavailable"_s);
  EXPECT_EQ(most_returned::creditNotes(1.0), u"1 Credit Note"_s);
  EXPECT_EQ(most_returned::creditNotes(0.0), u"0 Credit Notes"_s);
  EXPECT_EQ(most_returned::creditNotes(3.0), u"3 Credit Notes"_s);
  const Json item{{"unit", "NOS"}};
  // Each entry is a party, the item row and the text. The item's unit decides: a match shows the
  // quantity, units without a match name the unit not found, and a party with no units or a match
  // without a quantity gets a dash. An item with no unit has nothing to match, so even a recorded
  // 2 NOS is not shown.
  const std::vector<std::tuple<Json, Json, QString>> cases = {
      {Json{{"units", Json::array({{{"unit", "NOS"}, {"return_quantity", 1250.5}}})}}, item, u"1,250.5 NOS"_s},
      {Json{{"units", Json::array({{{"unit", "KGS"}, {"return_quantity", 2}}})}}, item, u"No recorded quantity in NOS"_s},
      {Json{{"units", Json::array()}}, item, u"— NOS"_s},
      {Json{{"units", Json::array({{{"unit", "NOS"}}})}}, item, u"— NOS"_s},
      {Json{{"units", Json::array({{{"unit", "NOS"}, {"return_quantity", 2}}})}}, Json::object(), u"Quantity not recorded"_s},
  };
  for (const auto& [party, row, text] : cases) EXPECT_EQ(most_returned::partyQuantity(party, row), text) << party.dump();
}

// Goes from the item's page to one party's Credit Notes and then to all of them, each opened with
// the properties the page pushed, and ends with two overlapping reads of one page.
TEST_F(ItemSalesPages, ReturnedItemPartiesCreditNotesAndALateFailure) {
  Json parties = Json::array();
  for (int i = 0; i < 7; ++i)
    parties.push_back({{"party", "RAMESH TRADERS " + std::to_string(i)}, {"counterparty_key", "p" + std::to_string(i)}, {"return_bills", 1},
                       {"return_value", 10}, {"units", Json::array({{{"unit", "NOS"}, {"return_quantity", 2}}})}});
  parties[0].erase("return_bills");
  parties[0]["missing_quantity_lines"] = 1;
  // The first note mixes a negative quantity, a text in place of a number and a plain one, giving
  // "2 NOS · 1 BOX". The second has only a value, so it is keyed "#1", opens nothing and says that
  // no quantity was recorded.
  Json notes = Json::array({{{"voucher_guid", "cn1"}, {"date", "20240410"}, {"voucher_number", "CN/1"}, {"return_value", 75.5},
                             {"units", Json::array({{{"unit", "NOS"}, {"quantity", -2}}, {{"unit", "KGS"}, {"quantity", "x"}}, {{"unit", "BOX"}, {"quantity", 1}}})}},
                            {{"return_value", 10}}});
  rpc.answer = [&](const QString&, const Json& p) {
    Json reply{{"drill", drillBlock()}, {"answer", {{"party_rows", parties}, {"total", 1}, {"share_pct", 1}, {"voucher_count", 1}}}};
    // Rows are sent only for a read that names a party. The read for all parties therefore has
    // none, which the "0 Credit Notes" check below relies on.
    if (p["selections"].contains("counterparty_key")) reply["rows"] = notes;
    return reply;
  };
  const Json row{{"item", "WASHER"}, {"item_key", "k1"}, {"unit", "NOS"}, {"quantity", 7}, {"return_value", 123456.75}};
  ReturnedItemScreenState page;
  watch(page);
  page.open(props(api, {{u"row"_s, QString::fromUtf8(json::dump(row))}}));
  ASSERT_TRUE(settled(page, 1, rpc));
  EXPECT_EQ(json::textOf(rpc.calls[0].second, "identity"), "k1");
  EXPECT_EQ(rpc.calls[0].second["selections"], (Json{{"measure", "quantity"}}));
  EXPECT_EQ(page.title(), u"Returned item"_s);
  EXPECT_EQ(find(page.cardLineList(), u"returns-card-quantity"_s)->label, u"7 NOS"_s);
  // Rupee amounts are grouped the Indian way: the last three digits, then pairs, so 123456.75
  // becomes 1,23,456.75.
  EXPECT_EQ(find(page.cardLineList(), u"returns-card-exact"_s)->label, u"₹1,23,456.75"_s);
  const StockReportLine* first = find(page.lineList(), u"returns-party-p0"_s);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->label, u"Ramesh Traders 0"_s);
  EXPECT_EQ(first->sub, u"Credit Note count unavailable · ₹10.00"_s);
  EXPECT_EQ(first->figure, u"2 NOS"_s);
  EXPECT_EQ(first->note, u"Some Credit Notes have value but no recorded quantity"_s);
  for (const size_t shown : {3u, 6u, 7u}) {
    EXPECT_EQ(keysWith(page.lineList(), u"returns-party-p"_s).size(), shown);
    EXPECT_EQ(find(page.lineList(), u"returns-parties-more"_s) != nullptr, shown < 7);
    page.act(u"more"_s);
  }
  EXPECT_TRUE(find(page.lineList(), u"returns-all-vouchers"_s));

  // Opened without an item (from the registry alone) the page asks nothing and says what to do.
  {
    ReturnedItemScreenState bare;
    const size_t before = rpc.calls.size();
    // No row is passed, so the page has no item to ask about; it must settle as unavailable
    // without a call.
    bare.open(props(api));
    EXPECT_EQ(rpc.calls.size(), before);
    EXPECT_EQ(bare.content(), ReturnedItemScreenState::Content::Unavailable);
    EXPECT_EQ(bare.unavailableText(), u"Open an item from the most-returned items to see its Credit Notes."_s);
  }

  // One party's Credit Notes: its key sent; quantities without sign, a non-number skipped.
  page.act(u"party:1"_s);
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].first, ScreenIds::returnedCreditNotes);
  ReturnedItemScreenState cn;
  cn.open(pushed[0].second);
  ASSERT_TRUE(settled(cn, 2, rpc));
  EXPECT_EQ(rpc.calls[1].second["selections"], (Json{{"measure", "quantity"}, {"counterparty_key", "p1"}}));
  EXPECT_EQ(cn.title(), u"Party Credit Notes"_s);
  EXPECT_EQ(cn.partyHeading(), u"Ramesh Traders 1"_s);
  // The heading counts the rows received: it says 2 although the reply's own voucher_count is 1.
  EXPECT_EQ(find(cn.lineList(), u"returns-vouchers-heading"_s)->label, u"2 Credit Notes"_s);
  const StockReportLine* note = find(cn.lineList(), u"returns-voucher-cn1"_s);
  ASSERT_TRUE(note);
  EXPECT_EQ(note->label, u"10-Apr-2024"_s);
  EXPECT_EQ(note->sub, u"No. CN/1"_s);
  EXPECT_EQ(note->figure, u"₹75.50"_s);
  EXPECT_EQ(note->note, u"2 NOS · 1 BOX"_s);
  const StockReportLine* bare = find(cn.lineList(), u"returns-voucher-#1"_s);
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->action.isEmpty());
  EXPECT_EQ(bare->note, u"Quantity not recorded"_s);

  // All parties: no party key; the reply without rows heads "0 Credit Notes".
  page.act(u"all"_s);
  ASSERT_EQ(pushed.size(), 2u);
  ReturnedItemScreenState all;
  all.open(pushed[1].second);
  ASSERT_TRUE(settled(all, 3, rpc));
  EXPECT_EQ(all.title(), u"All Credit Notes"_s);
  EXPECT_FALSE(rpc.calls[2].second["selections"].contains("counterparty_key"));
  EXPECT_EQ(find(all.lineList(), u"returns-vouchers-heading"_s)->label, u"0 Credit Notes"_s);

  // A failure of the earlier read landing after the retry's answer leaves the page showing the answer.
  int call = 0;
  rpc.answer = [&](const QString&, const Json&) -> Json {
    // The retry's call is released first; the earlier one fails after it.
    if (call++ == 1) throw TransportError(TransportError::Kind::Other, u"late"_s);
    return Json{{"drill", drillBlock()}, {"rows", notes}, {"answer", {{"total", 1}, {"share_pct", 1}, {"voucher_count", 2}}}};
  };
  // From here each call waits until its index is put in `released`. The old indexes are cleared so
  // that none of them lets a new call through.
  rpc.hold = true;
  rpc.released.clear();
  const int before = int(rpc.calls.size());
  ReturnedItemScreenState late;
  late.open(pushed[1].second);
  // The first read must be on the route before the retry starts, so that `before` is the earlier
  // call's index and `before + 1` the retry's.
  ASSERT_TRUE(QTest::qWaitFor([&] { return int(rpc.calls.size()) == before + 1; }, 5000));
  late.retry();
  ASSERT_TRUE(QTest::qWaitFor([&] { return int(rpc.calls.size()) == before + 2; }, 5000));
  rpc.released.push_back(before + 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return late.status() == ScreenState::Status::Loaded; }, 5000));
  rpc.released.push_back(before);
  // Nothing on the page should change when the late failure lands, so there is no state to wait
  // for; a short run of the event loop gives it time to arrive.
  QTest::qWait(50);
  EXPECT_EQ(late.content(), ReturnedItemScreenState::Content::Loaded);
  EXPECT_EQ(find(late.lineList(), u"returns-vouchers-heading"_s)->label, u"2 Credit Notes"_s);
  rpc.hold = false;
}

QQuickItem* findIn(QQuickItem* under, const QString& name) { return firstNamed(under, name); }

TEST_F(ItemSalesPages, PagesFollowTheTheme) {
  registerStockQuestionScreens();
  // One answer serves all the pages: the two questions are told apart by their id, and any other
  // call is a drill, whose reply carries both party rows and vouchers so that it suits the item
  // and the Credit Note pages alike.
  rpc.answer = [](const QString& name, const Json& p) -> Json {
    if (name == u"getFinalQuestionAnswer"_s && json::textOf(p, "questionId") == "sales.items.top_by_quantity") {
      Json r = fastestReply({{"KGS", 2}, {"NOS", 5}});
      r["answer"]["unit_groups"][1]["rows"][4]["quantity"] = -2;
      return r;
    }
    if (name == u"getFinalQuestionAnswer"_s)
      return returnsReply(Json::array({returned("k1", "NOS", 9), returned("k2", "NOS", 4), returned("k3", "KGS", 1)}),
                          Json::array({{{"item", "NUT"}, {"item_key", "u1"}, {"return_value", 250}}}));
    Json parties = Json::array({{{"party", "RAMESH TRADERS"}, {"counterparty_key", "p1"}, {"return_bills", 2}, {"return_value", 240},
                                 {"units", Json::array({{{"unit", "NOS"}, {"return_quantity", 9}}})}}});
    Json rows = Json::array({{{"voucher_guid", "v1"}, {"voucher_root", "Credit Note"}, {"date", "20240410"}, {"voucher_number", "CN/1"},
                              {"return_value", 75.5}, {"units", Json::array({{{"unit", "NOS"}, {"quantity", 2}}})}}});
    return Json{{"drill", drillBlock()}, {"rows", rows}, {"answer", {{"party_rows", parties}, {"total", 1}, {"share_pct", 1}, {"voucher_count", 1}}}};
  };
  const QString fastRow = QString::fromUtf8(json::dump(Json{{"name", "HEXAGON BOLT"}, {"unit", "NOS"}, {"quantity", 40}, {"item_key", "k1"},
                                                            {"gross_sales_quantity", 42}, {"customer_return_quantity", 2}}));
  const QString returnRow = QString::fromUtf8(json::dump(returned("k1", "NOS", 9)));
  // One page to draw: its QML file, the properties beyond the common ones, and the object name
  // whose appearance shows that the reply has been drawn. Pages of the same QML file differ only
  // in their properties.
  struct Page {
    const char* name;
    const char* qml;
    QVariantMap extra;
    const char* ready;
  };
  const std::vector<Page> pages = {
      {"fastest", "FastestMovingItemsScreen.qml", {}, "fastest-item-NOS-0"},
      {"slowest", "FastestMovingItemsScreen.qml", {{u"order"_s, u"lowest"_s}, {u"slowest"_s, true}}, "moving-order-lowest"},
      {"item_sales", "FastestItemScreen.qml", {{u"row"_s, fastRow}}, "fastest-view-vouchers"},
      {"item_vouchers", "FastestItemScreen.qml", {{u"row"_s, fastRow}, {u"vouchers"_s, true}}, "fastest-voucher-v1"},
      {"most_returned", "MostReturnedItemsScreen.qml", {}, "returns-item-k2"},
      {"returned_item", "ReturnedItemScreen.qml", {{u"row"_s, returnRow}}, "returns-party-p1"},
      {"credit_notes", "ReturnedItemScreen.qml", {{u"row"_s, returnRow}, {u"vouchers"_s, true}}, "returns-voucher-v1"},
  };
  // Seven pages in two themes, two text scales and two window sizes make 56 loads, each in a
  // harness of its own so that warnings do not carry over from one to the next.
  for (const Page& page : pages)
    for (const bool dark : {false, true})
      for (const double scale : {1.0, 1.3})
        for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
          SCOPED_TRACE(page.name);
          // Brightness and text scale belong to the whole application, not the harness, and are
          // set before the page loads so that it is built in that look.
          AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
          run(FontScaleNotifier::instance().setScale(scale));
          QmlHarness h;
          h.stepAnimations();
          QObject* root = h.load(QUrl(u"qrc:/Velmora/Final/StockQuestions/"_s + QString::fromLatin1(page.qml)), props(api, page.extra), size);
          ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
          ASSERT_TRUE(h.settleUntil([&] { return findIn(h.window()->contentItem(), QString::fromLatin1(page.ready)) != nullptr; }));
          h.settleLayout();
          EXPECT_EQ(root->property("color").value<QColor>(), QColor::fromRgba(OnbTheme::of(dark).page));
          const auto contrast = text_contrast::measure(h.window());
          EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
          // The scale goes into the name as 10 or 13, which keeps a dot out of it:
          // item_sales_fastest_390x844_10_light.
          h.savePng(u"item_sales_%1_%2x%3_%4_%5"_s.arg(QString::fromLatin1(page.name)).arg(size.width()).arg(size.height())
                        .arg(scale == 1.0 ? 10 : 13).arg(dark ? u"dark"_s : u"light"_s));
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        }
  // These two settings outlive the case, so they are put back to light and 1.0 for whatever runs
  // next in the same process.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace item_sales_test
