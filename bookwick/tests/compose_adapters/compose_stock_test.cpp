// The stock group's readers over tables of replies, its paging, its clients' checks, and the group as the
// registry holds it.
#include "core/errors.h"
#include "final/ai_ask/compose/adapters/compose_app_registry.h"
#include "final/ai_ask/compose/adapters/compose_stock_adapters.h"
#include "final/stock_snapshot/stock_snapshot_api.h"
#include "final/traded_margin/traded_margin_api.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace compose_stock_test {

using namespace compose;
using testing_support::run;

ComposeEntities named(const char* kind, const char* guid) {
  return {{QString::fromLatin1(kind), ComposeEntity({QString::fromLatin1(kind), QString::fromLatin1(guid), QStringLiteral("Name")})}};
}

ComposeRequest request(const char* id, ComposeEntities names = {}) {
  return ComposeRequest({std::move(names), QString::fromLatin1(id), QStringLiteral("C1"), QStringLiteral("20250401"),
                         QStringLiteral("20250531")});
}

template <typename F>
QString failure(F&& f) {
  try {
    f();
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return QStringLiteral("read");
}

// One reader over one base reply, changed case by case.
using Reader = std::function<ComposeRead(const Json&)>;
struct Case {
  const char* name;
  std::function<void(Json&)> change;
  QString outcome;  // "read" or the failure
  std::function<void(const ComposeRead&)> check = {};
};

void runCases(const Json& base, const Reader& reader, const QList<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json reply = base;
    c.change(reply);
    std::optional<ComposeRead> got;
    EXPECT_EQ(failure([&] { got = reader(reply); }), c.outcome);
    if (got && c.check) c.check(*got);
  }
}

const auto none = [](Json&) {};

// --- Stock value ----------------------------------------------------------------------------------

Json itemStock() {
  return Json{{"context", {{"company_guid", "C1"}, {"item_guid", "I1"}, {"as_on_date", "20250531"}}},
              {"section", "locations"},
              {"locations",
               {{"closing", {{"item_guid", "I1"}, {"value_state", "available"}, {"value_available", true}, {"value", "1500.00"}}}}}};
}

TEST(StockMarginReaderCases, OneItemsStock) {
  const ComposeRequest r = request("stock.snapshot.stock", named("item", "I1"));
  const Reader read = [&](const Json& reply) { return composeReadFromItemStock(r, reply); };
  const QString basis = QStringLiteral("As on the selected end date · existing stock/rate qualifications apply");
  runCases(itemStock(), read,
           {
               {"as on the day", none, QStringLiteral("read"),
                [&](const ComposeRead& x) {
                  EXPECT_EQ(x->state, ComposeState::ready);
                  EXPECT_EQ(x->figure, 1500.0);
                  EXPECT_TRUE(x->asOn);
                  EXPECT_EQ(x->basisLine, basis);
                  EXPECT_EQ(x->from, QStringLiteral("20250401"));
                  EXPECT_TRUE(x->rows.isEmpty());
                }},
               {"a dashed as-on", [](Json& j) { j["context"]["as_on_date"] = "2025-05-31"; }, QStringLiteral("reply is for a different date")},
               {"another item", [](Json& j) { j["context"]["item_guid"] = "I2"; }, QStringLiteral("reply is for a different item")},
               {"a closing of another item", [](Json& j) { j["locations"]["closing"]["item_guid"] = "I2"; },
                QStringLiteral("reply is for a different item")},
               {"no context", [](Json& j) { j.erase("context"); }, QStringLiteral("no snapshot context")},
               {"no closing", [](Json& j) { j["locations"].erase("closing"); }, QStringLiteral("read"),
                [](const ComposeRead& x) {
                  EXPECT_EQ(x->state, ComposeState::unavailable);
                  EXPECT_EQ(x->unavailableReason, QStringLiteral("No stock position is recorded for this item"));
                }},
               {"a value of exactly 0", [](Json& j) { j["locations"]["closing"]["value"] = "-0.00"; }, QStringLiteral("read"),
                [](const ComposeRead& x) { EXPECT_EQ(x->state, ComposeState::zero); }},
               {"0.004 is not zero here", [](Json& j) { j["locations"]["closing"]["value"] = 0.004; }, QStringLiteral("read"),
                [](const ComposeRead& x) { EXPECT_EQ(x->state, ComposeState::ready); }},
               {"the exact form", [](Json& j) {
                  j["locations"]["closing"].erase("value");
                  j["locations"]["closing"]["exact_decimal"] = {{"value", "12.50"}};
                }, QStringLiteral("read"), [](const ComposeRead& x) { EXPECT_EQ(x->figure, 12.5); }},
               {"1,234", [](Json& j) { j["locations"]["closing"]["value"] = "1,234"; }, QStringLiteral("stock value is not a readable amount")},
               {"+5", [](Json& j) { j["locations"]["closing"]["value"] = "+5"; }, QStringLiteral("stock value is not a readable amount")},
               {"1e3", [](Json& j) { j["locations"]["closing"]["value"] = "1e3"; }, QStringLiteral("stock value is not a readable amount")},
               {"a blank around", [](Json& j) { j["locations"]["closing"]["value"] = " 5"; }, QStringLiteral("stock value is not a readable amount")},
               {"an unknown state word", [](Json& j) { j["locations"]["closing"]["value_state"] = "estimated"; },
                QStringLiteral("stock value state unreadable")},
               {"available but no value established", [](Json& j) {
                  j["locations"]["closing"]["value_available"] = false;
                  j["locations"]["closing"]["value_note"] = "Rate not known";
                }, QStringLiteral("read"), [&](const ComposeRead& x) {
                  EXPECT_EQ(x->state, ComposeState::unavailable);
                  EXPECT_EQ(x->unavailableReason, QStringLiteral("Rate not known"));
                  EXPECT_EQ(x->basisLine, basis + QStringLiteral(" · Rate not known"));
                }},
           });
  EXPECT_EQ(failure([] { composeReadFromItemStock(request("stock.snapshot.stock"), itemStock()); }),
            QStringLiteral("no item was chosen for this step"));
}

