// The closing stock value and one item's closing stock over scripted calls: the item closing call's checks
// as one table of refusals, the three bases of the closing value with the godown door on a changed day, the
// item screen's cards and late replies, the godown page's paging and its failed page, and the pages drawn
// offscreen at both sizes, both text scales and both themes.
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/stock/stock_closing_value_screen.h"
#include "final/question_bank/stock/stock_item_closing_screen.h"
#include "final/question_bank/stock/stock_question_screen_ids.h"
#include "final/question_bank/stock/stock_question_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/qb/qb_widgets.h"
#include "kits/qb/stock_item_closing_api.h"
#include "services/api/api_client.h"
#include "tests/stock_questions/stock_question_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/shown_item.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace stock_closing_test {

using namespace stock_question_fixtures;
using testing_support::run;

// Both fixtures pass this as toYmd, and the checks compare asOnDate with it. itemRequest and the
// expected request text spell the same day as a literal, so all three must change together.
const QString kDay = QStringLiteral("20250315");
const char* const kItem = "item-bolt-0001";

// ---- Replies ----

Json headlineReply(const Json& params, const char* basis, bool presentation = true) {
  // The basis alone decides state, value_available, information and the figure, so a scripted
  // reply can't contradict itself. "inventory" and "typed" both give "ready" with 1234567.89, and
  // "unavailable" gives a null value.
  const bool available = std::string(basis) != "unavailable";
  // Company and day are echoed from the request, so the reply stays in scope after a test changes
  // the day. A test that wants a mismatch overwrites company_guid afterwards.
  Json r{{"calculation_id", "stock.headline.v1"}, {"company_guid", params["companyGuid"]}, {"as_on_date", params["asOnDate"]},
         {"basis", basis}, {"state", available ? "ready" : "unavailable"}, {"value_available", available}, {"tags", Json::object()},
         {"information", available ? "Closing stock at cost." : "The books hold no stock figure for this day."},
         {"exact_decimal", {{"value", available ? Json("1234567.89") : Json()}}}};
  // Left out when false, which is how a test gets a headline reply that the screen must refuse.
  if (presentation)
    r["presentation"] = Json{{"screen_title", "Closing stock value"}, {"hero_label", "Stock in hand"},
                             {"unavailable_label", "Not available"}, {"inventory_basis", "From the stock items."},
                             {"manual_basis", "Typed in by hand."}, {"manual_disclaimer", "Not checked against items."},
                             {"manual_drill_note", "No godown split for a typed figure."}, {"godown_action", "See godowns"}};
  return r;
}

// Quantity and value are texts, because the item call refuses JSON numbers in exact_decimal. The
// item can be replaced to build a row that falls outside the reply's scope.
Json godownRow(const std::string& label, const std::string& qty, const std::string& value, const char* item = kItem) {
  Json row{{"company_guid", kCompany}, {"item_guid", item}, {"is_valuation_adjustment", false}, {"quantity_available", true},
           {"exact_decimal", {{"quantity", qty}, {"value", value}}}};
  // An empty label leaves the key out altogether, so the page has to fall back to the row's legacy
  // name or to its unidentified wording.
  if (!label.empty()) row["current_godown_label"] = label;
  return row;
}

// Builds a reply that passes validation as it stands, so a test can break one place and know which
// check answered. Rows are given by the caller, while has_more starts false and the reconciliation
// rows start empty.
Json itemReply(const Json& params, Json rows = Json::array()) {
  // A first-page request carries no godownOffset, so its absence reads as 0. Echoing the offset
  // matters because a reply for another offset is refused.
  const qint64 offset = params.contains("godownOffset") ? params["godownOffset"].get<qint64>() : 0;
  // The same three keys go to the top level, the context and the godowns, and a test can spoil one
  // copy while the others stay right.
  const Json scope{{"company_guid", params["companyGuid"]}, {"item_guid", params["itemGuid"]}, {"as_on_date", params["asOnDate"]}};
  Json godowns = scope;
  godowns.update(Json{{"offset", offset}, {"page_size", 25}, {"rows", rows}, {"reconciliation_rows", Json::array()}, {"has_more", false}});
  Json r = scope;
  r.update(Json{{"question_id", "stock.item_closing.v1"},
                {"presentation", {{"screen_title", "Item closing stock"}, {"quantity_label", "Closing quantity"}, {"value_label", "Closing value"},
                                  {"closing_unavailable_note", "No closing could be established."}, {"not_integrated_disclaimer", "Not integrated."},
                                  {"setting_unavailable", "Integration setting unknown."}, {"godown_action", "See godowns"},
                                  {"godown_title", "Stock by godown"}, {"adjustment_label", "Not in any godown"}, {"godown_note", "At cost."}}},
                {"context", scope},
                {"locations", {{"closing", {{"item_guid", params["itemGuid"]}, {"value_available", true}, {"source_label", "At cost rate"},
                                            {"exact_decimal", {{"quantity", "1234.500"}, {"value", "98765.43"}}}}},
                               {"godowns", godowns}}},
                {"integrated_inventory", true},
                {"information", {{"basis", "From the stock lines."}, {"count", 3}}}});
  // These are added to the context copy alone. The name differs from the "Picked bolt" label the
  // fixture passes in, so a check can tell whether the screen shows the reply's name or the picked
  // one.
  r["context"].update(Json{{"item_name", "Bolt M8"}, {"display_unit", "NOS"}, {"company_name", "Sahyadri Trading"}});
  return r;
}

