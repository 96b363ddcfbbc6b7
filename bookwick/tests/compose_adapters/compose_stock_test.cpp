// The stock group's readers over tables of replies, its paging, its clients' checks, and the group as the
// registry holds it.
#include "core/service_code_error.h"
#include "final/ai_ask/compose/adapters/compose_app_registry.h"
#include "final/ai_ask/compose/adapters/compose_stock_adapters.h"
#include "final/godown_snapshot/godown_snapshot_api.h"
#include "final/stock_snapshot/stock_snapshot_api.h"
#include "final/question_bank/traded_margin/traded_margin_api.h"
#include "standins/cloud/ingest/stock_margin_routes.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/compose_adapters/compose_read_cases.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace compose_stock_test {

using namespace compose;
using compose_read_cases::failure;
using compose_read_cases::named;
using testing_support::run;

// The window ends with May.
ComposeRequest request(const char* id, ComposeEntities names = {}) {
  // The window's last day doubles as the as-on date of the stock questions, so the replies built
  // below carry 20250531 as as_on_date and 20250401 to 20250531 as from_date and to_date. Changing
  // a date here means changing those replies too, or the readers refuse them as being for another
  // date or period.
  return compose_read_cases::request(id, std::move(names), "20250401", "20250531");
}

// One reader over one base reply, changed case by case.
using Reader = std::function<ComposeRead(const Json&)>;
// One row of a table: change edits a private copy of the base reply, outcome is compared with what
// failure() gives back, and check looks at the read itself. An empty check is allowed and skipped,
// so a row expecting a failure needs just the first three fields.
struct Case {
  const char* name;
  std::function<void(Json&)> change;
  QString outcome;  // "read" or the failure
  std::function<void(const ComposeRead&)> check = {};
};

// Runs each case through the same reader. failure() catches what the reader throws and gives its
// message, or "read" when nothing was thrown, so one comparison covers both refusals and
// successes.
void runCases(const Json& base, const Reader& reader, const QList<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The copy keeps cases independent: a key erased for one case is back for the next, and their
    // order does not matter.
    Json reply = base;
    c.change(reply);
    // Stays empty when the reader throws, because the assignment inside the lambda is then not
    // reached. That keeps the check below from looking at a read that was not made.
    std::optional<ComposeRead> got;
    EXPECT_EQ(failure([&] { got = reader(reply); }), c.outcome);
    if (got && c.check) c.check(*got);
  }
}

// For the case that reads the base reply as it stands. It should come out as "read", otherwise the
// refusals that follow in a table could stem from a faulty base and not from the change they make.
const auto none = [](Json&) {};

// --- Stock value ----------------------------------------------------------------------------------

Json itemStock() {
  // The smallest reply that both the reader and the snapshot client accept. The client test
  // further down compares the client's result with this object as a whole and adds a key to it to
  // get a refusal, so a new top-level field here affects that test as well as the reader's table.
  return Json{{"context", {{"company_guid", "C1"}, {"item_guid", "I1"}, {"as_on_date", "20250531"}}},
              {"section", "locations"},
              {"locations",
               {{"closing", {{"item_guid", "I1"}, {"value_state", "available"}, {"value_available", true}, {"value", "1500.00"}}}}}};
}

TEST(StockMarginReaderCases, OneItemsStock) {
  // The request names I1, the same item the base reply names in its context and again in its
  // closing. The two echoes are checked separately, which is why the table changes one at a time.
  const ComposeRequest r = request("stock.snapshot.stock", named("item", "I1"));
  const Reader read = [&](const Json& reply) { return composeReadFromItemStock(r, reply); };
  const QString basis = QStringLiteral("As on the selected end date · existing stock/rate qualifications apply");
  runCases(itemStock(), read,
           {
               {"as on the day", none, QStringLiteral("read"),
                [&](const ComposeRead& x) {
                  // The text "1500.00" becomes the number 1500. The read is marked as an as-on
                  // figure yet keeps the start of the asked window in from, and a single stock
                  // value lists no rows.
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
                  // A missing closing is an answer, not a fault: the item simply has no recorded
                  // position, so the read succeeds as unavailable with a reason. A missing
                  // context, just above, is a failure, since the reply then cannot be matched to
                  // the request.
                  EXPECT_EQ(x->state, ComposeState::unavailable);
                  EXPECT_EQ(x->unavailableReason, QStringLiteral("No stock position is recorded for this item"));
                }},
               {"a value of exactly 0", [](Json& j) { j["locations"]["closing"]["value"] = "-0.00"; }, QStringLiteral("read"),
                [](const ComposeRead& x) { EXPECT_EQ(x->state, ComposeState::zero); }},
               {"0.004 is not zero here", [](Json& j) { j["locations"]["closing"]["value"] = 0.004; }, QStringLiteral("read"),
                [](const ComposeRead& x) { EXPECT_EQ(x->state, ComposeState::ready); }},
               {"the exact form", [](Json& j) {
                  // The plain value is removed first, so 12.5 can have come from nowhere but
                  // exact_decimal.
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
                  // The reply still says value_state "available" and still holds "1500.00", but
                  // value_available being false outweighs both. The note is used twice: as the
                  // reason for the missing figure and as the tail of the basis line.
                  j["locations"]["closing"]["value_available"] = false;
                  j["locations"]["closing"]["value_note"] = "Rate not known";
                }, QStringLiteral("read"), [&](const ComposeRead& x) {
                  EXPECT_EQ(x->state, ComposeState::unavailable);
                  EXPECT_EQ(x->unavailableReason, QStringLiteral("Rate not known"));
                  EXPECT_EQ(x->basisLine, basis + QStringLiteral(" · Rate not known"));
                }},
           });
  // The reply is the good base one, so the missing item name is the sole cause of this failure.
  EXPECT_EQ(failure([] { composeReadFromItemStock(request("stock.snapshot.stock"), itemStock()); }),
            QStringLiteral("no item was chosen for this step"));
}

// Builds one page of a godown's items. Identities run on from the offset, so offset 0 with 50 rows
// gives I0 to I49 and offset 50 with 3 rows gives I50 to I52; pages with adjoining ranges share no
// item. cut becomes synced_at_utc, by which pages are recognised as belonging together. The echoed
// limit, search, mode and period kind match the request that the client test and the adapter send.
Json godownPage(qint64 offset, int count, bool more, const char* cut = "2025-06-01T10:00:00Z") {
  Json rows = Json::array();
  for (int i = 0; i < count; ++i)
    rows.push_back({{"item_guid", "I" + std::to_string(offset + i)}, {"item_name", "Item " + std::to_string(offset + i)}, {"value", "10.00"}});
  Json page{{"context", {{"company_guid", "C1"}, {"godown_guid", "G1"}, {"as_on_date", "20250531"}, {"synced_at_utc", cut}}},
            {"summary", {{"state", "ready"}, {"stock_value_available", true}, {"stock_value", "2500.00"}}},
            {"items", {{"rows", std::move(rows)}, {"offset", offset}, {"limit", 50}, {"search", ""}, {"has_more", more}}},
            {"movement", {{"mode", "total"}, {"rows", Json::array()}, {"period", {{"kind", "month"}}}}}};
  // The next offset is given only while more rows remain; for offset 0 and 50 rows it is 50, the
  // offset the second request must carry.
  if (more) page["items"]["next_offset"] = offset + count;
  return page;
}