Json godownPage(qint64 offset, int count, bool more, const char* cut = "2025-06-01T10:00:00Z") {
  Json rows = Json::array();
  for (int i = 0; i < count; ++i)
    rows.push_back({{"item_guid", "I" + std::to_string(offset + i)}, {"item_name", "Item " + std::to_string(offset + i)}, {"value", "10.00"}});
  Json page{{"context", {{"company_guid", "C1"}, {"godown_guid", "G1"}, {"as_on_date", "20250531"}, {"synced_at_utc", cut}}},
            {"summary", {{"state", "ready"}, {"stock_value_available", true}, {"stock_value", "2500.00"}}},
            {"items", {{"rows", std::move(rows)}, {"offset", offset}, {"limit", 50}, {"search", ""}, {"has_more", more}}},
            {"movement", {{"mode", "total"}, {"rows", Json::array()}, {"period", {{"kind", "month"}}}}}};
  if (more) page["items"]["next_offset"] = offset + count;
  return page;
}

TEST(StockMarginReaderCases, GodownFigureAndItems) {
  const ComposeRequest stockAsk = request("stock.godown_snapshot.stock", named("godown", "G1"));
  runCases(godownPage(0, 2, false), [&](const Json& p) { return composeReadFromGodownStock(stockAsk, p); },
           {
               {"ready", none, QStringLiteral("read"),
                [](const ComposeRead& x) {
                  EXPECT_EQ(x->state, ComposeState::ready);
                  EXPECT_EQ(x->figure, 2500.0);
                  EXPECT_EQ(x->basisLine, QStringLiteral("As on the selected end date · recorded linked stock, with coverage notes"));
                  EXPECT_TRUE(x->asOn);
                }},
               {"a zero godown of 0.004", [](Json& p) { p["summary"]["state"] = "zero"; p["summary"]["stock_value"] = 0.004; },
                QStringLiteral("godown value contradicts its state")},
               {"a zero godown of 0", [](Json& p) { p["summary"]["state"] = "zero"; p["summary"]["stock_value"] = "0.00"; },
                QStringLiteral("read"), [](const ComposeRead& x) { EXPECT_EQ(x->state, ComposeState::zero); }},
               {"ready with 0 stays ready", [](Json& p) { p["summary"]["stock_value"] = 0; }, QStringLiteral("read"),
                [](const ComposeRead& x) { EXPECT_EQ(x->state, ComposeState::ready); }},
               {"partial", [](Json& p) { p["summary"]["state"] = "partial"; }, QStringLiteral("read"),
                [](const ComposeRead& x) { EXPECT_EQ(x->state, ComposeState::partial); }},
               {"an unknown state", [](Json& p) { p["summary"]["state"] = "available"; }, QStringLiteral("godown value state unreadable")},
               {"not established", [](Json& p) { p["summary"]["stock_value_available"] = false; }, QStringLiteral("read"),
                [](const ComposeRead& x) {
                  EXPECT_EQ(x->state, ComposeState::unavailable);
                  EXPECT_EQ(x->unavailableReason, QStringLiteral("The godown value is not established"));
                }},
               {"another godown", [](Json& p) { p["context"]["godown_guid"] = "G2"; }, QStringLiteral("reply is for a different godown")},
               {"no summary", [](Json& p) { p.erase("summary"); }, QStringLiteral("no godown summary")},
           });

  const ComposeRequest itemsAsk = request("stock.godown_snapshot.items", named("godown", "G1"));
  const auto items = [&](std::vector<Json> pages) { return composeReadFromGodownItems(itemsAsk, pages); };
  const ComposeRead two = items({godownPage(0, 50, true), godownPage(50, 3, false)});
  EXPECT_EQ(two->state, ComposeState::ready);
  EXPECT_EQ(two->rows.size(), 53);
  EXPECT_EQ(two->rows[52], ComposeRow({QStringLiteral("I52"), QStringLiteral("Item 52"), 10.0}));
  EXPECT_EQ(items({godownPage(0, 50, true)})->state, ComposeState::partial);
  EXPECT_EQ(failure([&] { items({godownPage(0, 50, true), godownPage(50, 3, false, "2025-06-02T10:00:00Z")}); }),
            QStringLiteral("godown pages are not from one data cut"));
  Json contextless = godownPage(50, 3, false);
  contextless.erase("context");
  EXPECT_EQ(failure([&] { items({godownPage(0, 50, true), contextless}); }), QStringLiteral("godown pages are not from one data cut"));
  EXPECT_EQ(failure([&] { items({godownPage(0, 50, true), godownPage(49, 3, false)}); }),
            QStringLiteral("godown item repeated across pages"));
  EXPECT_EQ(failure([&] { items({}); }), QStringLiteral("no godown page"));

  // A godown whose value is not established lists its items as a part; with none it is unavailable.
  Json unknown = godownPage(0, 2, false);
  unknown["summary"]["stock_value_available"] = false;
  unknown["items"]["rows"][1]["value_available"] = false;
  const ComposeRead listed = items({unknown});
  EXPECT_EQ(listed->state, ComposeState::partial);
  EXPECT_FALSE(listed->figure);
  EXPECT_FALSE(listed->rows[1]->value);
  EXPECT_EQ(listed->unavailableReason, QStringLiteral("The godown value is not established"));
  unknown["items"]["rows"] = Json::array();
  EXPECT_EQ(items({unknown})->state, ComposeState::unavailable);
}