// Shared and const, so a case that needs godownOffset copies it first and the next case still
// starts from three keys.
const Json& itemRequest() {
  static const Json p{{"companyGuid", kCompany}, {"itemGuid", kItem}, {"asOnDate", "20250315"}};
  return p;
}

// ---- The item closing screen and its godown page ----

class ItemClosingCases : public StockPageCase {
 protected:
  void SetUp() override {
    // With this set the date door answers with the day already shown, which the last step on dates
    // relies on to prove that no read follows.
    doors->pickEchoes = true;
    state.setDoors(doors);
  }
  // Takes a fresh route each time and keeps it in the fixture, so a test can reopen on the same
  // call or compare the one handed to a pushed page. Pass wait as false when replies are held,
  // since the load can't finish then.
  void openState(const char* item = kItem, bool wait = true) {
    route = rpc.route();
    state.open({{QStringLiteral("companyGuid"), QString::fromLatin1(kCompany)}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading")},
                {QStringLiteral("itemGuid"), QString::fromLatin1(item)}, {QStringLiteral("itemLabel"), QStringLiteral("Picked bolt")},
                {QStringLiteral("toYmd"), kDay}, {QStringLiteral("call"), QVariant::fromValue(route)}});
    if (wait) settle();
  }
  // Runs the event loop until loading ends, for at most five seconds. A failed ASSERT here leaves
  // this helper only, so the calling test records the failure and goes on.
  void settle() { ASSERT_TRUE(QTest::qWaitFor([&] { return !state.loading(); }, 5000)); }
  // Static and given the list, so it also serves the godown page, which has its own state. The
  // pointer is into that list, so look the line up again after an action that may rebuild it.
  static const StockReportLine* lineOf(const std::vector<StockReportLine>& lines, const QString& key) {
    for (const StockReportLine& l : lines)
      if (l.key == key) return &l;
    return nullptr;
  }
  QString label(const QString& key) const {
    const StockReportLine* l = lineOf(state.lineList(), key);
    return l ? l->label : QStringLiteral("<none>");
  }
  StockItemClosingScreenState state;
};

// ---- The item closing call ----

TEST_F(ItemClosingCases, RequestsAndEveryRefusal) {
  // Offset 0 sends the three keys alone; 25 sends it.
  EXPECT_EQ(StockItemClosingApi::request(kDay, QString::fromLatin1(kCompany), QString::fromLatin1(kItem), 0).dump(),
            R"({"companyGuid":"c0a1b2c3-0000-4000-8000-00000000c0de","itemGuid":"item-bolt-0001","asOnDate":"20250315"})");
  // The text comparison above also fixes the order of the keys. Here just the added key is looked
  // at, and it must be a number.
  EXPECT_EQ(StockItemClosingApi::request(kDay, QString::fromLatin1(kCompany), QString::fromLatin1(kItem), 25)["godownOffset"], 25);

  using Api = StockItemClosingApi;
  // One row is one change to a good reply. The offset is used twice, in the request that shapes
  // the reply and as the offset validate is told to expect.
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
    qint64 offset;
    QString refusal;  // empty: passes
  };
  // These return references into the reply, so an assignment through them, even of null, changes
  // the reply under test and not a copy.
  const auto closing = [](Json& r) -> Json& { return r["locations"]["closing"]; };
  const auto godowns = [](Json& r) -> Json& { return r["locations"]["godowns"]; };
  // The refusal tells which layer objected: scope for identity, unit, integration flag and
  // presentation, values for the closing and paging fields, decimal for number texts, and row
  // scope for the godown lists. Near misses stand together on purpose: an empty unit passes but
  // null doesn't, a missing integration flag passes but a text doesn't, and "-0.5" passes while
  // "+5", "12." and "1e5" don't.
  const std::vector<Case> cases{
      {"the reply as made", [](Json&) {}, 0, {}},
      {"offset 10 for none", [&](Json& r) { godowns(r)["offset"] = 10; }, 0, Api::kValuesIncomplete},
      {"offset 25 asked and echoed", [&](Json& r) { godowns(r)["offset"] = 25; }, 25, {}},
      {"another question", [](Json& r) { r["question_id"] = "stock.item_closing.v2"; }, 0, Api::kScopeIncomplete},
      {"another day", [](Json& r) { r["as_on_date"] = "20250316"; }, 0, Api::kScopeIncomplete},
      {"a company in another case", [](Json& r) { r["context"]["company_guid"] = "C0A1B2C3-0000-4000-8000-00000000C0DE"; }, 0, Api::kScopeIncomplete},
      {"display_unit null", [](Json& r) { r["context"]["display_unit"] = nullptr; }, 0, Api::kScopeIncomplete},
      {"display_unit empty", [](Json& r) { r["context"]["display_unit"] = ""; }, 0, {}},
      {"integrated_inventory a text", [](Json& r) { r["integrated_inventory"] = "true"; }, 0, Api::kScopeIncomplete},
      {"integrated_inventory absent", [](Json& r) { r.erase("integrated_inventory"); }, 0, {}},
      {"no presentation", [](Json& r) { r.erase("presentation"); }, 0, Api::kScopeIncomplete},
      {"closing null", [&](Json& r) { closing(r) = nullptr; }, 0, {}},
      {"closing without value_available", [&](Json& r) { closing(r).erase("value_available"); }, 0, Api::kValuesIncomplete},
      {"closing of another item", [&](Json& r) { closing(r)["item_guid"] = "other"; }, 0, Api::kValuesIncomplete},
      {"page_size 0", [&](Json& r) { godowns(r)["page_size"] = 0; }, 0, Api::kValuesIncomplete},
      {"page_size 10.0", [&](Json& r) { godowns(r)["page_size"] = 10.0; }, 0, Api::kValuesIncomplete},
      {"has_more missing", [&](Json& r) { godowns(r).erase("has_more"); }, 0, Api::kValuesIncomplete},
      {"excluded_rows an object", [&](Json& r) { godowns(r)["excluded_rows"] = Json::object(); }, 0, Api::kValuesIncomplete},
      {"12.", [&](Json& r) { closing(r)["exact_decimal"]["quantity"] = "12."; }, 0, Api::kDecimalIncomplete},
      {"+5", [&](Json& r) { closing(r)["exact_decimal"]["quantity"] = "+5"; }, 0, Api::kDecimalIncomplete},
      {"a leading space", [&](Json& r) { closing(r)["exact_decimal"]["quantity"] = " 5"; }, 0, Api::kDecimalIncomplete},
      {"1e5", [&](Json& r) { closing(r)["exact_decimal"]["quantity"] = "1e5"; }, 0, Api::kDecimalIncomplete},
      {"1,200", [&](Json& r) { closing(r)["exact_decimal"]["value"] = "1,200"; }, 0, Api::kDecimalIncomplete},
      {"a JSON number", [&](Json& r) { closing(r)["exact_decimal"]["value"] = 1200; }, 0, Api::kDecimalIncomplete},
      {"-0.5 and 1200", [&](Json& r) { closing(r)["exact_decimal"] = Json{{"quantity", "-0.5"}, {"value", "1200"}}; }, 0, {}},
      {"available without a value", [&](Json& r) { closing(r)["exact_decimal"].erase("value"); }, 0, Api::kDecimalIncomplete},
      {"a value while unavailable", [&](Json& r) { closing(r)["value_available"] = false; }, 0, {}},
      {"another item in excluded_rows",
       [&](Json& r) { godowns(r)["rows"] = Json::array({godownRow("Main", "5", "10.00")});
                      // The ordinary row belongs to the right item, so the refusal can come only
                      // from the check reaching the excluded list too.
                      godowns(r)["excluded_rows"] = Json::array({godownRow("Yard", "0.001", "0.01", "item-nut")}); }, 0, Api::kRowChangedScope},
      {"a reconciliation row without exact_decimal",
       [&](Json& r) { godowns(r)["reconciliation_rows"] = Json::array({Json{{"company_guid", kCompany}, {"item_guid", kItem}}}); }, 0,
       Api::kRowChangedScope},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json params = itemRequest();
    // Offset 0 is left out, just as the real request leaves it out. With 25 the reply already
    // echoes 25 before the change is applied.
    if (c.offset) params["godownOffset"] = c.offset;
    Json reply = itemReply(params);
    c.change(reply);
    // An empty refusal means the changed reply must still pass, which guards against checks that
    // are too strict.
    if (c.refusal.isEmpty()) {
      EXPECT_NO_THROW(Api::validate(reply, kDay, QString::fromLatin1(kCompany), QString::fromLatin1(kItem), c.offset));
    } else {
      // Caught by hand because the message matters, not just the throw. Two refusals share the
      // exception type, so EXPECT_THROW couldn't tell a scope refusal from a decimal one.
      try {
        Api::validate(reply, kDay, QString::fromLatin1(kCompany), QString::fromLatin1(kItem), c.offset);
        // Reached only when validate accepted a reply it had to refuse.
        ADD_FAILURE() << "passed";
      } catch (const FormatError& e) {
        EXPECT_EQ(e.userMessage(), c.refusal);
      }
    }
  }
}