TEST(StockMarginReaderCases, GodownFigureAndItems) {
  const ComposeRequest stockAsk = request("stock.godown_snapshot.stock", named("godown", "G1"));
  // Here the state word leads and the value is checked against it. "zero" with 0.004 is a
  // contradiction, because zero means exactly 0 and not an amount that rounds to 0.00, whereas
  // "ready" with 0 stays ready. The stock money lists below differ: there a ready total of 0 is
  // read as zero.
  runCases(godownPage(0, 2, false), [&](const Json& p) { return composeReadFromGodownStock(stockAsk, p); },
           {
               {"ready", none, QStringLiteral("read"),
                [](const ComposeRead& x) {
                  EXPECT_EQ(x->state, ComposeState::ready);
                  // The figure is the summary's own 2500, not a sum of the rows: the page's two
                  // items come to 20.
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
                  // The reply's stock_value is still 2500.00 and its state still "ready", but with
                  // stock_value_available false no figure is trusted to them. Without a note in
                  // the reply a standard reason is given.
                  EXPECT_EQ(x->state, ComposeState::unavailable);
                  EXPECT_EQ(x->unavailableReason, QStringLiteral("The godown value is not established"));
                }},
               {"another godown", [](Json& p) { p["context"]["godown_guid"] = "G2"; }, QStringLiteral("reply is for a different godown")},
               {"no summary", [](Json& p) { p.erase("summary"); }, QStringLiteral("no godown summary")},
           });

  const ComposeRequest itemsAsk = request("stock.godown_snapshot.items", named("godown", "G1"));
  // Takes the pages in the order they were fetched and reads them as one list. The pages are taken
  // by value, so a case may go on changing its own copy afterwards.
  const auto items = [&](std::vector<Json> pages) { return composeReadFromGodownItems(itemsAsk, pages); };
  // A full page of 50 and a last page of 3 make 53 rows in page order, so index 52 holds I52, the
  // last row of the second page.
  const ComposeRead two = items({godownPage(0, 50, true), godownPage(50, 3, false)});
  EXPECT_EQ(two->state, ComposeState::ready);
  EXPECT_EQ(two->rows.size(), 53);
  EXPECT_EQ(two->rows[52], ComposeRow({QStringLiteral("I52"), QStringLiteral("Item 52"), 10.0}));
  // The one page says there is more and no further page follows, so the list is a part, even
  // though the page itself is faultless.
  EXPECT_EQ(items({godownPage(0, 50, true)})->state, ComposeState::partial);
  // The second page was synced a day later. Joining it to the first could count an item twice or
  // miss one that moved between the cuts, so the whole read fails instead of giving a mixed list.
  EXPECT_EQ(failure([&] { items({godownPage(0, 50, true), godownPage(50, 3, false, "2025-06-02T10:00:00Z")}); }),
            QStringLiteral("godown pages are not from one data cut"));
  // A page with no context cannot show which cut it came from, and it is treated just like a page
  // of another cut.
  Json contextless = godownPage(50, 3, false);
  contextless.erase("context");
  EXPECT_EQ(failure([&] { items({godownPage(0, 50, true), contextless}); }), QStringLiteral("godown pages are not from one data cut"));
  // Offset 49 makes the second page start at I49, which is also the last item of the first page.
  // Both pages share one cut, so the repeated identity is what gives the overlap away.
  EXPECT_EQ(failure([&] { items({godownPage(0, 50, true), godownPage(49, 3, false)}); }),
            QStringLiteral("godown item repeated across pages"));
  EXPECT_EQ(failure([&] { items({}); }), QStringLiteral("no godown page"));

  // A godown whose value is not established lists its items as a part; with none it is unavailable.
  Json unknown = godownPage(0, 2, false);
  // The total and the second item are both marked as not established, while the first item keeps
  // its 10.00. The rows are therefore worth listing, but without an overall figure, and the second
  // row stays in the list with no value at all instead of 0.
  unknown["summary"]["stock_value_available"] = false;
  unknown["items"]["rows"][1]["value_available"] = false;
  const ComposeRead listed = items({unknown});
  EXPECT_EQ(listed->state, ComposeState::partial);
  EXPECT_FALSE(listed->figure);
  EXPECT_FALSE(listed->rows[1]->value);
  EXPECT_EQ(listed->unavailableReason, QStringLiteral("The godown value is not established"));
  // With the rows gone nothing known is left to list, so the same unknown total now makes the read
  // unavailable instead of partial.
  unknown["items"]["rows"] = Json::array();
  EXPECT_EQ(items({unknown})->state, ComposeState::unavailable);
}

// Builds the answer for each kind of stock money list. The kinds differ in three places: items key
// their rows by item_guid and the others by row_key; items mark a complete list with export_mode
// and the others with full_export; godowns and groups also name their view. The two rows, 1000 and
// 500, add up to the total of 1500. The second name is blank, to bring out the fallback to the
// key.
Json moneyAnswer(ComposeStockMoneyKind kind) {
  const bool items = kind == ComposeStockMoneyKind::items;
  const char* key = items ? "item_guid" : "row_key";
  Json a{{"company_guid", "C1"}, {"as_on_date", "20250531"}, {"search", ""}, {"offset", 0}, {"has_more", false},
         {"value_state", "ready"}, {"total_value", "1500.00"},
         {"rows", Json::array({Json{{key, "K1"}, {"name", "First"}, {"value", "1000.00"}}, Json{{key, "K2"}, {"name", " "}, {"value", 500}}})}};
  // Exactly one of the two flags is set, so a reader that looked at the wrong one would refuse the
  // base answer as incomplete.
  a[items ? "export_mode" : "full_export"] = true;
  if (kind == ComposeStockMoneyKind::godowns) a["view"] = "godowns";
  if (kind == ComposeStockMoneyKind::groups) a["view"] = "groups";
  return a;
}