Json moneyAnswer(ComposeStockMoneyKind kind) {
  const bool items = kind == ComposeStockMoneyKind::items;
  const char* key = items ? "item_guid" : "row_key";
  Json a{{"company_guid", "C1"}, {"as_on_date", "20250531"}, {"search", ""}, {"offset", 0}, {"has_more", false},
         {"value_state", "ready"}, {"total_value", "1500.00"},
         {"rows", Json::array({Json{{key, "K1"}, {"name", "First"}, {"value", "1000.00"}}, Json{{key, "K2"}, {"name", " "}, {"value", 500}}})}};
  a[items ? "export_mode" : "full_export"] = true;
  if (kind == ComposeStockMoneyKind::godowns) a["view"] = "godowns";
  if (kind == ComposeStockMoneyKind::groups) a["view"] = "groups";
  return a;
}

TEST(StockMarginReaderCases, StockMoneyLists) {
  const auto reader = [](ComposeStockMoneyKind kind, const char* id) {
    return [kind, id](const Json& a) { return composeReadFromStockMoney(request(id), a, kind); };
  };
  const auto row0 = [](const char* field, Json v) { return [field, v](Json& a) { a["rows"][0][field] = v; }; };
  runCases(moneyAnswer(ComposeStockMoneyKind::items), reader(ComposeStockMoneyKind::items, "stock.money.items.v1"),
           {
               {"the whole list", none, QStringLiteral("read"),
                [](const ComposeRead& x) {
                  EXPECT_EQ(x->state, ComposeState::ready);
                  EXPECT_EQ(x->figure, 1500.0);
                  EXPECT_EQ(x->label, QStringLiteral("Stock value by item"));
                  EXPECT_EQ(x->basisLine, QStringLiteral("Closing carrying value at your selected date"));
                  ASSERT_EQ(x->rows.size(), 2);
                  EXPECT_EQ(x->rows[1], ComposeRow({QStringLiteral("K2"), QStringLiteral("K2"), 500.0}));
                  EXPECT_TRUE(x->asOn);
                }},
               {"has more", [](Json& a) { a["has_more"] = true; }, QStringLiteral("reply is not the complete list")},
               {"no export flag", [](Json& a) { a.erase("export_mode"); }, QStringLiteral("reply is not the complete list")},
               {"an unsent search", [](Json& a) { a["search"] = "salt"; }, QStringLiteral("reply is for a different search")},
               {"another page", [](Json& a) { a["offset"] = 50; }, QStringLiteral("reply is for a different page")},
               {"a dashed as-on", [](Json& a) { a["as_on_date"] = "2025-05-31"; }, QStringLiteral("reply is for a different date")},
               {"row value 1,234", row0("value", "1,234"), QStringLiteral("row value is not a readable amount")},
               {"row value 1e3", row0("value", "1e3"), QStringLiteral("row value is not a readable amount")},
               {"row value with a blank", row0("value", "10 "), QStringLiteral("row value is not a readable amount")},
               {"no value available", row0("value_available", false), QStringLiteral("read"),
                [](const ComposeRead& x) { EXPECT_FALSE(x->rows[0]->value); }},
               {"a key twice", row0("item_guid", "K2"), QStringLiteral("stock row repeated")},
               {"no key", row0("item_guid", " "), QStringLiteral("stock row unreadable")},
               {"zero with 0.004", [](Json& a) { a["value_state"] = "zero"; a["total_value"] = 0.004; },
                QStringLiteral("stock total contradicts its state")},
               {"ready with 0 is zero", [](Json& a) { a["total_value"] = "0.00"; }, QStringLiteral("read"),
                [](const ComposeRead& x) { EXPECT_EQ(x->state, ComposeState::zero); }},
               {"partial with its known part", [](Json& a) {
                  a["value_state"] = "partial";
                  a["exact_decimal"] = {{"known_value_subtotal", "1400.50"}};
                  a["value_note"] = "Two items have no rate";
                }, QStringLiteral("read"), [](const ComposeRead& x) {
                  EXPECT_EQ(x->state, ComposeState::partial);
                  EXPECT_EQ(x->figure, 1400.5);
                  EXPECT_EQ(x->basisLine, QStringLiteral("Closing carrying value at your selected date · Two items have no rate"));
                }},
               {"unavailable keeps its rows", [](Json& a) { a["value_state"] = "unavailable"; }, QStringLiteral("read"),
                [](const ComposeRead& x) {
                  EXPECT_EQ(x->state, ComposeState::unavailable);
                  EXPECT_EQ(x->rows.size(), 2);
                  EXPECT_EQ(x->unavailableReason, QStringLiteral("Stock value is not available"));
                }},
               {"an unknown state", [](Json& a) { a["value_state"] = "estimated"; }, QStringLiteral("stock value state unreadable")},
           });
  runCases(moneyAnswer(ComposeStockMoneyKind::godowns), reader(ComposeStockMoneyKind::godowns, "stock.money.godowns.v1"),
           {
               {"the godowns", none, QStringLiteral("read"), [](const ComposeRead& x) { EXPECT_EQ(x->rows[0]->key, QStringLiteral("K1")); }},
               {"one godown's drill", [](Json& a) { a["godown_guid"] = "G1"; }, QStringLiteral("reply is for a different godown")},
               {"another view", [](Json& a) { a["view"] = "items"; }, QStringLiteral("reply is for a different view")},
               {"the items' flag is not the godowns'", [](Json& a) { a.erase("full_export"); a["export_mode"] = true; },
                QStringLiteral("reply is not the complete list")},
           });
  runCases(moneyAnswer(ComposeStockMoneyKind::groups), reader(ComposeStockMoneyKind::groups, "stock.money.groups.v1"),
           {
               {"the groups", none, QStringLiteral("read"),
                [](const ComposeRead& x) {
                  EXPECT_EQ(x->basisLine, QStringLiteral("Current top-level stock groups · value at the chosen date"));
                }},
               {"one group's drill", [](Json& a) { a["group_key"] = "grp"; }, QStringLiteral("reply is for a different group")},
               {"partial without its known part", [](Json& a) { a["value_state"] = "partial"; }, QStringLiteral("read"),
                [](const ComposeRead& x) { EXPECT_EQ(x->state, ComposeState::unavailable); }},
           });
}