// ---- The closing value screen ----

class ClosingValueCases : public StockPageCase {
 protected:
  void SetUp() override {
    // The doors keep their own settings here, and the test that uses the date door sets the day it
    // answers with.
    state.setDoors(doors);
  }
  // The route stays in the fixture so that a later open can pass the same call again and show that
  // unchanged inputs cause no read.
  void openState() {
    route = rpc.route();
    state.open({{QStringLiteral("companyGuid"), QString::fromLatin1(kCompany)}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading")},
                {QStringLiteral("toYmd"), kDay}, {QStringLiteral("call"), QVariant::fromValue(route)}, {QStringLiteral("periodApi"), true}});
    settle();
  }
  void settle() { ASSERT_TRUE(QTest::qWaitFor([&] { return !state.loading(); }, 5000)); }
  // Gives null for a line that isn't shown, and the tests use that to check that a note or a door
  // is absent.
  const StockReportLine* line(const QString& key) const {
    for (const StockReportLine& l : state.lineList())
      if (l.key == key) return &l;
    return nullptr;
  }
  QString label(const QString& key) const { return line(key) ? line(key)->label : QStringLiteral("<none>"); }
  StockClosingValueScreenState state;
};

TEST_F(ClosingValueCases, TypedInventoryAndUnavailable) {
  // The answer holds this by reference, so assigning it later changes what the next read returns
  // without a new script.
  std::string basis = "typed";
  rpc.answer = [&](const QString& name, const Json& p) {
    EXPECT_EQ(name, QStringLiteral("getFinalStockHeadline"));
    return headlineReply(p, basis.c_str());
  };
  // The open waits for its reply, so the lines below are those of the typed figure.
  openState();
  ASSERT_TRUE(state.answered());
  EXPECT_EQ(state.title(), QStringLiteral("Closing stock value"));
  EXPECT_EQ(label(QStringLiteral("closing-stock-hero-label")), QStringLiteral("Stock in hand"));
  // Two forms of one figure: the large one is shortened from the number, while the exact one is
  // made from the decimal text and so keeps its digits.
  EXPECT_EQ(label(QStringLiteral("closing-stock-value")), QbMoney::compact(1234567.89));
  EXPECT_EQ(label(QStringLiteral("closing-stock-exact")), QbMoney::exactText(QStringLiteral("1234567.89")));
  EXPECT_EQ(label(QStringLiteral("closing-stock-basis")), QStringLiteral("Typed in by hand."));
  EXPECT_EQ(label(QStringLiteral("closing-stock-manual-disclaimer")), QStringLiteral("Not checked against items."));
  EXPECT_EQ(label(QStringLiteral("closing-stock-manual-split-note")), QStringLiteral("No godown split for a typed figure."));
  EXPECT_FALSE(line(QStringLiteral("closing-stock-godowns")));
  // The action is sent although no line offers it, so the state itself has to turn it down.
  run(state.actFlow(QStringLiteral("godowns")));  // no door for a typed figure
  EXPECT_TRUE(pushed.empty());

  // Inventory: the door, on the day the user changed to.
  basis = "inventory";
  // This is the day the date door will answer with. It differs from kDay, so a door that passed on
  // the input day would be caught below.
  doors->pick = QStringLiteral("20250331");
  run(state.actFlow(QStringLiteral("date")));
  // The date action starts a read, and the lines still belong to the old day until it ends.
  settle();
  EXPECT_EQ(doors->pickTitle, QStringLiteral("Stock as on date"));
  // One call from the open and one from the changed day. ASSERT is used because the next line
  // indexes the second call.
  ASSERT_EQ(rpc.calls.size(), 2u);
  EXPECT_EQ(rpc.calls[1].second["asOnDate"], "20250331");
  EXPECT_EQ(label(QStringLiteral("closing-stock-basis")), QStringLiteral("From the stock items."));
  EXPECT_FALSE(line(QStringLiteral("closing-stock-manual-disclaimer")));
  EXPECT_FALSE(line(QStringLiteral("closing-stock-manual-split-note")));
  // ASSERT, because the action is read through this line a little further down.
  ASSERT_TRUE(line(QStringLiteral("closing-stock-godowns")));
  EXPECT_EQ(label(QStringLiteral("closing-stock-change-date")), QStringLiteral("As on 31-Mar-2025 · Change"));
  // The action comes from the drawn line and not from a literal, so the line and the handler are
  // tested together.
  run(state.actFlow(line(QStringLiteral("closing-stock-godowns"))->action));
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].first, ScreenIds::stockMoneyGodowns);
  EXPECT_EQ(pushed[0].second.value(QStringLiteral("asOnYmd")).toString(), QStringLiteral("20250331"));
  EXPECT_EQ(pushed[0].second.value(QStringLiteral("grouping")).toString(), QStringLiteral("godowns"));
  // The very same route must travel on, so that the pushed page reads through the call this screen
  // was opened with.
  EXPECT_EQ(pushed[0].second.value(QStringLiteral("call")).value<CallRoutePtr>(), route);
  // The same day again reads nothing.
  run(state.actFlow(QStringLiteral("date")));
  EXPECT_EQ(rpc.calls.size(), 2u);

  // Unavailable: the label, no basis, the information in the card and in the section, no door.
  basis = "unavailable";
  // Retry asks again for the day on screen, and the changed basis makes the new reply an
  // unavailable one.
  state.retry();
  settle();
  EXPECT_EQ(label(QStringLiteral("closing-stock-unavailable")), QStringLiteral("Not available"));
  EXPECT_FALSE(line(QStringLiteral("closing-stock-value")));
  EXPECT_FALSE(line(QStringLiteral("closing-stock-basis")));
  EXPECT_EQ(label(QStringLiteral("closing-stock-information")), QStringLiteral("The books hold no stock figure for this day."));
  EXPECT_FALSE(line(QStringLiteral("closing-stock-godowns")));
  EXPECT_FALSE(line(QStringLiteral("closing-stock-manual-split-note")));
  // The section starts closed. After the action the same sentence stands in two places, under two
  // different keys.
  EXPECT_FALSE(line(QStringLiteral("closing-stock-about-text")));
  run(state.actFlow(QStringLiteral("about")));
  EXPECT_EQ(label(QStringLiteral("closing-stock-about-text")), QStringLiteral("The books hold no stock figure for this day."));
}