TEST(StockMarginReaderCases, StockMoneyLists) {
  const auto reader = [](ComposeStockMoneyKind kind, const char* id) {
    // kind and id are captured by value because this lambda outlives the call that makes it. The
    // id pointer stays good since the callers pass string literals.
    return [kind, id](const Json& a) { return composeReadFromStockMoney(request(id), a, kind); };
  };
  // Makes a change to one field of the first row, for cases that need nothing more. Field and
  // value are captured by value for the same reason as in reader.
  const auto row0 = [](const char* field, Json v) { return [field, v](Json& a) { a["rows"][0][field] = v; }; };
  // The list must be whole and unfiltered: a search, a later offset, has_more or a missing export
  // flag each mean that the total and the rows might cover something else than was asked. Amounts
  // are plain decimals, so digit grouping, an exponent or a stray blank is refused and not guessed
  // at.
  runCases(moneyAnswer(ComposeStockMoneyKind::items), reader(ComposeStockMoneyKind::items, "stock.money.items.v1"),
           {
               {"the whole list", none, QStringLiteral("read"),
                [](const ComposeRead& x) {
                  EXPECT_EQ(x->state, ComposeState::ready);
                  EXPECT_EQ(x->figure, 1500.0);
                  EXPECT_EQ(x->label, QStringLiteral("Stock value by item"));
                  EXPECT_EQ(x->basisLine, QStringLiteral("Closing carrying value at your selected date"));
                  ASSERT_EQ(x->rows.size(), 2);
                  // The name of this row is a blank, so its key K2 serves as the label too. The
                  // amount came as a JSON number where the first row's came as text; both forms
                  // are read.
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
                  // The answer still holds total_value 1500.00, but for a partial answer the
                  // figure is the known subtotal, 1400.5. The note goes on the basis line, so
                  // whoever sees the figure also sees why it is a part.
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
                  // An unavailable total does not take the rows with it: both are kept, next to a
                  // reason for the missing figure.
                  EXPECT_EQ(x->state, ComposeState::unavailable);
                  EXPECT_EQ(x->rows.size(), 2);
                  EXPECT_EQ(x->unavailableReason, QStringLiteral("Stock value is not available"));
                }},
               {"an unknown state", [](Json& a) { a["value_state"] = "estimated"; }, QStringLiteral("stock value state unreadable")},
           });
  // A godown_guid in this answer means it lists what lies in one godown, where the request was for
  // the list of all godowns. The last case shows that the completeness flag is bound to the kind:
  // export_mode does not count for godowns.
  runCases(moneyAnswer(ComposeStockMoneyKind::godowns), reader(ComposeStockMoneyKind::godowns, "stock.money.godowns.v1"),
           {
               {"the godowns", none, QStringLiteral("read"), [](const ComposeRead& x) { EXPECT_EQ(x->rows[0]->key, QStringLiteral("K1")); }},
               {"one godown's drill", [](Json& a) { a["godown_guid"] = "G1"; }, QStringLiteral("reply is for a different godown")},
               {"another view", [](Json& a) { a["view"] = "items"; }, QStringLiteral("reply is for a different view")},
               {"the items' flag is not the godowns'", [](Json& a) { a.erase("full_export"); a["export_mode"] = true; },
                QStringLiteral("reply is not the complete list")},
           });
  // Groups have a basis line of their own, as the grouping is the current one even when the date
  // is in the past. A partial answer without a known subtotal becomes unavailable, although
  // total_value is present, so that total is not passed off as the known part.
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
  // A margin reply that serves several questions by its id. The sums agree: items 1000 and 200,
  // and the one customer's 1200, each match the summary's 1200. It carries both items and
  // customers, so each reader has to pick its own list, and neither customer_guid nor item_guid,
  // as for a question about the whole business.
  return Json{{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20250531"}, {"question_id", id},
              {"basis", "bill_date_traded_item_contribution"}, {"history_state", "covered"},
              {"summary", {{"state", "available"}, {"margin", "1200.00"}, {"uncosted_lines", 0}, {"estimated_cost_lines", 0}}},
              {"items", Json::array({Json{{"item_guid", "I1"}, {"item_name", "Salt"}, {"margin", "1000.00"}},
                                     Json{{"item_guid", "I2"}, {"item_name", ""}, {"margin", 200}}})},
              {"customers", Json::array({Json{{"ledger_guid", "L1"}, {"customer_name", "Asha"}, {"margin", "1200.00"}}})}};
}

TEST(StockMarginReaderCases, MarginSummariesAndRows) {
  const Reader items = [](const Json& j) { return composeReadFromMarginItems(request("stock.traded_margin_items"), j); };
  // Returns a change to one summary field. It can stand in a table as it is, or be called on the
  // reply inside a larger change, as the caveat case does to set two fields.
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
                  // An empty item name falls back to the identity, as in the stock lists.
                  EXPECT_EQ(x->rows[1], ComposeRow({QStringLiteral("I2"), QStringLiteral("I2"), 200.0}));
                  EXPECT_TRUE(x->notes.isEmpty());
                }},
               {"an unsent customer", [](Json& j) { j["customer_guid"] = "L1"; }, QStringLiteral("reply is for a different customer")},
               {"a null customer is none", [](Json& j) { j["customer_guid"] = nullptr; }, QStringLiteral("read")},
               {"another basis", [](Json& j) { j["basis"] = "fifo_adjusted"; }, QStringLiteral("reply is for a different basis")},
               {"another question", [](Json& j) { j["question_id"] = "stock.traded_margin_total"; }, QStringLiteral("reply is for a different question")},
               {"a dashed period", [](Json& j) { j["to_date"] = "2025-05-31"; }, QStringLiteral("reply is for a different period")},
               {"estimated with its caveat", [&](Json& j) {
                  // Three estimated lines are acceptable only along with the text that explains
                  // them, and the text then appears among the notes. The case after this one
                  // leaves the text out and the whole read fails, so an estimate is not shown as
                  // if it were recorded cost.
                  summary("estimated_cost_lines", 3)(j);
                  summary("estimate_caveat", "Three lines use the last known cost")(j);
                }, QStringLiteral("read"), [](const ComposeRead& x) {
                  EXPECT_EQ(x->notes, QStringList{QStringLiteral("Three lines use the last known cost")});
                }},
               {"estimated without a caveat", summary("estimated_cost_lines", 3), QStringLiteral("Estimated margin has no cost explanation")},
               {"uncosted lines", summary("uncosted_lines", 2), QStringLiteral("read"),
                [](const ComposeRead& x) {
                  // Two lines without goods cost make the margin a partial one and put their count
                  // into the basis line. The count has to be a number: sent as the text "2", in
                  // the next case, it is passed over and the read stays ready.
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
                  // An uncovered period gives no figure and drops the rows, even though this reply
                  // holds both. The reply must still be well formed: with the items missing as
                  // well, two cases further on, the read fails instead of coming out as
                  // unavailable.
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
  // The reply still names L2 here, yet the failure speaks of the missing choice, so the request is
  // checked before the reply's customer.
  EXPECT_EQ(failure([&] { composeReadFromCustomerMargin(request("stock.customer_traded_margin"), one); }),
            QStringLiteral("no customer was chosen for this step"));
  // The item is the chosen key this time and the rows are customers. The reply also holds an items
  // list, which must not find its way into the rows.
  Json byCustomer = marginReply("stock.traded_item_customer_margin");
  byCustomer["item_guid"] = "I1";
  const ComposeRead sold = composeReadFromItemCustomerMargin(request("stock.traded_item_customer_margin", named("item", "I1")), byCustomer);
  EXPECT_EQ(sold->rows, QList<ComposeRow>{ComposeRow({QStringLiteral("L1"), QStringLiteral("Asha"), 1200.0})});
}

// Turns a margin reply into a ranking with rows margins of 100, 99, 98 and so on, of which ranked
// counts how many items were ranked in all. The summary of 1200 is left in place beside
// full_view_margin 2000, so a reader that takes its figure from the wrong field is noticed.
Json ranking(const char* id, int rows, int ranked) {
  Json list = Json::array();
  for (int i = 0; i < rows; ++i) list.push_back({{"item_guid", "I" + std::to_string(i)}, {"item_name", "Item"}, {"margin", 100 - i}});
  Json j = marginReply(id);
  // A ranking lists its items under rows, with dimension saying what they are, so the lists of the
  // plain margin reply are taken out.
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
  // The three rows come to 297 and the summary says 1200, so 2000 shows that the figure is the
  // margin of the full view.
  EXPECT_EQ(whole->figure, 2000.0);
  EXPECT_EQ(whole->label, QStringLiteral("Traded items, highest margin first"));
  EXPECT_EQ(whole->rows[2]->key, QStringLiteral("I2"));

  // 20 shown of 25: a part, with no figure whatever the state.
  const ComposeRead cut = read("stock.margin_lowest_profit", ranking("stock.margin_lowest_profit", 20, 25));
  EXPECT_EQ(cut->state, ComposeState::partial);
  EXPECT_FALSE(cut->figure);

  // Both ranked rows are shown, so the counts alone would make this complete. The coverage word
  // lowers it to partial, because items without a recorded cost could also have lost money, and
  // the basis line says so.
  Json known = ranking("stock.margin_losses", 2, 2);
  known["loss_coverage"] = "known_losses_only";
  const ComposeRead losses = read("stock.margin_losses", known);
  EXPECT_EQ(losses->state, ComposeState::partial);
  EXPECT_EQ(losses->basisLine, QStringLiteral("Bill contribution · excluding GST · items with no recorded goods cost are not ranked"));
  // No rows under complete coverage is a real result, namely that nothing lost money, so it is
  // zero and not unavailable. The word "partial" as coverage, next, makes the answer unavailable
  // even with rows present.
  EXPECT_EQ(read("stock.margin_losses", ranking("stock.margin_losses", 0, 0))->state, ComposeState::zero);
  known["loss_coverage"] = "partial";
  EXPECT_EQ(read("stock.margin_losses", known)->unavailableReason, QStringLiteral("Losses are not available for this period"));

  // A ranked row without a margin is a failure, whereas an unvalued row in a stock list is kept
  // without a value: an order cannot be vouched for when one of the amounts behind it is missing.
  Json bad = ranking("stock.margin_highest_profit", 2, 2);
  bad["rows"][1].erase("margin");
  EXPECT_EQ(failure([&] { read("stock.margin_highest_profit", bad); }), QStringLiteral("a ranked row has no margin"));
  bad = ranking("stock.margin_highest_profit", 2, 2);
  bad["dimension"] = "customers";
  EXPECT_EQ(failure([&] { read("stock.margin_highest_profit", bad); }), QStringLiteral("reply is for a different ranking"));
  bad = ranking("stock.margin_highest_profit", 2, 2);
  // The missing overall margin is treated as no ranking being available and so gives a read with a
  // reason, unlike the malformed rows and the wrong dimension above, which fail.
  bad.erase("full_view_margin");
  EXPECT_EQ(read("stock.margin_highest_profit", bad)->unavailableReason, QStringLiteral("No margin ranking is available for this period"));
  // The reply is built for this very id and agrees with the request, so the refusal comes from the
  // id not being among the rankings the reader knows.
  EXPECT_EQ(failure([&] { read("stock.margin_highest_rate", ranking("stock.margin_highest_rate", 1, 1)); }),
            QStringLiteral("\"stock.margin_highest_rate\" is not a margin ranking"));
}

// One period of the item trend. Each period repeats the company and item, since the reader checks
// every month's own echo and not just the outer one.
Json month(const char* from, const char* to, Json margin, const char* state = "available") {
  return Json{{"company_guid", "C1"}, {"item_guid", "I1"}, {"from_date", from}, {"to_date", to}, {"state", state}, {"margin", margin}};
}

TEST(StockMarginReaderCases, MonthByMonth) {
  // The periods are given with May first and April second, while the rows are expected in calendar
  // order. Hence a change to periods[0] shows up in rows[1], which is worth remembering when
  // adding cases.
  const ComposeRequest r = request("stock.traded_margin_trend", named("item", "I1"));
  Json item{{"company_guid", "C1"}, {"item_guid", "I1"}, {"from_date", "20250401"}, {"to_date", "20250531"}, {"grain", "calendar_month"},
            {"periods", Json::array({month("20250501", "20250531", "50.00"), month("20250401", "20250430", 40)})}};
  // Each period has to be one whole calendar month inside the window. 15 April to 15 May has
  // readable dates but spans two months; 1 to 31 March is a whole month but lies before 1 April;
  // copying April over May gives the same month twice. Each is refused with its own message.
  runCases(item, [&](const Json& j) { return composeReadFromItemMarginTrend(r, j); },
           {
               {"months in order", none, QStringLiteral("read"),
                [](const ComposeRead& x) {
                  EXPECT_EQ(x->state, ComposeState::ready);
                  ASSERT_EQ(x->rows.size(), 2);
                  // The key is year and month, 202504, taken from the period's dates, and the
                  // label is made for reading. There is no overall figure: the reply gives none,
                  // and the reader does not offer the months' sum of 90 in its place.
                  EXPECT_EQ(x->rows[0], ComposeRow({QStringLiteral("202504"), QStringLiteral("Apr 2025"), 40.0}));
                  EXPECT_FALSE(x->figure);
                  EXPECT_EQ(x->basisLine, QStringLiteral("Selected item · net item sales less period stock cost"));
                }},
               {"a month not available", [](Json& j) { j["periods"][0]["state"] = "no_cost"; }, QStringLiteral("read"),
                [](const ComposeRead& x) {
                  // May keeps its row but loses its value, so a gap is visible as a gap and is not
                  // taken for a month of no margin.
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
    // The id given here is dropped straight away. The loop strips what a single month does not
    // carry, and the dates are then set again to the month's own; the history state and the
    // summary stay, since each month is judged by its own.
    Json m = marginReply("x");
    for (const char* k : {"items", "customers", "question_id", "basis", "to_date", "from_date"}) m.erase(k);
    m["from_date"] = from;
    m["to_date"] = to;
    m["summary"]["margin"] = margin;
    // Both months get the same estimate text, which has to appear once in the notes and not once
    // per month.
    m["summary"]["estimated_cost_lines"] = 1;
    m["summary"]["estimate_caveat"] = "Cost estimated from the last purchase";
    return m;
  };
  // The outer reply keeps the question, basis and window, while the summary and history move into
  // selected, which stands for the whole period. The months of 500 and 700 add up to the 1200 in
  // selected.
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
                  // The uncovered month is May, which stands second once the months are in order.
                  // It makes the series partial and has no value, while the whole period's own
                  // state is untouched.
                  EXPECT_EQ(x->state, ComposeState::partial);
                  EXPECT_FALSE(x->rows[1]->value);
                }},
               {"the whole period of another basis", [](Json& j) { j["selected"]["basis"] = "fifo_adjusted"; },
                QStringLiteral("reply is for a different basis")},
               {"a month of one customer", [](Json& j) { j["periods"][0]["customer_guid"] = "L1"; }, QStringLiteral("reply is for a different customer")},
               {"nothing covered", [](Json& j) {
                  // Selected and every month must be uncovered for this outcome; one uncovered
                  // month alone gave a partial series two cases earlier.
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
  // The margin of 90.00 is still in the reply, but a state other than available wins over it, and
  // the explanation sent along becomes the reason.
  one["state"] = "no_sales";
  one["state_explanation"] = "Nothing sold";
  EXPECT_EQ(composeReadFromItemMargin(itemAsk, one)->unavailableReason, QStringLiteral("Nothing sold"));
  // An unfamiliar state still gave a read; no state at all is a failure, as there is nothing to
  // judge the margin by.
  one.erase("state");
  EXPECT_EQ(failure([&] { composeReadFromItemMargin(itemAsk, one); }), QStringLiteral("reply has no state"));
}

// --- The clients ----------------------------------------------------------------------------------

TEST(StockMarginReaderCases, ClientsRefuseOtherAnswers) {
  // The route answers each call with whatever reply holds at that moment, since it captures it by
  // reference. Every step below therefore sets reply before it reads. The coroutine returns a
  // copy, so the next step can go on changing the original.
  Json reply;
  const CallRoutePtr route = makeCallRoute([&reply](QString, Json) -> QCoro::Task<Json> { co_return Json(reply); });
  const Json ask{{"companyGuid", "C1"}, {"itemGuid", "I1"}, {"asOnDate", "20250531"}, {"section", "locations"}};
  reply = itemStock();
  // A good answer comes back from the client unchanged, with the figures left for the readers to
  // interpret.
  EXPECT_EQ(run(StockSnapshotApi(route).read(ask)), itemStock());
  // Even an empty extra section is refused, as the set of sections must be exactly the one asked
  // for.
  reply["extra"] = Json::object();
  EXPECT_EQ(failure([&] { run(StockSnapshotApi(route).read(ask)); }), QStringLiteral("Incomplete or unexpected snapshot section."));
  reply = itemStock();
  reply["section"] = "batches";
  EXPECT_EQ(failure([&] { run(StockSnapshotApi(route).read(ask)); }), QStringLiteral("Snapshot section does not match its request."));
  reply = itemStock();
  reply["context"]["company_guid"] = "C2";
  EXPECT_EQ(failure([&] { run(StockSnapshotApi(route).read(ask)); }), QStringLiteral("Snapshot scope does not match its request."));

  // The values repeat what godownPage echoes: offset 0, limit 50, an empty search, total movement
  // and months. Each refusal below breaks one of these echoes or removes a required part, and
  // starts again from a fresh page so that the previous change does not linger.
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

  // The fields are filled by position, with the question id standing between the two dates, so a
  // shift by one place would still compile where the types agree. The two empty optionals mean
  // that neither a customer nor an item was chosen.
  CustomerTradedMarginAsk margin{QStringLiteral("C1"), std::nullopt, QStringLiteral("20250401"), std::nullopt,
                                 QStringLiteral("stock.traded_margin_total"), QStringLiteral("20250531")};
  reply = marginReply("stock.traded_margin_total");
  EXPECT_NO_THROW(run(CustomerTradedMarginApi(route).read(margin)));
  // The client, too, refuses an item that was not asked for; the same check is met again at the
  // end of the last test, over the real routes.
  reply["item_guid"] = "I1";
  EXPECT_EQ(failure([&] { run(CustomerTradedMarginApi(route).read(margin)); }), QStringLiteral("Margin selection does not match."));
  margin.questionId = QStringLiteral("stock.margin_losses");
  // This reply names the asked ranking but has the plain shape, without the dimension and rows
  // that ranking() adds, and is refused.
  reply = marginReply("stock.margin_losses");
  EXPECT_EQ(failure([&] { run(CustomerTradedMarginApi(route).read(margin)); }), QStringLiteral("Margin selection does not match."));

  TradedMarginAsk item{QStringLiteral("C1"), QStringLiteral("20250401"), QStringLiteral("I1"), QStringLiteral("20250531"), true};
  // One reply serves both asks. It has no months, so it does not fit the ask whose trend flag is
  // set, and it fits once the flag is cleared. It has no margin either, which this client lets
  // pass: an absent amount is left to the reader.
  reply = Json{{"company_guid", "C1"}, {"item_guid", "I1"}, {"from_date", "20250401"}, {"to_date", "20250531"}, {"state", "available"}};
  EXPECT_EQ(failure([&] { run(TradedMarginApi(route).read(item)); }), QStringLiteral("Margin answer scope does not match."));
  item.trend = false;
  EXPECT_NO_THROW(run(TradedMarginApi(route).read(item)));
}

// --- The group ------------------------------------------------------------------------------------

TEST(AdapterTables, StockGroupInOrderWithItsFlags) {
  // What each adapter must declare. A null needs means that no name has to be chosen; otherwise it
  // is the one kind of name the adapter accepts, and the same word appears in its failure message.
  struct Row {
    const char* id;
    const char* label;
    bool across, rows, monthly, asOn;
    const char* needs;
  };
  // The order matters: the adapters are compared with this table index by index, and the registry
  // is expected to list the same ids in the same unbroken run. A new stock adapter therefore needs
  // its row at the matching place.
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
  // Notes the name of every call, so that the end of the loop can show that none was made.
  QList<QString> sent;
  const CallRoutePtr route = makeCallRoute([&sent](QString name, Json) -> QCoro::Task<Json> {
    sent.append(name);
    co_return Json::object();
  });
  const QList<ComposeAdapter> stock = composeStockAdapters(route, route);
  // Stops the test on a difference in size, since the loop below uses one index for both lists.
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
  // Being above 0 rules out two things at once: an id that is not found, which gives -1, and a
  // group with nothing before it.
  ASSERT_GT(at, 0);
  // Compares a slice as long as the table, so an id of another group pushed in between would show
  // as a difference.
  EXPECT_EQ(ids.mid(at, qsizetype(std::size(table))), [&] {
    QList<QString> want;
    for (const Row& r : table) want << QString::fromLatin1(r.id);
    return want;
  }());
  EXPECT_LT(ids.indexOf(QStringLiteral("sales.dashboard.customers")), at);
  EXPECT_GT(ids.indexOf(QStringLiteral("expenses.money_went")), at);
}

TEST(AdapterTables, StockReadsAskWhatTheyRead) {
  // Records names and parameters of the calls. The route answers in the shapes the adapters
  // expect, so what is tested is the whole way from request through client checks to the read.
  QList<std::pair<QString, Json>> sent;
  const CallRoutePtr route = makeCallRoute([&sent](QString name, Json params) -> QCoro::Task<Json> {
    sent.append({name, params});
    if (name == QLatin1String("getFinalGodownSnapshot")) {
      // The page is built for the offset that was asked, so its identities move on with each call;
      // a fixed page would be refused as repeating its items.
      const qint64 offset = params["itemOffset"].get<qint64>();
      co_return godownPage(offset, 50, true);  // never ends: the read stops itself
    }
    // An exported list arrives wrapped in "answer". Calls with no branch here get an empty object,
    // which is what makes the groups' read fail further down.
    if (name == QLatin1String("exportFinalStockMoneyGodowns")) co_return Json{{"answer", moneyAnswer(ComposeStockMoneyKind::godowns)}};
    if (name == QLatin1String("getFinalCustomerTradedMargin")) {
      Json r = ranking("stock.margin_losses", 2, 2);
      co_return r;
    }
    co_return Json::object();
  });
  const QList<ComposeAdapter> stock = composeStockAdapters(route, route);
  // Returns a copy of the adapter. In the calls below that copy lives until the end of the full
  // expression, and run() has finished the read by then.
  const auto adapter = [&](const char* id) {
    for (const ComposeAdapter& a : stock)
      if (a.id == QLatin1String(id)) return a;
    throw std::logic_error(id);
  };

  const ComposeRead items = run(adapter("stock.godown_snapshot.items").read(request("stock.godown_snapshot.items", named("godown", "G1"))));
  // Each answer claims there is more, so the read ends by its own limit: 40 pages of 50 rows give
  // 2000 rows. Since the server still had more to give, the result is partial and not an error.
  EXPECT_EQ(sent.size(), 40);
  EXPECT_EQ(items->state, ComposeState::partial);
  EXPECT_EQ(items->rows.size(), 2000);
  // The second request shows the step from page to page: its itemOffset of 50 is the next_offset
  // of the first page.
  EXPECT_EQ(sent[1].second, (Json{{"companyGuid", "C1"}, {"godownGuid", "G1"}, {"asOnDate", "20250531"}, {"itemOffset", 50},
                                  {"itemLimit", 50}, {"itemSearch", ""}, {"movementMode", "total"}, {"periodKind", "month"}}));

  sent.clear();
  EXPECT_EQ(run(adapter("stock.money.godowns.v1").read(request("stock.money.godowns.v1")))->figure, 1500.0);
  ASSERT_EQ(sent.size(), 1);
  // Just the window's end is sent, as the as-on date, with an empty search and offset 0. These are
  // the values the reader wants to see echoed.
  EXPECT_EQ(sent[0].second, (Json{{"companyGuid", "C1"}, {"asOnDate", "20250531"}, {"search", ""}, {"offset", 0}}));
  EXPECT_EQ(failure([&] { run(adapter("stock.money.groups.v1").read(request("stock.money.groups.v1"))); }),
            QStringLiteral("stock answer is missing"));

  sent.clear();
  EXPECT_EQ(run(adapter("stock.margin_losses").read(request("stock.margin_losses")))->state, ComposeState::ready);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].first, QStringLiteral("getFinalCustomerTradedMargin"));
  // Both ends of the window are sent, unlike for stock, and dimension asks for a ranking of items.
  // No customer or item key is sent, not even as null.
  EXPECT_EQ(sent[0].second, (Json{{"companyGuid", "C1"}, {"questionId", "stock.margin_losses"}, {"fromDate", "20250401"},
                                  {"toDate", "20250531"}, {"dimension", "items"}}));
}

// --- Against the synced books ---------------------------------------------------------------------

namespace sb = sample_books;

// The medium books synced into the stand-in with their godowns and, at one month end, the godown closings;
// read through the process's cloud client.
class StockCloud : public home_books_cloud::HomeBooksCloud {
 protected:
  // The base class is built first, so the server and its routes exist by the time the stock and
  // margin routes are added to them.
  StockCloud() { cloud_standin::wireRoutes(standin, routes, {"stock_margin"}); }

  // The general sync runs first, then the godowns, then the closings, which refer to items and
  // godowns by name. Closings are saved for the one month end given, so stock reads by godown have
  // their figures for that day.
  void syncWithGodowns(const std::string& monthEnd) {
    sync();
    const sb::Books& b = home_books_cloud::books();
    run(service->syncGodownModels(TallyXmlParser::parseGodowns(home_books_cloud::qs(tally_render::godowns(b)), company), company));
    Json rows = Json::array();
    // The closings run parallel to the books' stock items: entry i belongs to item i, which is how
    // a closing gets its item name here and its guid in the test.
    const std::vector<sb::ItemClosing> closings = sb::stockClosings(b, monthEnd);
    for (size_t i = 0; i < closings.size(); ++i)
      for (const sb::GodownBatchClosing& g : closings[i].byGodownBatch)
        rows.push_back({{"stock_item_name", b.stockItems[i].name}, {"godown_name", g.godownName}, {"batch_name", g.batchName},
                        {"quantity", double(g.quantity) / 1000.0}, {"rate", double(closings[i].rate) / 100.0},
                        {"amount", double(g.amount) / 100.0}, {"as_on_date", monthEnd}});
    run(service->saveGodownStockClosing(std::move(rows), company, std::nullopt));
  }

  ComposeRead read(const char* id, const std::string& from, const std::string& to, ComposeEntities names = {}) {
    // The list made for this loop lives until the loop ends, and run() completes before the
    // return, so the adapter outlasts the read it is doing.
    for (const ComposeAdapter& a : composeStockAdapters(nullptr))
      if (a.id == QLatin1String(id))
        return run(a.read(ComposeRequest({std::move(names), a.id, company, QString::fromStdString(from), QString::fromStdString(to)})));
    // An unknown id marks the test as failed and still returns an empty read, so a caller that
    // looks into the result does not have to deal with an exception.
    ADD_FAILURE() << "no adapter " << id;
    return ComposeRead(ComposeReadFields{});
  }
};

std::map<std::string, double> valuesOf(const ComposeRead& r) {
  std::map<std::string, double> out;
  // A row without a value counts as 0 here, so comparing these maps does not tell the two apart.
  // Keys are the guids or months the rows carry.
  for (const ComposeRow& row : r->rows) out[row->key.toStdString()] = row->value.value_or(0);
  return out;
}

// Traded margin worked out from the generated vouchers: sales less credit notes, each item line's value less
// its quantity at the item's cost rate; lines of items with no cost rate left out and counted.
struct BookMargins {
  // Kept in whole paise, so that the sums are exact and can be compared without a tolerance.
  // Months are keyed as 202504 and customers by ledger guid, with an empty key for vouchers that
  // name no party.
  sb::Paise total = 0;
  int uncosted = 0;
  std::map<std::string, sb::Paise> byItem, byMonth, byCustomer;
};

BookMargins bookMargins(const std::string& from, const std::string& to) {
  const sb::Books& b = home_books_cloud::books();
  std::map<std::string, const sb::StockItem*> items;
  std::map<std::string, std::string> ledgerGuid;
  // Points into the books' own item list, which is held by reference and not changed here.
  for (const sb::StockItem& i : b.stockItems) items[i.name] = &i;
  for (const sb::Ledger& l : b.ledgers) ledgerGuid[l.name] = l.guid;
  BookMargins out;
  for (const sb::Voucher& v : b.vouchers) {
    // Dates are text of the form yyyymmdd, so comparing them as text orders them as dates. Both
    // ends of the window are included.
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
    if (v.kind != sb::VoucherKind::Sales && v.kind != sb::VoucherKind::CreditNote) continue;
    const sb::Paise sign = v.kind == sb::VoucherKind::CreditNote ? -1 : 1;
    for (const sb::StockLine& s : v.stockLines) {
      // at() throws on a name the books do not have, instead of adding a null pointer that would
      // be followed.
      const sb::StockItem& item = *items.at(s.itemName);
      // Such a line is counted and goes into no sum, so an item sold solely without a cost rate
      // gets no entry in byItem at all, and the service's list must leave it out as well.
      if (item.costRate <= 0) {
        ++out.uncosted;
        continue;
      }
      const std::int64_t q = std::llabs(s.actualQty);
      // Quantity is in thousandths and the rate in paise, hence the division; adding 500 first
      // rounds half up. For 1500 thousandths at 3333 paise the exact cost is 4999.5 paise, and
      // (4999500 + 500) / 1000 gives 5000.
      const sb::Paise cost = (q * item.costRate + 500) / 1000;
      // The stored signs are set aside and the voucher kind decides: a credit note for 10000 paise
      // of goods that cost 7000 takes 3000 off the margin.
      const sb::Paise margin = sign * (std::llabs(s.amount) - cost);
      out.total += margin;
      out.byItem[item.guid] += margin;
      out.byMonth[v.date.substr(0, 6)] += margin;
      out.byCustomer[v.partyLedgerName.empty() ? std::string() : ledgerGuid[v.partyLedgerName]] += margin;
    }
  }
  return out;
}

void expectSame(const std::map<std::string, double>& got, const std::map<std::string, sb::Paise>& want) {
  // Equal sizes, along with finding every wanted key below, mean that the two sets of keys are the
  // same, so an extra row in the answer is caught too.
  EXPECT_EQ(got.size(), want.size());
  for (const auto& [key, paise] : want) {
    const auto it = got.find(key);
    // Leaves this helper, not the test that called it, and so prevents the next line from reading
    // past the end of the map.
    ASSERT_NE(it, got.end()) << key;
    // Rounds to whole paise before comparing, because a rupee amount held as a double times 100
    // may land a hair beside the whole number.
    EXPECT_EQ(std::llround(it->second * 100), paise) << key;
  }
}

TEST_F(StockCloud, EveryFamilyMatchesBooksStockAndMargins) {
  const sb::Books& b = home_books_cloud::books();
  const std::string from = b.company.startingFrom;
  const QDate start = home_books_cloud::day(from);
  // The last day of the third month of the books. For books starting on 20250401, three months on
  // from 1 April is 1 July, and a day less gives 20250630; the matching monthStart is 20250601.
  const std::string monthEnd = home_books_cloud::ymd(QDate(start.year(), start.month(), 1).addMonths(3).addDays(-1));
  const std::string monthStart = monthEnd.substr(0, 6) + "01";
  syncWithGodowns(monthEnd);

  // Stock value by item at a month end: each item's closing, and their sum.
  const std::vector<sb::ItemClosing> closings = sb::stockClosings(b, monthEnd);
  std::map<std::string, sb::Paise> byItem, byGodown;
  sb::Paise stockTotal = 0;
  for (size_t i = 0; i < closings.size(); ++i) {
    // Each item has one closing, so its value is simply set, while a godown gathers amounts from
    // many items and batches and has to add them up.
    byItem[b.stockItems[i].guid] = closings[i].value;
    stockTotal += closings[i].value;
    for (const sb::GodownBatchClosing& g : closings[i].byGodownBatch) byGodown[g.godownName] += g.amount;
  }
  // Without any stock, the comparisons below would hold as 0 against 0 and show nothing.
  ASSERT_GT(stockTotal, 0);
  const ComposeRead items = read("stock.money.items.v1", monthStart, monthEnd);
  ASSERT_EQ(items->state, ComposeState::ready) << items->unavailableReason.value_or(QString()).toStdString();
  EXPECT_TRUE(items->asOn);
  EXPECT_EQ(std::llround(items->figure.value_or(0) * 100), stockTotal);
  expectSame(valuesOf(items), byItem);

  // One item as on the same day; the groups add up to the same stock.
  const auto top = std::max_element(byItem.begin(), byItem.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
  const ComposeRead one = read("stock.snapshot.stock", monthStart, monthEnd, named("item", top->first.c_str()));
  ASSERT_EQ(one->state, ComposeState::ready) << one->unavailableReason.value_or(QString()).toStdString();
  EXPECT_EQ(std::llround(one->figure.value_or(0) * 100), top->second);
  const ComposeRead groups = read("stock.money.groups.v1", monthStart, monthEnd);
  double groupSum = 0;
  for (const ComposeRow& g : groups->rows) groupSum += g->value.value_or(0);
  EXPECT_EQ(std::llround(groupSum * 100), stockTotal);

  // By godown: the godowns' batches, and one godown's items page by page.
  const ComposeRead godowns = read("stock.money.godowns.v1", monthStart, monthEnd);
  ASSERT_EQ(godowns->rows.size(), qsizetype(byGodown.size()));
  // The closings know their godowns by name and the answer keys its rows by guid, so the sums are
  // moved to guids before they are compared.
  std::map<std::string, std::string> godownGuid;
  for (const sb::Godown& g : b.godowns) godownGuid[g.name] = g.guid;
  std::map<std::string, sb::Paise> byGodownGuid;
  for (const auto& [name, paise] : byGodown) byGodownGuid[godownGuid.at(name)] = paise;
  expectSame(valuesOf(godowns), byGodownGuid);
  const auto biggest = std::max_element(byGodownGuid.begin(), byGodownGuid.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
  const ComposeRead inGodown = read("stock.godown_snapshot.items", monthStart, monthEnd, named("godown", biggest->first.c_str()));
  EXPECT_EQ(inGodown->state, ComposeState::ready);
  // The summary's figure and the sum of the listed items are checked separately against the books,
  // so a page lost on the way would show in the second even if the first were right.
  EXPECT_EQ(std::llround(inGodown->figure.value_or(0) * 100), biggest->second);
  double itemSum = 0;
  for (const ComposeRow& r : inGodown->rows) itemSum += r->value.value_or(0);
  EXPECT_EQ(std::llround(itemSum * 100), biggest->second);

  // The godown faults a server can show: a page that does not move on, a page of another data cut.
  if (inGodown->rows.size() > 50) {
    // Assigning a new value with one field named returns the other switches to their defaults, so
    // one fault is active at a time.
    routes.ingest->stockMargin = {.godownCutMoves = true};
    EXPECT_EQ(failure([&] { read("stock.godown_snapshot.items", monthStart, monthEnd, named("godown", biggest->first.c_str())); }),
              QStringLiteral("godown pages are not from one data cut"));
    routes.ingest->stockMargin = {.godownPageStuck = true};
    EXPECT_EQ(failure([&] { read("stock.godown_snapshot.items", monthStart, monthEnd, named("godown", biggest->first.c_str())); }),
              QStringLiteral("godown item repeated across pages"));
    // Clears the fault, or the reads that follow would meet it as well.
    routes.ingest->stockMargin = {};
  } else {
    ADD_FAILURE() << "the biggest godown holds one page of items only";
  }

  // Traded margin of a year: in total, by item, by customer, by month, ranked, and one item.
  const std::string to = home_books_cloud::ymd(start.addYears(1).addDays(-1));
  const BookMargins want = bookMargins(from, to);
  ASSERT_NE(want.total, 0);
  const ComposeRead total = read("stock.traded_margin_total", from, to);
  // The books decide which state is right: a single line without a cost rate makes the total
  // partial, though its figure must still match to the paisa.
  EXPECT_EQ(total->state, want.uncosted ? ComposeState::partial : ComposeState::ready);
  EXPECT_EQ(std::llround(total->figure.value_or(0) * 100), want.total);
  const ComposeRead marginItems = read("stock.traded_margin_items", from, to);
  EXPECT_EQ(std::llround(marginItems->figure.value_or(0) * 100), want.total);
  expectSame(valuesOf(marginItems), want.byItem);
  expectSame(valuesOf(read("stock.traded_margin_customers", from, to)), want.byCustomer);
  const ComposeRead months = read("stock.margin_monthly_trend", from, to);
  ASSERT_EQ(months->rows.size(), 12);
  EXPECT_EQ(std::llround(months->figure.value_or(0) * 100), want.total);
  for (const ComposeRow& m : months->rows) {
    const auto it = want.byMonth.find(m->key.toStdString());
    // A month with no costed sales has no entry in the books' map and is expected as 0, whether
    // the service sends 0 or no value.
    EXPECT_EQ(std::llround(m->value.value_or(0) * 100), it == want.byMonth.end() ? 0 : it->second) << m->key.toStdString();
  }
  const ComposeRead highest = read("stock.margin_highest_profit", from, to);
  ASSERT_FALSE(highest->rows.isEmpty());
  const auto best = std::max_element(want.byItem.begin(), want.byItem.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
  // The top of the ranking is compared with the best item worked out from the vouchers, and the
  // same item is then read alone and month by month, so three questions have to agree on one
  // figure.
  EXPECT_EQ(highest->rows[0]->key.toStdString(), best->first);
  const ComposeRead item = read("stock.traded_margin", from, to, named("item", best->first.c_str()));
  EXPECT_EQ(std::llround(item->figure.value_or(0) * 100), best->second);
  double itemMonths = 0;
  // The read is given a name because a loop written straight over read(...)->rows would, before
  // C++23, let the temporary read go before the first row was visited.
  const ComposeRead itemTrend = read("stock.traded_margin_trend", from, to, named("item", best->first.c_str()));
  for (const ComposeRow& m : itemTrend->rows) itemMonths += m->value.value_or(0);  // rows of a read that lives
  EXPECT_EQ(std::llround(itemMonths * 100), best->second);

  // A window before the books is refused as not covered; an echo naming an unsent item is refused.
  const ComposeRead before = read("stock.traded_margin_total", "20000101", "20000131");
  EXPECT_EQ(before->state, ComposeState::unavailable);
  routes.ingest->stockMargin = {.marginEchoesUnsentItem = true};
  EXPECT_EQ(failure([&] { read("stock.traded_margin_total", from, to); }), QStringLiteral("Margin selection does not match."));
  routes.ingest->stockMargin = {};

  // Another workspace reads none of it.
  session.accountId = QStringLiteral("ws-2");
  for (const char* id : {"stock.traded_margin_total", "stock.money.groups.v1"}) {
    try {
      read(id, from, to);
      ADD_FAILURE() << id << ": another workspace read the books";
    } catch (const ServiceCodeError& err) {
      // Only the service's coded error is caught, and it must be a 403. Any other exception leaves
      // the test body and fails it, so a read that broke for an unrelated reason does not pass as
      // a refusal.
      EXPECT_EQ(err.statusCode(), 403) << id;
    }
  }
}

}  // namespace compose_stock_test