// --- Traded margin --------------------------------------------------------------------------------

Json marginReply(const char* id) {
  return Json{{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20250531"}, {"question_id", id},
              {"basis", "bill_date_traded_item_contribution"}, {"history_state", "covered"},
              {"summary", {{"state", "available"}, {"margin", "1200.00"}, {"uncosted_lines", 0}, {"estimated_cost_lines", 0}}},
              {"items", Json::array({Json{{"item_guid", "I1"}, {"item_name", "Salt"}, {"margin", "1000.00"}},
                                     Json{{"item_guid", "I2"}, {"item_name", ""}, {"margin", 200}}})},
              {"customers", Json::array({Json{{"ledger_guid", "L1"}, {"customer_name", "Asha"}, {"margin", "1200.00"}}})}};
}

TEST(StockMarginReaderCases, MarginSummariesAndRows) {
  const Reader items = [](const Json& j) { return composeReadFromMarginItems(request("stock.traded_margin_items"), j); };
  const auto summary = [](const char* field, Json v) { return [field, v](Json& j) { j["summary"][field] = v; }; };
  runCases(marginReply("stock.traded_margin_items"), items,
           {
               {"by item", none, QStringLiteral("read"),
                [](const ComposeRead& x) {
                  EXPECT_EQ(x->state, ComposeState::ready);
                  EXPECT_EQ(x->figure, 1200.0);
                  EXPECT_FALSE(x->asOn);
                  EXPECT_EQ(x->basisLine, QStringLiteral("Bill contribution · excluding GST"));
                  ASSERT_EQ(x->rows.size(), 2);
                  EXPECT_EQ(x->rows[1], ComposeRow({QStringLiteral("I2"), QStringLiteral("I2"), 200.0}));
                  EXPECT_TRUE(x->notes.isEmpty());
                }},
               {"an unsent customer", [](Json& j) { j["customer_guid"] = "L1"; }, QStringLiteral("reply is for a different customer")},
               {"a null customer is none", [](Json& j) { j["customer_guid"] = nullptr; }, QStringLiteral("read")},
               {"another basis", [](Json& j) { j["basis"] = "fifo_adjusted"; }, QStringLiteral("reply is for a different basis")},
               {"another question", [](Json& j) { j["question_id"] = "stock.traded_margin_total"; }, QStringLiteral("reply is for a different question")},
               {"a dashed period", [](Json& j) { j["to_date"] = "2025-05-31"; }, QStringLiteral("reply is for a different period")},
               {"estimated with its caveat", [&](Json& j) {
                  summary("estimated_cost_lines", 3)(j);
                  summary("estimate_caveat", "Three lines use the last known cost")(j);
                }, QStringLiteral("read"), [](const ComposeRead& x) {
                  EXPECT_EQ(x->notes, QStringList{QStringLiteral("Three lines use the last known cost")});
                }},
               {"estimated without a caveat", summary("estimated_cost_lines", 3), QStringLiteral("Estimated margin has no cost explanation")},
               {"uncosted lines", summary("uncosted_lines", 2), QStringLiteral("read"),
                [](const ComposeRead& x) {
                  EXPECT_EQ(x->state, ComposeState::partial);
                  EXPECT_EQ(x->basisLine, QStringLiteral("Bill contribution · excluding GST · 2 lines have no recorded goods cost and "
                                                         "cannot be treated as profit"));
                }},
               {"uncosted lines as text are ignored", summary("uncosted_lines", "2"), QStringLiteral("read"),
                [](const ComposeRead& x) { EXPECT_EQ(x->state, ComposeState::ready); }},
               {"exactly 0 is zero", summary("margin", "-0.00"), QStringLiteral("read"),
                [](const ComposeRead& x) { EXPECT_EQ(x->state, ComposeState::zero); }},
               {"0.004 is not zero", summary("margin", 0.004), QStringLiteral("read"),
                [](const ComposeRead& x) { EXPECT_EQ(x->state, ComposeState::ready); }},
               {"margin +5", summary("margin", "+5"), QStringLiteral("margin is not a readable amount")},
               {"row margin 1,234", [](Json& j) { j["items"][0]["margin"] = "1,234"; }, QStringLiteral("row margin is not a readable amount")},
               {"a row twice", [](Json& j) { j["items"][1]["item_guid"] = "I1"; }, QStringLiteral("margin row identity repeated")},
               {"a row without identity", [](Json& j) { j["items"][1].erase("item_guid"); }, QStringLiteral("margin row has no identity")},
               {"not covered", [](Json& j) { j["history_state"] = "before_books"; }, QStringLiteral("read"),
                [](const ComposeRead& x) {
                  EXPECT_EQ(x->state, ComposeState::unavailable);
                  EXPECT_EQ(x->unavailableReason, QStringLiteral("The books do not cover this period, so no margin is stated"));
                  EXPECT_TRUE(x->rows.isEmpty());
                }},
               {"no history", [](Json& j) { j.erase("history_state"); }, QStringLiteral("reply has no history state")},
               {"not covered and no rows", [](Json& j) { j["history_state"] = "before_books"; j.erase("items"); },
                QStringLiteral("margin rows are missing")},
               {"unavailable summary", [&](Json& j) { summary("state", "unavailable")(j); summary("state_explanation", "No costs synced")(j); },
                QStringLiteral("read"), [](const ComposeRead& x) { EXPECT_EQ(x->unavailableReason, QStringLiteral("No costs synced")); }},
           });

  // One customer's and one item's by customer: the chosen key echoed, the other absent.
  const ComposeRequest customer = request("stock.customer_traded_margin", named("customer", "L1"));
  Json one = marginReply("stock.customer_traded_margin");
  one["customer_guid"] = "L1";
  EXPECT_EQ(composeReadFromCustomerMargin(customer, one)->figure, 1200.0);
  one["customer_guid"] = "L2";
  EXPECT_EQ(failure([&] { composeReadFromCustomerMargin(customer, one); }), QStringLiteral("reply is for a different customer"));
  EXPECT_EQ(failure([&] { composeReadFromCustomerMargin(request("stock.customer_traded_margin"), one); }),
            QStringLiteral("no customer was chosen for this step"));
  Json byCustomer = marginReply("stock.traded_item_customer_margin");
  byCustomer["item_guid"] = "I1";
  const ComposeRead sold = composeReadFromItemCustomerMargin(request("stock.traded_item_customer_margin", named("item", "I1")), byCustomer);
  EXPECT_EQ(sold->rows, QList<ComposeRow>{ComposeRow({QStringLiteral("L1"), QStringLiteral("Asha"), 1200.0})});
}

Json ranking(const char* id, int rows, int ranked) {
  Json list = Json::array();
  for (int i = 0; i < rows; ++i) list.push_back({{"item_guid", "I" + std::to_string(i)}, {"item_name", "Item"}, {"margin", 100 - i}});
  Json j = marginReply(id);
  j.erase("items");
  j.erase("customers");
  j["dimension"] = "items";
  j["state"] = "available";
  j["rows"] = std::move(list);
  j["shown_count"] = rows;
  j["ranked_count"] = ranked;
  j["full_view_margin"] = "2000.00";
  j["loss_coverage"] = "complete";
  return j;
}

TEST(StockMarginReaderCases, Rankings) {
  const auto read = [](const char* id, const Json& j) { return composeReadFromMarginRanking(request(id), j, QString::fromLatin1(id)); };
  const ComposeRead whole = read("stock.margin_highest_profit", ranking("stock.margin_highest_profit", 3, 3));
  EXPECT_EQ(whole->state, ComposeState::ready);
  EXPECT_EQ(whole->figure, 2000.0);
  EXPECT_EQ(whole->label, QStringLiteral("Traded items, highest margin first"));
  EXPECT_EQ(whole->rows[2]->key, QStringLiteral("I2"));

  // 20 shown of 25: a part, with no figure whatever the state.
  const ComposeRead cut = read("stock.margin_lowest_profit", ranking("stock.margin_lowest_profit", 20, 25));
  EXPECT_EQ(cut->state, ComposeState::partial);
  EXPECT_FALSE(cut->figure);

  Json known = ranking("stock.margin_losses", 2, 2);
  known["loss_coverage"] = "known_losses_only";
  const ComposeRead losses = read("stock.margin_losses", known);
  EXPECT_EQ(losses->state, ComposeState::partial);
  EXPECT_EQ(losses->basisLine, QStringLiteral("Bill contribution · excluding GST · items with no recorded goods cost are not ranked"));
  EXPECT_EQ(read("stock.margin_losses", ranking("stock.margin_losses", 0, 0))->state, ComposeState::zero);
  known["loss_coverage"] = "partial";
  EXPECT_EQ(read("stock.margin_losses", known)->unavailableReason, QStringLiteral("Losses are not available for this period"));

  Json bad = ranking("stock.margin_highest_profit", 2, 2);
  bad["rows"][1].erase("margin");
  EXPECT_EQ(failure([&] { read("stock.margin_highest_profit", bad); }), QStringLiteral("a ranked row has no margin"));
  bad = ranking("stock.margin_highest_profit", 2, 2);
  bad["dimension"] = "customers";
  EXPECT_EQ(failure([&] { read("stock.margin_highest_profit", bad); }), QStringLiteral("reply is for a different ranking"));
  bad = ranking("stock.margin_highest_profit", 2, 2);
  bad.erase("full_view_margin");
  EXPECT_EQ(read("stock.margin_highest_profit", bad)->unavailableReason, QStringLiteral("No margin ranking is available for this period"));
  EXPECT_EQ(failure([&] { read("stock.margin_highest_rate", ranking("stock.margin_highest_rate", 1, 1)); }),
            QStringLiteral("\"stock.margin_highest_rate\" is not a margin ranking"));
}

Json month(const char* from, const char* to, Json margin, const char* state = "available") {
  return Json{{"company_guid", "C1"}, {"item_guid", "I1"}, {"from_date", from}, {"to_date", to}, {"state", state}, {"margin", margin}};
}

TEST(StockMarginReaderCases, MonthByMonth) {
  const ComposeRequest r = request("stock.traded_margin_trend", named("item", "I1"));
  Json item{{"company_guid", "C1"}, {"item_guid", "I1"}, {"from_date", "20250401"}, {"to_date", "20250531"}, {"grain", "calendar_month"},
            {"periods", Json::array({month("20250501", "20250531", "50.00"), month("20250401", "20250430", 40)})}};
  runCases(item, [&](const Json& j) { return composeReadFromItemMarginTrend(r, j); },
           {
               {"months in order", none, QStringLiteral("read"),
                [](const ComposeRead& x) {
                  EXPECT_EQ(x->state, ComposeState::ready);
                  ASSERT_EQ(x->rows.size(), 2);
                  EXPECT_EQ(x->rows[0], ComposeRow({QStringLiteral("202504"), QStringLiteral("Apr 2025"), 40.0}));
                  EXPECT_FALSE(x->figure);
                  EXPECT_EQ(x->basisLine, QStringLiteral("Selected item · net item sales less period stock cost"));
                }},
               {"a month not available", [](Json& j) { j["periods"][0]["state"] = "no_cost"; }, QStringLiteral("read"),
                [](const ComposeRead& x) {
                  EXPECT_EQ(x->state, ComposeState::partial);
                  EXPECT_FALSE(x->rows[1]->value);
                }},
               {"no month available", [](Json& j) { j["periods"][0]["state"] = "no_cost"; j["periods"][1]["state"] = "no_cost"; },
                QStringLiteral("read"), [](const ComposeRead& x) {
                  EXPECT_EQ(x->unavailableReason, QStringLiteral("Monthly margin is not available for this item and period"));
                }},
               {"half a month across two", [](Json& j) { j["periods"][0]["from_date"] = "20250415"; j["periods"][0]["to_date"] = "20250515"; },
                QStringLiteral("a period is not one calendar month")},
               {"before the window", [](Json& j) { j["periods"][1]["from_date"] = "20250301"; j["periods"][1]["to_date"] = "20250331"; },
                QStringLiteral("a month lies outside the asked window")},
               {"a month twice", [](Json& j) { j["periods"][0] = j["periods"][1]; }, QStringLiteral("a month is repeated")},
               {"a dashed month", [](Json& j) { j["periods"][0]["from_date"] = "2025-05-01"; }, QStringLiteral("month dates unreadable")},
               {"another grain", [](Json& j) { j["grain"] = "week"; }, QStringLiteral("reply is for a different grain")},
               {"a month of another item", [](Json& j) { j["periods"][0]["item_guid"] = "I2"; }, QStringLiteral("reply is for a different item")},
           });

  // The business's months, each with its own history and summary, their notes once each.
  const auto bizMonth = [](const char* from, const char* to, Json margin) {
    Json m = marginReply("x");
    for (const char* k : {"items", "customers", "question_id", "basis", "to_date", "from_date"}) m.erase(k);
    m["from_date"] = from;
    m["to_date"] = to;
    m["summary"]["margin"] = margin;
    m["summary"]["estimated_cost_lines"] = 1;
    m["summary"]["estimate_caveat"] = "Cost estimated from the last purchase";
    return m;
  };
  Json biz = marginReply("stock.margin_monthly_trend");
  for (const char* k : {"items", "customers", "history_state", "summary"}) biz.erase(k);
  biz["selected"] = marginReply("x");
  biz["selected"].erase("question_id");
  biz["periods"] = Json::array({bizMonth("20250501", "20250531", "700.00"), bizMonth("20250401", "20250430", "500.00")});
  biz["charts"] = Json::object();
  runCases(biz, [](const Json& j) { return composeReadFromMarginMonthlyTrend(request("stock.margin_monthly_trend"), j); },
           {
               {"the business by month", none, QStringLiteral("read"),
                [](const ComposeRead& x) {
                  EXPECT_EQ(x->state, ComposeState::ready);
                  EXPECT_EQ(x->figure, 1200.0);
                  EXPECT_EQ(x->rows[0]->key, QStringLiteral("202504"));
                  EXPECT_EQ(x->rows[1]->value, 700.0);
                  EXPECT_EQ(x->notes, QStringList{QStringLiteral("Cost estimated from the last purchase")});
                }},
               {"a month not covered", [](Json& j) { j["periods"][0]["history_state"] = "before_books"; }, QStringLiteral("read"),
                [](const ComposeRead& x) {
                  EXPECT_EQ(x->state, ComposeState::partial);
                  EXPECT_FALSE(x->rows[1]->value);
                }},
               {"the whole period of another basis", [](Json& j) { j["selected"]["basis"] = "fifo_adjusted"; },
                QStringLiteral("reply is for a different basis")},
               {"a month of one customer", [](Json& j) { j["periods"][0]["customer_guid"] = "L1"; }, QStringLiteral("reply is for a different customer")},
               {"nothing covered", [](Json& j) {
                  j["selected"]["history_state"] = "before_books";
                  for (Json& m : j["periods"]) m["history_state"] = "before_books";
                }, QStringLiteral("read"), [](const ComposeRead& x) {
                  EXPECT_EQ(x->state, ComposeState::unavailable);
                  EXPECT_EQ(x->unavailableReason, QStringLiteral("The books do not cover this period, so no margin is stated"));
                }},
               {"no periods", [](Json& j) { j.erase("periods"); }, QStringLiteral("monthly margin is missing")},
           });

  // One item's margin for the period.
  Json one{{"company_guid", "C1"}, {"item_guid", "I1"}, {"from_date", "20250401"}, {"to_date", "20250531"}, {"state", "available"}, {"margin", "90.00"}};
  const ComposeRequest itemAsk = request("stock.traded_margin", named("item", "I1"));
  EXPECT_EQ(composeReadFromItemMargin(itemAsk, one)->figure, 90.0);
  one["state"] = "no_sales";
  one["state_explanation"] = "Nothing sold";
  EXPECT_EQ(composeReadFromItemMargin(itemAsk, one)->unavailableReason, QStringLiteral("Nothing sold"));
  one.erase("state");
  EXPECT_EQ(failure([&] { composeReadFromItemMargin(itemAsk, one); }), QStringLiteral("reply has no state"));
}

// --- The clients ----------------------------------------------------------------------------------

TEST(StockMarginReaderCases, ClientsRefuseOtherAnswers) {
  Json reply;
  const CallRoutePtr route = makeCallRoute([&reply](QString, Json) -> QCoro::Task<Json> { co_return Json(reply); });
  const Json ask{{"companyGuid", "C1"}, {"itemGuid", "I1"}, {"asOnDate", "20250531"}, {"section", "locations"}};
  reply = itemStock();
  EXPECT_EQ(run(StockSnapshotApi(route).read(ask)), itemStock());
  reply["extra"] = Json::object();
  EXPECT_EQ(failure([&] { run(StockSnapshotApi(route).read(ask)); }), QStringLiteral("Incomplete or unexpected snapshot section."));
  reply = itemStock();
  reply["section"] = "batches";
  EXPECT_EQ(failure([&] { run(StockSnapshotApi(route).read(ask)); }), QStringLiteral("Snapshot section does not match its request."));
  reply = itemStock();
  reply["context"]["company_guid"] = "C2";
  EXPECT_EQ(failure([&] { run(StockSnapshotApi(route).read(ask)); }), QStringLiteral("Snapshot scope does not match its request."));

  const Json godownAsk{{"companyGuid", "C1"}, {"godownGuid", "G1"}, {"asOnDate", "20250531"}, {"itemOffset", 0}, {"itemLimit", 50},
                       {"itemSearch", ""}, {"movementMode", "total"}, {"periodKind", "month"}};
  reply = godownPage(0, 1, false);
  EXPECT_NO_THROW(run(GodownSnapshotApi(route).read(godownAsk)));
  reply["items"]["limit"] = 100;
  EXPECT_EQ(failure([&] { run(GodownSnapshotApi(route).read(godownAsk)); }),
            QStringLiteral("Godown snapshot item selection does not match its request."));
  reply = godownPage(0, 1, false);
  reply["movement"]["period"]["kind"] = "year";
  EXPECT_EQ(failure([&] { run(GodownSnapshotApi(route).read(godownAsk)); }), QStringLiteral("Godown snapshot period does not match its request."));
  reply = godownPage(0, 1, false);
  reply["movement"].erase("rows");
  EXPECT_EQ(failure([&] { run(GodownSnapshotApi(route).read(godownAsk)); }), QStringLiteral("Godown snapshot movement is missing."));

  CustomerTradedMarginAsk margin{QStringLiteral("C1"), std::nullopt, QStringLiteral("20250401"), std::nullopt,
                                 QStringLiteral("stock.traded_margin_total"), QStringLiteral("20250531")};
  reply = marginReply("stock.traded_margin_total");
  EXPECT_NO_THROW(run(CustomerTradedMarginApi(route).read(margin)));
  reply["item_guid"] = "I1";
  EXPECT_EQ(failure([&] { run(CustomerTradedMarginApi(route).read(margin)); }), QStringLiteral("Margin selection does not match."));
  margin.questionId = QStringLiteral("stock.margin_losses");
  reply = marginReply("stock.margin_losses");
  EXPECT_EQ(failure([&] { run(CustomerTradedMarginApi(route).read(margin)); }), QStringLiteral("Margin selection does not match."));

  TradedMarginAsk item{QStringLiteral("C1"), QStringLiteral("20250401"), QStringLiteral("I1"), QStringLiteral("20250531"), true};
  reply = Json{{"company_guid", "C1"}, {"item_guid", "I1"}, {"from_date", "20250401"}, {"to_date", "20250531"}, {"state", "available"}};
  EXPECT_EQ(failure([&] { run(TradedMarginApi(route).read(item)); }), QStringLiteral("Margin answer scope does not match."));
  item.trend = false;
  EXPECT_NO_THROW(run(TradedMarginApi(route).read(item)));
}

// --- The group ------------------------------------------------------------------------------------

TEST(AdapterTables, StockGroupInOrderWithItsFlags) {
  struct Row {
    const char* id;
    const char* label;
    bool across, rows, monthly, asOn;
    const char* needs;
  };
  const Row table[] = {
      {"stock.traded_margin_total", "Traded margin", true, false, false, false, nullptr},
      {"stock.traded_margin_items", "Traded margin by item", true, true, false, false, nullptr},
      {"stock.traded_margin_customers", "Traded margin by customer", true, true, false, false, nullptr},
      {"stock.customer_traded_margin", "Traded margin", true, false, false, false, "customer"},
      {"stock.traded_item_customer_margin", "Traded margin by customer", true, true, false, false, "item"},
      {"stock.traded_margin", "Traded margin", true, false, false, false, "item"},
      {"stock.margin_monthly_trend", "Traded margin by month", false, true, true, false, nullptr},
      {"stock.traded_margin_trend", "Traded margin by month", false, true, true, false, "item"},
      {"stock.margin_highest_profit", "Traded items, highest margin first", true, true, false, false, nullptr},
      {"stock.margin_lowest_profit", "Traded items, lowest margin first", true, true, false, false, nullptr},
      {"stock.margin_losses", "Traded items that lost money", true, true, false, false, nullptr},
      {"stock.snapshot.stock", "Stock value", true, false, false, true, "item"},
      {"stock.godown_snapshot.stock", "Stock value in godown", true, false, false, true, "godown"},
      {"stock.godown_snapshot.items", "Stock value by item in godown", true, true, false, true, "godown"},
      {"stock.money.items.v1", "Stock value by item", true, true, false, true, nullptr},
      {"stock.money.godowns.v1", "Stock value by godown", true, true, false, true, nullptr},
      {"stock.money.groups.v1", "Stock value by group", true, true, false, true, nullptr},
  };
  QList<QString> sent;
  const CallRoutePtr route = makeCallRoute([&sent](QString name, Json) -> QCoro::Task<Json> {
    sent.append(name);
    co_return Json::object();
  });
  const QList<ComposeAdapter> stock = composeStockAdapters(route, route);
  ASSERT_EQ(stock.size(), qsizetype(std::size(table)));
  for (qsizetype i = 0; i < stock.size(); ++i) {
    const ComposeAdapter& a = stock[i];
    SCOPED_TRACE(table[i].id);
    EXPECT_EQ(a.id, QString::fromLatin1(table[i].id));
    EXPECT_EQ(a.label, QString::fromUtf8(table[i].label));
    EXPECT_EQ(a.acrossPeriods, table[i].across);
    EXPECT_EQ(a.listsRows, table[i].rows);
    EXPECT_EQ(a.monthlySeries, table[i].monthly);
    EXPECT_EQ(a.asOn, table[i].asOn);
    EXPECT_FALSE(a.generic || a.keepOrder || a.magnitude || a.lists);
    EXPECT_EQ(a.nameKinds, table[i].needs ? QSet<QString>{QString::fromLatin1(table[i].needs)} : QSet<QString>{});
    // Every adapter that needs a name fails without it, before anything is sent.
    if (table[i].needs)
      EXPECT_EQ(failure([&] { run(a.read(request(table[i].id))); }),
                QStringLiteral("no ") + QString::fromLatin1(table[i].needs) + QStringLiteral(" was chosen for this step"));
  }
  EXPECT_TRUE(sent.isEmpty());

  // The stock group stands after the default pair and before the money group.
  const QList<QString> ids = composeAppRegistry(nullptr).ids();
  const qsizetype at = ids.indexOf(QStringLiteral("stock.traded_margin_total"));
  ASSERT_GT(at, 0);
  EXPECT_EQ(ids.mid(at, qsizetype(std::size(table))), [&] {
    QList<QString> want;
    for (const Row& r : table) want << QString::fromLatin1(r.id);
    return want;
  }());
  EXPECT_LT(ids.indexOf(QStringLiteral("sales.dashboard.customers")), at);
  EXPECT_GT(ids.indexOf(QStringLiteral("expenses.money_went")), at);
}

TEST(AdapterTables, StockReadsAskWhatTheyRead) {
  QList<std::pair<QString, Json>> sent;
  const CallRoutePtr route = makeCallRoute([&sent](QString name, Json params) -> QCoro::Task<Json> {
    sent.append({name, params});
    if (name == QLatin1String("getFinalGodownSnapshot")) {
      const qint64 offset = params["itemOffset"].get<qint64>();
      co_return godownPage(offset, 50, true);  // never ends: the read stops itself
    }
    if (name == QLatin1String("exportFinalStockMoneyGodowns")) co_return Json{{"answer", moneyAnswer(ComposeStockMoneyKind::godowns)}};
    if (name == QLatin1String("getFinalCustomerTradedMargin")) {
      Json r = ranking("stock.margin_losses", 2, 2);
      co_return r;
    }
    co_return Json::object();
  });
  const QList<ComposeAdapter> stock = composeStockAdapters(route, route);
  const auto adapter = [&](const char* id) {
    for (const ComposeAdapter& a : stock)
      if (a.id == QLatin1String(id)) return a;
    throw std::logic_error(id);
  };

  const ComposeRead items = run(adapter("stock.godown_snapshot.items").read(request("stock.godown_snapshot.items", named("godown", "G1"))));
  EXPECT_EQ(sent.size(), 40);
  EXPECT_EQ(items->state, ComposeState::partial);
  EXPECT_EQ(items->rows.size(), 2000);
  EXPECT_EQ(sent[1].second, (Json{{"companyGuid", "C1"}, {"godownGuid", "G1"}, {"asOnDate", "20250531"}, {"itemOffset", 50},
                                  {"itemLimit", 50}, {"itemSearch", ""}, {"movementMode", "total"}, {"periodKind", "month"}}));

  sent.clear();
  EXPECT_EQ(run(adapter("stock.money.godowns.v1").read(request("stock.money.godowns.v1")))->figure, 1500.0);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].second, (Json{{"companyGuid", "C1"}, {"asOnDate", "20250531"}, {"search", ""}, {"offset", 0}}));
  EXPECT_EQ(failure([&] { run(adapter("stock.money.groups.v1").read(request("stock.money.groups.v1"))); }),
            QStringLiteral("stock answer is missing"));

  sent.clear();
  EXPECT_EQ(run(adapter("stock.margin_losses").read(request("stock.margin_losses")))->state, ComposeState::ready);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].first, QStringLiteral("getFinalCustomerTradedMargin"));
  EXPECT_EQ(sent[0].second, (Json{{"companyGuid", "C1"}, {"questionId", "stock.margin_losses"}, {"fromDate", "20250401"},
                                  {"toDate", "20250531"}, {"dimension", "items"}}));
}

}  // namespace compose_stock_test