TEST_F(ClosingValueCases, FailuresLateRepliesAndNewInputs) {
  // No presentation fails with the general sentence; a day outside the books shows the server's own.
  rpc.answer = [](const QString&, const Json& p) { return headlineReply(p, "inventory", false); };
  openState();
  EXPECT_TRUE(state.failed());
  EXPECT_EQ(state.failureSentence(), QStringLiteral("Stock value could not be loaded. Please retry."));
  // The title survives although the refused reply brought none, so the screen has a wording of its
  // own to fall back on.
  EXPECT_EQ(state.title(), QStringLiteral("Closing stock value"));
  // The return type is spelled out because a lambda that only throws would otherwise be deduced as
  // void and wouldn't fit the answer.
  rpc.answer = [](const QString&, const Json&) -> Json {
    throw ApiException(422, QStringLiteral("STOCK_DATE_OUTSIDE_BOOKS"), QStringLiteral("The synced books begin on 01 Apr 2023."));
  };
  state.retry();
  settle();
  EXPECT_EQ(state.failureSentence(), QStringLiteral("The synced books begin on 01 Apr 2023."));
  rpc.answer = [](const QString&, const Json& p) {
    Json r = headlineReply(p, "inventory");
    // The figure is fine but belongs to another company. That has to read like any other bad
    // reply, with the general sentence and not the server's last one.
    r["company_guid"] = "another";
    return r;
  };
  state.retry();
  settle();
  EXPECT_EQ(state.failureSentence(), QStringLiteral("Stock value could not be loaded. Please retry."));

  // A slow read overtaken by a new day is dropped; a new name alone reads nothing.
  rpc.answer = [](const QString&, const Json& p) { return headlineReply(p, "inventory"); };
  // From here replies wait until their call index is put in released, so the test decides the
  // order in which they arrive.
  rpc.hold = true;
  state.retry();
  state.changeDateTo(QStringLiteral("20250331"));
  // Five calls are recorded by now: the open, two retries, the held retry at index 3 and the new
  // day at index 4. Releasing index 4 first lets the newer reply overtake the older one.
  rpc.released = {int(rpc.calls.size()) - 1};
  ASSERT_TRUE(QTest::qWaitFor([&] { return state.answered(); }, 3000));
  // Now the overtaken retry at index 3 gets its reply, after the screen has already settled on the
  // new day.
  rpc.released.push_back(int(rpc.calls.size()) - 2);
  // A dropped reply gives no signal to wait for, so the loop just runs long enough for it to
  // arrive and do harm if it could.
  QTest::qWait(50);
  EXPECT_EQ(state.asOnYmd(), QStringLiteral("20250331"));
  rpc.hold = false;
  const size_t before = rpc.calls.size();
  // The inputs equal those of the first open except for the name. toYmd is still 20250315 while
  // the screen stands on 20250331, so the picked day must not count as a changed input.
  state.open({{QStringLiteral("companyGuid"), QString::fromLatin1(kCompany)}, {QStringLiteral("companyName"), QStringLiteral("Renamed")},
              {QStringLiteral("toYmd"), kDay}, {QStringLiteral("call"), QVariant::fromValue(route)}});
  EXPECT_EQ(rpc.calls.size(), before);
  EXPECT_EQ(label(QStringLiteral("closing-stock-company")), QStringLiteral("Renamed"));
  // Another call starts over on the input day.
  openState();
  EXPECT_EQ(rpc.calls.size(), before + 1);
  EXPECT_EQ(state.asOnYmd(), kDay);
}


TEST_F(ItemClosingCases, ClosingCardNotesAndIntegration) {
  // Applied to each reply just before it is returned, and held by reference, so the loop below can
  // swap it between reads.
  std::function<void(Json&)> change = [](Json&) {};
  rpc.answer = [&](const QString& name, const Json& p) {
    EXPECT_EQ(name, QStringLiteral("getFinalStockItemClosing"));
    Json r = itemReply(p);
    change(r);
    return r;
  };
  openState();
  ASSERT_TRUE(state.answered());
  ASSERT_EQ(rpc.calls.size(), 1u);
  // Three keys means the first read sends no godownOffset.
  EXPECT_EQ(rpc.calls[0].second.size(), 3u);
  EXPECT_EQ(state.title(), QStringLiteral("Item closing stock"));
  EXPECT_EQ(label(QStringLiteral("item-closing-item")), QStringLiteral("Bolt M8"));
  // The reply says "1234.500": the trailing zeros go, the thousands are grouped, and two spaces
  // set off the unit.
  EXPECT_EQ(label(QStringLiteral("item-closing-quantity")), QStringLiteral("1,234.5  NOS"));
  EXPECT_EQ(label(QStringLiteral("item-closing-value")), QbMoney::compact(98765.43));
  EXPECT_EQ(label(QStringLiteral("item-closing-exact")), QbMoney::exactText(QStringLiteral("98765.43")));
  EXPECT_EQ(label(QStringLiteral("item-closing-source")), QStringLiteral("At cost rate"));
  EXPECT_FALSE(lineOf(state.lineList(), QStringLiteral("item-closing-integration-note")));
  ASSERT_TRUE(lineOf(state.lineList(), QStringLiteral("item-closing-godowns")));
  // The explanation opens on its paragraphs in order, a number in its plain form.
  run(state.actFlow(QStringLiteral("about")));
  EXPECT_EQ(label(QStringLiteral("item-closing-about-0")), QStringLiteral("From the stock lines."));
  // The information object holds a text and the number 3. Both become paragraphs, and the number
  // must not turn into something like "3.0".
  EXPECT_EQ(label(QStringLiteral("item-closing-about-1")), QStringLiteral("3"));

  // An empty value means the figure stands and the unavailable line is not looked at, whereas an
  // empty note means the integration note must be absent.
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
    QString quantity, value, note;  // note: the integration note, empty for none
    bool noQuantity, source, unavailableNote;
  };
  // A null closing and an unavailable value are different things. Null loses the quantity too,
  // showing a dash and the unavailable note; value_available false keeps "1,234.5  NOS" and drops
  // just the value and its source. In the last row "-1200.000" becomes "−1,200" with a true minus
  // sign and no trailing space, as there is no unit.
  const std::vector<Case> cases{
      {"closing null", [](Json& r) { r["locations"]["closing"] = nullptr; }, u"—  NOS"_qs, u"Value unavailable"_qs, {}, true, false, true},
      {"a value while unavailable", [](Json& r) { r["locations"]["closing"]["value_available"] = false; }, u"1,234.5  NOS"_qs,
       u"Value unavailable"_qs, {}, false, false, false},
      {"not integrated", [](Json& r) { r["integrated_inventory"] = false; }, u"1,234.5  NOS"_qs, {}, u"Not integrated."_qs, false, true, false},
      {"integration unknown", [](Json& r) { r.erase("integrated_inventory"); }, u"1,234.5  NOS"_qs, {}, u"Integration setting unknown."_qs,
       false, true, false},
      {"below zero, no unit", [](Json& r) { r["locations"]["closing"]["exact_decimal"]["quantity"] = "-1200.000"; r["context"]["display_unit"] = ""; },
       u"−1,200"_qs, {}, {}, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before the retry, since the answer applies whatever change is current at the time of the
    // read.
    change = c.change;
    state.retry();
    settle();
    ASSERT_TRUE(state.answered());
    EXPECT_EQ(label(QStringLiteral("item-closing-quantity")), c.quantity);
    EXPECT_EQ(lineOf(state.lineList(), QStringLiteral("item-closing-no-quantity")) != nullptr, c.noQuantity);
    if (!c.value.isEmpty()) EXPECT_EQ(label(QStringLiteral("item-closing-value-unavailable")), c.value);
    EXPECT_EQ(lineOf(state.lineList(), QStringLiteral("item-closing-source")) != nullptr, c.source);
    EXPECT_EQ(lineOf(state.lineList(), QStringLiteral("item-closing-unavailable-note")) != nullptr, c.unavailableNote);
    if (c.note.isEmpty()) EXPECT_FALSE(lineOf(state.lineList(), QStringLiteral("item-closing-integration-note")));
    else EXPECT_EQ(label(QStringLiteral("item-closing-integration-note")), c.note);
    EXPECT_TRUE(lineOf(state.lineList(), QStringLiteral("item-closing-godowns")));  // the door stays
  }
}

TEST_F(ItemClosingCases, FailuresDatesAndANewItemMidLoad) {
  // Opened by its id alone, without an item: nothing is asked, and the page says how to open one.
  rpc.answer = [](const QString&, const Json& p) { return itemReply(p); };
  // Nothing is loading without an item, so the wait inside returns at once.
  openState("");
  EXPECT_TRUE(rpc.calls.empty());
  // Having no item is a state of its own and not a failure, so no retry sentence is shown.
  EXPECT_FALSE(state.failed());
  EXPECT_EQ(label(QStringLiteral("item-closing-no-item")), QStringLiteral("Choose a stock item in the Question Bank to see its closing stock."));

  rpc.answer = [](const QString&, const Json& p) {
    Json r = itemReply(p);
    // The closing figures are still good, but a broken godown part refuses the whole reply, so no
    // half-valid card appears.
    r["locations"]["godowns"]["page_size"] = 0;
    return r;
  };
  openState();
  EXPECT_TRUE(state.failed());
  EXPECT_EQ(state.failureSentence(), QStringLiteral("Item stock could not be loaded. Please retry."));
  // No reply has been accepted yet, so the name comes from the label the screen was opened with.
  EXPECT_EQ(label(QStringLiteral("item-closing-item")), QStringLiteral("Picked bolt"));
  rpc.answer = [](const QString&, const Json&) -> Json {
    throw ApiException(422, QStringLiteral("STOCK_DATE_COVERAGE_UNAVAILABLE"), QStringLiteral("Stock for this day is not covered."));
  };
  state.retry();
  settle();
  EXPECT_EQ(state.failureSentence(), QStringLiteral("Stock for this day is not covered."));

  rpc.answer = [](const QString&, const Json& p) { return itemReply(p); };
  state.retry();
  settle();
  // Counted after a good read, so the date action is tried on an answered screen and any extra
  // read would show.
  const size_t reads = rpc.calls.size();
  run(state.actFlow(QStringLiteral("date")));  // the picker gives the same day: nothing is read
  EXPECT_EQ(rpc.calls.size(), reads);

  // Shown again with another item while the first still loads: only the new item's reply is kept.
  rpc.hold = true;
  // Doesn't wait, because the reply is held and the load would run into the time limit.
  openState("item-bolt-0001", false);
  // The route and the day are those of the open just before, so the item is what makes this a new
  // read.
  state.open({{QStringLiteral("companyGuid"), QString::fromLatin1(kCompany)}, {QStringLiteral("itemGuid"), QStringLiteral("item-nut")},
              {QStringLiteral("toYmd"), kDay}, {QStringLiteral("call"), QVariant::fromValue(route)}});
  // The last call is the new item's. It is let through first, and the first item's reply follows
  // once the screen has answered.
  rpc.released = {int(rpc.calls.size()) - 1};
  ASSERT_TRUE(QTest::qWaitFor([&] { return state.answered(); }, 3000));
  rpc.released.push_back(int(rpc.calls.size()) - 2);
  QTest::qWait(50);
  // This proves just what was asked for. Which reply was kept is proved below, by the item in the
  // one handed to the godown page.
  EXPECT_EQ(rpc.calls.back().second["itemGuid"], "item-nut");
  rpc.hold = false;
  // The door hands the reply and the call to the godown page.
  run(state.actFlow(QStringLiteral("godowns")));
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].first, ScreenIds::itemClosingGodowns);
  const auto start = pushed[0].second.value(QStringLiteral("start")).value<std::shared_ptr<const stock_item_closing::GodownPageStart>>();
  // A QVariant of another type would give an empty pointer here, so this also checks that the door
  // stores exactly the type the page reads.
  ASSERT_TRUE(start);
  EXPECT_EQ(start->reply["item_guid"], "item-nut");
  EXPECT_EQ(start->route, route);
}

TEST_F(ItemClosingCases, GodownPagesResidualsAndRowNames) {
  Json first = itemReply(itemRequest());
  // A reference into the first reply, so the edits below must come before the page is opened with
  // it.
  Json& g = first["locations"]["godowns"];
  g["has_more"] = true;
  // Three rows for the three ways of naming: a current label, an old name added on the next line,
  // and neither.
  g["rows"] = Json::array({godownRow("Main", "10.500", "105.00"), godownRow("", "2", "20.00")});
  g["rows"][1]["legacy_godown"] = "Old shed";
  g["rows"].push_back(godownRow("", "1", "10.00"));
  g["reconciliation_rows"] = Json::array({godownRow("", "0", "-3.00")});
  // The flag turns a row without a label into an adjustment with its own wording. Its quantity of
  // "0" is then not shown, and just the value of -3.00 is.
  g["reconciliation_rows"][0]["is_valuation_adjustment"] = true;
  g["excluded_rows"] = Json::array({godownRow("Yard", "0.001", "0.01")});
  g["exact_decimal"] = Json{{"rounding_residual", "0.00"}};
  // The page state is driven directly, without QML, and is handed the reply as the door would hand
  // it over.
  ItemClosingGodownsScreenState page;
  bool fail = false;
  rpc.answer = [&](const QString&, const Json& p) -> Json {
    if (fail) throw ApiException(500, QStringLiteral("internal"), QStringLiteral("Down."));
    // The offset is echoed from the request and has_more stays false, so this page is also the
    // last one.
    Json r = itemReply(p, Json::array({godownRow("Far", "1", "1.00")}));
    r["locations"]["godowns"]["exact_decimal"] = Json{{"rounding_residual", "-0.01"}};
    return r;
  };
  // The handed reply is drawn without a read. The two calls counted further down are both from
  // next().
  page.open(first, rpc.route());
  // Looks up afresh at each use, because the page's lines change with paging and with the small
  // rows being opened.
  const auto pageLine = [&](const QString& key) { return lineOf(page.lineList(), key); };
  EXPECT_EQ(page.title(), QStringLiteral("Stock by godown"));
  // The total is the closing value from the reply and not a sum of the rows, which with the
  // adjustment would come to 132.00.
  EXPECT_EQ(pageLine(QStringLiteral("item-godowns-total"))->label, QbMoney::exactText(QStringLiteral("98765.43")));
  EXPECT_EQ(pageLine(QStringLiteral("item-godown-0"))->label, QStringLiteral("Main"));
  EXPECT_EQ(pageLine(QStringLiteral("item-godown-0"))->sub, QStringLiteral("10.5 NOS"));
  EXPECT_EQ(pageLine(QStringLiteral("item-godown-1"))->label, QStringLiteral("Old shed"));
  EXPECT_EQ(pageLine(QStringLiteral("item-godown-2"))->label, QStringLiteral("Godown not identified"));
  const StockReportLine* adjustment = pageLine(QStringLiteral("item-godown-adjustment-0"));
  ASSERT_TRUE(adjustment);
  EXPECT_EQ(adjustment->label, QStringLiteral("Valuation adjustment"));
  EXPECT_TRUE(adjustment->sub.isEmpty());
  EXPECT_EQ(adjustment->figure, QbMoney::exactText(QStringLiteral("-3.00")));
  EXPECT_EQ(pageLine(QStringLiteral("item-godowns-adjustments"))->label, QStringLiteral("Not in any godown"));
  EXPECT_FALSE(pageLine(QStringLiteral("item-godowns-residual")));  // 0.00 shows nothing
  EXPECT_FALSE(pageLine(QStringLiteral("item-godown-small-0")));
  // Excluded rows stay folded until this action, which is why the line just above expects none.
  page.act(QStringLiteral("small"));
  EXPECT_EQ(pageLine(QStringLiteral("item-godown-small-0"))->label, QStringLiteral("Yard"));
  ASSERT_EQ(pageLine(QStringLiteral("item-godowns-next"))->label, QStringLiteral("Next godowns"));

  // A failed page keeps its rows and asks again for the same offset.
  fail = true;
  // The next offset is the page's offset plus its page_size, 0 + 25, and not the three rows that
  // were drawn.
  run(page.next());
  EXPECT_TRUE(page.pageFailed());
  EXPECT_EQ(pageLine(QStringLiteral("item-godowns-next"))->label, QStringLiteral("Retry loading godowns"));
  EXPECT_TRUE(pageLine(QStringLiteral("item-godown-0")));
  fail = false;
  run(page.next());
  // The failed attempt and its retry. Had the failure moved the offset on, the second would have
  // asked for 50 and skipped a page.
  ASSERT_EQ(rpc.calls.size(), 2u);
  EXPECT_EQ(rpc.calls[0].second["godownOffset"], 25);
  EXPECT_EQ(rpc.calls[1].second["godownOffset"], 25);
  // The next page alone, with its own residual.
  EXPECT_FALSE(page.pageFailed());
  EXPECT_FALSE(pageLine(QStringLiteral("item-godown-0")));
  // The number in the key is the offset plus the place in the page, 25 + 0, so keys don't repeat
  // between pages.
  EXPECT_EQ(pageLine(QStringLiteral("item-godown-25"))->label, QStringLiteral("Far"));
  EXPECT_EQ(pageLine(QStringLiteral("item-godowns-residual"))->figure, QbMoney::exactText(QStringLiteral("-0.01")));
  EXPECT_FALSE(pageLine(QStringLiteral("item-godowns-next")));  // has_more false
}

// ---- Drawn ----

TEST(StockClosingPages, ClosingValueItemClosingAndGodownsDrawnAtEverySize) {
  registerStockQuestionScreens();
  ScriptedRoute rpc;
  // Switched for each drawing. The answer reads it at the time of the call, so it must be set
  // before the screen loads.
  std::string basis = "inventory";
  rpc.answer = [&](const QString& name, const Json& p) -> Json {
    if (name == QStringLiteral("getFinalStockHeadline")) return headlineReply(p, basis.c_str());
    // The rows add up to the closing figures of the reply: 1000 + 234.5 is 1234.5, and 80000.00 +
    // 18765.43 is 98765.43.
    Json r = itemReply(p, Json::array({godownRow("Main godown", "1000", "80000.00"), godownRow("Shop floor", "234.5", "18765.43")}));
    r["locations"]["godowns"]["has_more"] = true;
    r["locations"]["godowns"]["reconciliation_rows"] = Json::array({godownRow("", "0", "0.00")});
    r["locations"]["godowns"]["reconciliation_rows"][0]["is_valuation_adjustment"] = true;
    // Makes the item screen draw its integration note, which the plain reply would leave out.
    r["integrated_inventory"] = false;
    return r;
  };
  const QVariantMap common{{QStringLiteral("companyGuid"), QString::fromLatin1(kCompany)}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading")},
                           {QStringLiteral("toYmd"), kDay}, {QStringLiteral("call"), QVariant::fromValue(rpc.route())}};
  // Two themes, two scales and two sizes make eight looks. Each saves five pictures, three of the
  // closing value and one of each other page, so forty in all.
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        // The look is set before a page loads, and the returned tag names both the failure trace
        // and the picture files.
        const QString tag = setLook(dark, scale, size);
        SCOPED_TRACE(tag.toStdString());
        for (const char* b : {"inventory", "typed", "unavailable"}) {
          basis = b;
          // A new harness for each basis, so warnings and state from one drawing don't carry over
          // to the next.
          QmlHarness h;
          h.stepAnimations();
          QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Final/StockQuestions/StockClosingValueScreen.qml")), common, size);
          // The QML warnings are printed with the failure, as a page that doesn't load otherwise
          // gives no reason.
          ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
          auto* state = root->property("screenState").value<StockClosingValueScreenState*>();
          ASSERT_TRUE(state);
          // Waits for the reply so that the picture shows the answered page and not the loading
          // one.
          ASSERT_TRUE(h.settleUntil([&] { return state->answered(); }));
          state->act(QStringLiteral("about"));
          // Opening the section changes the height of the page, so the layout has to settle again
          // before the picture is taken.
          h.settleLayout();
          // This line is expected for all three bases, unlike the value, which is missing when the
          // figure is unavailable.
          EXPECT_TRUE(firstNamed(h.window()->contentItem(), QStringLiteral("closing-stock-hero-label")));
          h.savePng(QStringLiteral("stock_closing_value_%1_%2").arg(QString::fromLatin1(b), tag));
          // Any QML warning fails the test, so a broken binding is caught even when the picture
          // looks right.
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        }
        QmlHarness h;
        h.stepAnimations();
        QVariantMap props = common;
        // Added to a copy, so the shared inputs stay without an item for the next look.
        props.insert({{QStringLiteral("itemGuid"), QString::fromLatin1(kItem)}, {QStringLiteral("itemLabel"), QStringLiteral("Bolt")}});
        QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Final/StockQuestions/StockItemClosingScreen.qml")), props, size);
        ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
        auto* state = root->property("screenState").value<StockItemClosingScreenState*>();
        ASSERT_TRUE(h.settleUntil([&] { return state->answered(); }));
        h.settleLayout();
        EXPECT_TRUE(firstNamed(h.window()->contentItem(), QStringLiteral("item-closing-quantity")));
        h.savePng(QStringLiteral("stock_item_closing_%1").arg(tag));

        QmlHarness g;
        g.stepAnimations();
        // The second row has no label, so the unidentified wording is drawn too. The amounts still
        // add up to the closing figures.
        const Json reply = itemReply(itemRequest(), Json::array({godownRow("Main godown", "1000", "80000.00"), godownRow("", "234.5", "18765.43")}));
        Json paged = reply;
        // Without more pages there would be no button to look for below. The excluded row and the
        // residual bring in the page's other optional lines.
        paged["locations"]["godowns"]["has_more"] = true;
        paged["locations"]["godowns"]["excluded_rows"] = Json::array({godownRow("Yard", "0.001", "0.01")});
        paged["locations"]["godowns"]["exact_decimal"] = Json{{"rounding_residual", "-0.01"}};
        // Built as a shared pointer to const because the page takes exactly that type out of the
        // QVariant.
        auto start = std::make_shared<const stock_item_closing::GodownPageStart>(stock_item_closing::GodownPageStart{paged, rpc.route()});
        QObject* pageRoot = g.load(QUrl(QStringLiteral("qrc:/Velmora/Final/StockQuestions/ItemClosingGodownsScreen.qml")),
                                   {{QStringLiteral("start"), QVariant::fromValue(start)}}, size);
        ASSERT_TRUE(pageRoot) << g.warnings().join('\n').toStdString();
        g.settleLayout();
        EXPECT_TRUE(firstNamed(g.window()->contentItem(), QStringLiteral("item-godowns-next")));
        g.savePng(QStringLiteral("stock_item_closing_godowns_%1").arg(tag));
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        EXPECT_TRUE(g.warnings().isEmpty()) << g.warnings().join('\n').toStdString();
      }
  // Brightness and font scale belong to the whole process, so they are put back for tests that run
  // later.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace stock_closing_test
