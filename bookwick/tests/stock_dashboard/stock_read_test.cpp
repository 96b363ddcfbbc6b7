// The stock dashboard, stock usage and low stock reads' checks: one mutated reply per sentence, in the order each read
// tests them, and the replies they accept that look close to a refusal.
#include "core/errors.h"
#include "core/call_route.h"
#include "kits/qb/stock_dashboard_api.h"
#include "kits/qb/stock_usage_api.h"
#include "kits/qb/low_stock_api.h"
#include "services/api/api_client.h"
#include "tests/stock_dashboard/stock_replies.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

namespace stock_read_test {

using Ask = StockDashboardApi::Ask;
using testing_support::run;

// The company that the asks name and the low stock builders write. It is a plain char pointer, so
// it can go straight into a Json literal and through fromLatin1 where a QString is needed. The
// cases use "co-2" for a foreign company, so this value has to stay different from that one.
const char* const kCompany = "co-1";

// Builds the ask for one fixed period, 1 April 2024 to 31 March 2025. The refusal cases hardcode
// the neighbouring days: 20240331 is one day before the start, 20250330 one day before the end and
// 20250401 one day after it. If the period moves, those literals must move too, or the cases stop
// being near misses.
Ask askOf(const char* sort, bool all = false, std::optional<QString> unit = std::nullopt) {
  Ask a;
  a.companyGuid = QString::fromLatin1(kCompany);
  a.fromDate = QStringLiteral("20240401");
  a.toDate = QStringLiteral("20250331");
  a.sort = QString::fromLatin1(sort);
  a.all = all;
  // An empty optional and a set one lead to different checks later: without a unit the reply may
  // choose one, with a unit it must echo it exactly.
  a.unit = std::move(unit);
  a.asOnDate = QStringLiteral("20250331");
  return a;
}

// A reply that passes every test for `ask`.
Json replyFor(const Ask& ask) {
  // Json holds std::string, not QString, hence the conversions. Taking the values from the ask
  // keeps the reply in step with whatever ask a case passes in.
  const std::string co = json::toStd(ask.companyGuid), asOn = json::toStd(ask.asOnDate);
  // The headline value 1500.50 is the sum of the two rows below, 1000.00 + 500.50. The basis
  // "inventory" obliges the reply to carry a stock list; only "typed" lets the list be absent.
  // nlohmann reads a braced list of pairs that each start with a text as an object, so empty maps
  // and real lists are spelled out with Json::object() and Json::array().
  Json headline{{"calculation_id", "stock.headline.v1"}, {"company_guid", co}, {"as_on_date", asOn}, {"basis", "inventory"},
                {"state", "ready"}, {"value_available", true}, {"tags", Json::object()}, {"information", "At cost."},
                {"exact_decimal", {{"value", "1500.50"}}}};
  // The first row has a share, 1000.00 of 1500.50 being about 66.6 percent, and the second has
  // none, so the untouched reply also shows that the share may be missing. The GUIDs differ
  // because a repeated one is refused.
  Json rows = Json::array({Json{{"item_guid", "it-1"}, {"name", "Bolt"}, {"unit", "Nos"}, {"exact_decimal", {{"value", "1000.00"}, {"quantity", "40"}}},
                                {"share_percent", 66.6}},
                           Json{{"item_guid", "it-2"}, {"name", "Nut"}, {"unit", "Nos"}, {"exact_decimal", {{"value", "500.50"}, {"quantity", "12.5"}}}}});
  // The item count is the whole number 2 and matches the rows, and total and known subtotal agree
  // because both rows have a value. The export mark follows ask.all, as a full list that lacks the
  // mark is refused.
  Json stock{{"company_guid", co}, {"as_on_date", asOn}, {"search", ""}, {"offset", 0}, {"total_item_count", 2}, {"rows", rows},
             {"exact_decimal", {{"total_value", "1500.50"}, {"known_value_subtotal", "1500.50"}}}, {"metadata", {{"outputs", Json::object()}}},
             {"value_state", "ready"}, {"export_mode", ask.all}};
  // Only a full list states how many items matched, and that number has to equal the rows sent.
  // With two rows here, a case that raises it to 3 gets the full list refusal.
  if (ask.all) stock["matched_item_count"] = 2;
  // Units are added only for quantity sorts. The builder asks the API's own isQuantitySort, so a
  // sort that changes group there changes the shape of this reply as well.
  if (StockDashboardApi::isQuantitySort(ask.sort)) {
    stock["available_units"] = Json::array({"Nos", "Kg"});
    // Asked for "Kg", the reply selects "Kg"; asked for no unit, it selects "Nos", the first of
    // the available units. Either choice has to be among the units listed above, or the reply is
    // refused.
    stock["selected_unit"] = ask.unit ? json::toStd(*ask.unit) : "Nos";
  }
  Json r{{"page_id", "stock.dashboard"}, {"company_guid", co}, {"from_date", json::toStd(ask.fromDate)}, {"to_date", json::toStd(ask.toDate)},
         {"tags", Json::object()}, {"sort", json::toStd(ask.sort)}, {"all", ask.all}, {"stock_headline", headline}, {"stock", stock}};
  // Selling sorts carry a second block with its own company, period and order, tested apart from
  // the outer fields. The order is "lowest" for low_selling and "highest" for the other selling
  // sort. One value is a fraction and the other a whole number, so both kinds of JSON number are
  // covered. The initial rows equal the two rows present, which is the upper limit: 3 would be
  // refused. The rows keep the same order for low_selling too, and that reply is expected to pass.
  if (StockDashboardApi::isSellingSort(ask.sort))
    r["sales"] = Json{{"question_id", "sales.items.top_by_value"}, {"basis_line", "Item-line sales before tax."},
                      {"rows", Json::array({Json{{"item_key", "it-1"}, {"name", "Bolt"}, {"value", 900.5}},
                                            Json{{"item_key", "it-2"}, {"name", "Nut"}, {"value", 120}}})},
                      {"tags", Json::object()},
                      {"selections", {{"company_guid", co}, {"from_date", json::toStd(ask.fromDate)}, {"to_date", json::toStd(ask.toDate)},
                                      {"order", ask.sort == u"low_selling" ? "lowest" : "highest"}}},
                      {"initial_rows", 2}};
  return r;
}

// The sentence a reply is refused with, or "accepted".
QString verdict(const Json& reply, const Ask& ask) {
  // Turns the outcome into text so that one comparison covers both refusals and acceptances. Only
  // FormatError counts as a refusal; an exception outside that type leaves this function and fails
  // the running test instead of being mistaken for a sentence.
  try {
    StockDashboardApi::validate(reply, ask);
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  // This text must stay equal to the `accepted` constant in the dashboard test, which is what
  // passing cases compare against.
  return QStringLiteral("accepted");
}

// Each refusal case starts from a passing reply and spoils one condition, so the sentence tells
// which check stopped it. The cases numbered 3 to 6 share the kScope sentence, and there the case
// name is what tells them apart.
TEST(StockReadCases, DashboardReplyChecksInOrder) {
  // One row of the table: the ask builds the reply, the mutation edits it in place, and the
  // sentence is the expected verdict. std::function lets lambdas with and without captures share
  // one vector.
  struct Case {
    const char* name;
    Ask ask;
    std::function<void(Json&)> mutate;
    QString sentence;
  };
  const QString accepted = QStringLiteral("accepted");
  // Asks shared by the rows below. The two quantity asks differ on purpose: qtyKg names a unit
  // that the reply must echo, while qty names none and so reaches the checks on the unit the reply
  // chose by itself.
  const Ask value = askOf("high_value"), full = askOf("high_value", true), qtyKg = askOf("high_qty", false, QStringLiteral("Kg")),
            qty = askOf("low_qty"), lowSelling = askOf("low_selling"), highSelling = askOf("high_selling");
  // Makes the one form in which a reply may lack its stock list. It takes three things together: a
  // typed basis, a null list and a sentence that says why. The cases for group 4 take away the
  // basis or the sentence and expect a refusal, and they also show that a selling sort does not
  // accept this form at all.
  const auto typedNoStock = [](Json& r) {
    r["stock_headline"]["basis"] = "typed";
    r["stock"] = nullptr;
    r["stock_unavailable"] = "These books keep no stock items.";
  };
  // Several near misses rest on JSON number kinds: an offset of 0.0 passes, while a total item
  // count of 2.0 is refused, so counts must be stored as whole numbers. A null total or item value
  // passes, but a missing key does not. Decimal texts allow leading zeros, as in "030", but no
  // plus sign, comma, exponent or bare trailing point. Units are compared with their spaces, so
  // "Kg " is not "Kg". The case that captures typedNoStock does so by reference, so that lambda
  // must be declared before the table.
  const std::vector<Case> cases{
      {"the replies as built", value, [](Json&) {}, accepted},
      {"full list", full, [](Json&) {}, accepted},
      {"quantity in Kg", qtyKg, [](Json&) {}, accepted},
      {"lowest selling", lowSelling, [](Json&) {}, accepted},
      // 1, 2
      {"no headline", value, [](Json& r) { r["stock_headline"] = "1500.50"; }, StockDashboardApi::kHeadlineMissing},
      {"headline of another day", value, [](Json& r) { r["stock_headline"]["as_on_date"] = "20250330"; },
       QStringLiteral("Stock headline scope or value is incomplete")},
      {"headline stated after the day", value, [](Json& r) { r["stock_headline"]["stated_at"] = "20250401"; },
       QStringLiteral("Stock statement date is invalid")},
      // 3
      {"another page", value, [](Json& r) { r["page_id"] = "stock.summary"; }, StockDashboardApi::kScope},
      {"another company", value, [](Json& r) { r["company_guid"] = "co-2"; }, StockDashboardApi::kScope},
      {"a bill a day early", value, [](Json& r) { r["from_date"] = "20240331"; }, StockDashboardApi::kScope},
      {"tags not an object", value, [](Json& r) { r["tags"] = Json::array(); }, StockDashboardApi::kScope},
      {"another sort", value, [](Json& r) { r["sort"] = "low_value"; }, StockDashboardApi::kScope},
      {"full list answered as the dashboard", full, [](Json& r) { r["all"] = false; }, StockDashboardApi::kScope},
      // 4
      {"typed stock, no list", value, typedNoStock, accepted},
      {"typed stock, no list, quantity", qty, typedNoStock, accepted},
      {"typed stock, no list, selling", highSelling, typedNoStock, StockDashboardApi::kScope},
      {"inventory without a list", value, [&](Json& r) { typedNoStock(r); r["stock_headline"]["basis"] = "inventory"; }, StockDashboardApi::kScope},
      {"no list and no sentence", value, [](Json& r) { r["stock_headline"]["basis"] = "typed"; r["stock"] = nullptr; }, StockDashboardApi::kScope},
      // 5
      {"another selected unit", qtyKg, [](Json& r) { r["stock"]["selected_unit"] = "Nos"; }, StockDashboardApi::kScope},
      {"\"Kg \" apart", qtyKg, [](Json& r) { r["stock"]["selected_unit"] = "Kg "; }, StockDashboardApi::kScope},
      // 6
      {"stock of another day", value, [](Json& r) { r["stock"]["as_on_date"] = "20250330"; }, StockDashboardApi::kScope},
      {"a search", value, [](Json& r) { r["stock"]["search"] = "bolt"; }, StockDashboardApi::kScope},
      {"offset 10", value, [](Json& r) { r["stock"]["offset"] = 10; }, StockDashboardApi::kScope},
      {"offset 0.0", value, [](Json& r) { r["stock"]["offset"] = 0.0; }, accepted},
      {"a count of 2.0", value, [](Json& r) { r["stock"]["total_item_count"] = 2.0; }, StockDashboardApi::kScope},
      {"rows not a list", value, [](Json& r) { r["stock"]["rows"] = Json::object(); }, StockDashboardApi::kScope},
      {"no metadata", value, [](Json& r) { r["stock"].erase("metadata"); }, StockDashboardApi::kScope},
      {"value state a number", value, [](Json& r) { r["stock"]["value_state"] = 1; }, StockDashboardApi::kScope},
      // 7
      {"an unknown total beside its subtotal", value, [](Json& r) { r["stock"]["exact_decimal"]["total_value"] = nullptr; }, accepted},
      {"1,200 as the total", value, [](Json& r) { r["stock"]["exact_decimal"]["total_value"] = "1,200.00"; }, StockDashboardApi::kValue},
      {"an exponent", value, [](Json& r) { r["stock"]["exact_decimal"]["total_value"] = "1.5e3"; }, StockDashboardApi::kValue},
      {"a number as the total", value, [](Json& r) { r["stock"]["exact_decimal"]["total_value"] = 1500.5; }, StockDashboardApi::kValue},
      {"12. as the subtotal", value, [](Json& r) { r["stock"]["exact_decimal"]["known_value_subtotal"] = "12."; }, StockDashboardApi::kValue},
      {"no subtotal key", value, [](Json& r) { r["stock"]["exact_decimal"].erase("known_value_subtotal"); }, StockDashboardApi::kValue},
      // 8
      {"an item without a value", value, [](Json& r) { r["stock"]["rows"][1]["exact_decimal"]["value"] = nullptr; }, accepted},
      {"a repeated item", value, [](Json& r) { r["stock"]["rows"][1]["item_guid"] = "it-1"; }, StockDashboardApi::kItem},
      {"an item without GUID", value, [](Json& r) { r["stock"]["rows"][1]["item_guid"] = ""; }, StockDashboardApi::kItem},
      {"a unit as a number", value, [](Json& r) { r["stock"]["rows"][0]["unit"] = 1; }, StockDashboardApi::kItem},
      {"no value key", value, [](Json& r) { r["stock"]["rows"][0]["exact_decimal"].erase("value"); }, StockDashboardApi::kItem},
      {"030 is a value", value, [](Json& r) { r["stock"]["rows"][0]["exact_decimal"]["value"] = "030"; }, accepted},
      {"+5 is none", value, [](Json& r) { r["stock"]["rows"][0]["exact_decimal"]["value"] = "+5"; }, StockDashboardApi::kItem},
      // 9
      {"a full list one row short", full, [](Json& r) { r["stock"]["matched_item_count"] = 3; }, StockDashboardApi::kFullList},
      {"a full list not marked", full, [](Json& r) { r["stock"]["export_mode"] = false; }, StockDashboardApi::kFullList},
      // 10
      {"no unit asked, the first chosen", qty, [](Json&) {}, accepted},
      {"no units", qty, [](Json& r) { r["stock"].erase("available_units"); }, StockDashboardApi::kUnits},
      {"a unit outside the units", qty, [](Json& r) { r["stock"]["selected_unit"] = "Ltr"; }, StockDashboardApi::kUnits},
      {"no unit selected", qty, [](Json& r) { r["stock"]["selected_unit"] = nullptr; }, accepted},
      // 12
      {"no sales", highSelling, [](Json& r) { r.erase("sales"); }, StockDashboardApi::kSalesScope},
      {"another question", highSelling, [](Json& r) { r["sales"]["question_id"] = "sales.items.top_by_quantity"; }, StockDashboardApi::kSalesScope},
      {"lowest answered highest", lowSelling, [](Json& r) { r["sales"]["selections"]["order"] = "highest"; }, StockDashboardApi::kSalesScope},
      {"sales of another period", highSelling, [](Json& r) { r["sales"]["selections"]["to_date"] = "20250330"; }, StockDashboardApi::kSalesScope},
      {"more initial rows than rows", highSelling, [](Json& r) { r["sales"]["initial_rows"] = 3; }, StockDashboardApi::kSalesScope},
      {"initial rows -1", highSelling, [](Json& r) { r["sales"]["initial_rows"] = -1; }, StockDashboardApi::kSalesScope},
      {"initial rows 2.0", highSelling, [](Json& r) { r["sales"]["initial_rows"] = 2.0; }, StockDashboardApi::kSalesScope},
      {"no sales rows, none shown", highSelling, [](Json& r) { r["sales"]["rows"] = Json::array(); r["sales"]["initial_rows"] = 0; }, accepted},
      // 13
      {"a sales value as text", highSelling, [](Json& r) { r["sales"]["rows"][0]["value"] = "900.50"; }, StockDashboardApi::kSalesRow},
      {"a sales value not finite", highSelling,
       [](Json& r) { r["sales"]["rows"][0]["value"] = std::numeric_limits<double>::infinity(); }, StockDashboardApi::kSalesRow},
      {"a repeated sales item", highSelling, [](Json& r) { r["sales"]["rows"][1]["item_key"] = "it-1"; }, StockDashboardApi::kSalesRow},
      // A value sort reads no sales block, whatever it holds.
      {"a value sort with a broken sales block", value, [](Json& r) { r["sales"] = 1; }, accepted},
  };
  for (const Case& c : cases) {
    // The expectations do not stop the loop, so a failure needs the case name beside it to be
    // traced back to its row.
    SCOPED_TRACE(c.name);
    // A fresh reply for each case keeps one mutation from reaching the next.
    Json reply = replyFor(c.ask);
    c.mutate(reply);
    // The copy is taken after the mutation, because it has to match what validate is given. Taken
    // earlier, it would differ by the mutation itself and each changed case would fail. The
    // infinite sales value does not disturb the comparison, since infinity equals itself.
    const Json before = reply;
    EXPECT_EQ(verdict(reply, c.ask), c.sentence);
    EXPECT_EQ(reply, before) << "the reply is never changed";
  }
}

// Checks the request's keys first, then drives read() through a fake call for its three outcomes:
// a good reply, a reply that does not fit the ask, and a call that fails.
TEST(StockReadCases, DashboardRequestAndCall) {
  // The parameters in order, `unit` only when one is given.
  const Json plain = StockDashboardApi::request(askOf("high_value"));
  // The expected order is not alphabetical ("all" comes after "sort"), so this check depends on
  // Json keeping keys in the order they were inserted. A Json type that sorts its keys would fail
  // here even with the right parameters.
  std::vector<std::string> keys;
  for (auto it = plain.begin(); it != plain.end(); ++it) keys.push_back(it.key());
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas into
  // further macro arguments.
  EXPECT_EQ(keys, (std::vector<std::string>{"companyGuid", "fromDate", "toDate", "sort", "all", "asOnDate"}));
  EXPECT_EQ(StockDashboardApi::request(askOf("high_qty", false, QStringLiteral("Kg")))["unit"], "Kg");

  // Through a call function: the reply as received, a refusal raised, the call's own failure passed on.
  QString calledName;
  Json sent;
  // The fake call captures this by reference, so changing it between reads changes what the next
  // read receives.
  Json answer = replyFor(askOf("high_qty", false, QStringLiteral("Kg")));
  // The lambda is a coroutine that takes its arguments by value, so they live in its own frame.
  // Its captures are references to the locals above, which therefore have to outlive the calls
  // made through the api object.
  const StockDashboardApi api(makeCallRoute([&](QString name, Json params) -> QCoro::Task<Json> {
    calledName = name;
    sent = params;
    // The sort selects the failure path, so one route serves both outcomes. An exception thrown in
    // the coroutine is kept in its task and raised again where the task is awaited, which is how
    // it can reach the caller of read().
    if (params["sort"] == "low_value") throw ApiException(400, QStringLiteral("STOCK_DATE_OUTSIDE_BOOKS"), QStringLiteral("Before the books."));
    // Sends out a copy, so the local reply is still there for the comparison and for the later
    // edit.
    co_return Json(answer);
  }));
  EXPECT_EQ(run(api.read(askOf("high_qty", false, QStringLiteral("Kg")))), answer);
  EXPECT_EQ(calledName, QStringLiteral("getFinalStockDashboard"));
  EXPECT_EQ(sent["unit"], "Kg");
  // Now the reply selects "Nos" while the ask still says "Kg". The next read must raise
  // FormatError, which shows that read() tests the reply itself and does not leave that to its
  // caller.
  answer["stock"]["selected_unit"] = "Nos";
  EXPECT_THROW(run(api.read(askOf("high_qty", false, QStringLiteral("Kg")))), FormatError);
  try {
    run(api.read(askOf("low_value")));
    // Without this line, a read that returned normally would skip the catch block and the test
    // would pass with nothing checked.
    ADD_FAILURE() << "accepted";
  } catch (const ApiException& e) {
    // Checking the code as well as the type shows that read() hands the failure on with its
    // content, not wrapped as a format refusal.
    EXPECT_EQ(e.code(), QStringLiteral("STOCK_DATE_OUTSIDE_BOOKS"));
  }
}

using UsageAsk = StockUsageApi::Ask;

// The default is an ask for "Kg"; an ask without a unit has to pass std::nullopt explicitly. The
// period, 1 January to 31 March 2025, is 31 + 28 + 31 = 90 days, the window that the usage figures
// below are built on.
UsageAsk usageAsk(std::optional<QString> unit = QStringLiteral("Kg"), const char* mode = "fast") {
  // The members are filled by position, and the first four are all texts. Swapping two of them in
  // the struct would still compile and would silently mix up days, company or mode here.
  return UsageAsk{QString::fromLatin1(kCompany), QStringLiteral("20250101"), QStringLiteral("20250331"), QString::fromLatin1(mode), std::move(unit)};
}

// A usage reply that passes every test for `ask`.
Json usageFor(const UsageAsk& ask) {
  const std::string co = json::toStd(ask.companyGuid);
  // Starts as an empty list, not null, since an ask without a unit still gets a list, one with no
  // rows in it.
  Json rows = Json::array();
  if (ask.unit) {
    const std::string unit = json::toStd(*ask.unit);
    // The figures agree with each other: 216 used over 90 days is 2.4 a day, or 12/5, and 30 on
    // hand divided by 2.4 gives 12.5 days of cover. With no reversals, the signed quantity is also
    // 216. The cases change one figure without adjusting the rest, and 7/3 beside 2.4 is still
    // accepted, so the rate and its fraction are not expected to be compared.
    rows.push_back(Json{{"company_guid", co}, {"guid", "it-1"}, {"name", "Rice"}, {"rank", 1}, {"base_unit", unit}, {"state", "observed"},
                        {"cover_label", "12 days"}, {"cover_days", 12.5}, {"on_hand", "30"}, {"active_days", 40}, {"window_days", 90},
                        {"active_months", 3},
                        {"exact_decimal", {{"positive_usage_quantity", "216"}, {"reversal_quantity", "0"}, {"signed_usage_quantity", "216"}}},
                        {"positive_usage_per_day", {{"value", 2.4}, {"exact_fraction", {{"numerator", "12"}, {"denominator", "5"}}}}},
                        {"largest_day_fraction", {{"exact_fraction", {{"numerator", "1"}, {"denominator", "9"}}}}}});
    // An unavailable row needs only its identity, state and label, with a reason here in place of
    // figures. Changing its state to "observed" makes the missing figures a refusal.
    rows.push_back(Json{{"company_guid", co}, {"guid", "it-2"}, {"name", "Dal"}, {"rank", 2}, {"base_unit", unit}, {"state", "unavailable"},
                        {"cover_label", "Cover unknown"}, {"reason", "A line has no quantity."}});
  }
  // The usage ask has no stock day of its own, so the reply's must equal the last day of the
  // period. Without a unit, the unit is null, a selection is required and zero rows are shown;
  // with one, two rows are shown. "Kg" and "Kg " are listed as separate units, which lets an ask
  // for "Kg " pass, while "Ltr" is not listed and is refused.
  return Json{{"page_id", "stock.usage_ranking"}, {"company_guid", co}, {"from_date", json::toStd(ask.fromDate)},
              {"to_date", json::toStd(ask.toDate)}, {"as_on_date", json::toStd(ask.toDate)},
              {"unit", ask.unit ? Json(json::toStd(*ask.unit)) : Json()}, {"mode", json::toStd(ask.mode)}, {"tags", Json::object()},
              {"selection_required", !ask.unit}, {"ranking_label", "Highest recorded usage per day"}, {"information", "Usage per day."},
              {"missing_unit_count", 1},
              {"units", Json::array({Json{{"unit", "Kg"}, {"item_count", 2}}, Json{{"unit", "Kg "}, {"item_count", 1}},
                                     Json{{"unit", "Nos"}, {"item_count", 4}}})},
              {"counts", {{"moving", 1}, {"none", 3}, {"unavailable", 1}, {"shown", std::int64_t(rows.size())}}},
              {"rows", rows}};
}

TEST(StockReadCases, UsageReplyChecksInOrder) {
  struct Case {
    const char* name;
    UsageAsk ask;
    std::function<void(Json&)> mutate;
    QString sentence;
  };
  const QString accepted = QStringLiteral("accepted");
  const UsageAsk kg = usageAsk(), none = usageAsk(std::nullopt);
  // The explicit Json& return type matters: without it the lambda would return a copy, and the
  // mutations would leave the reply itself unchanged.
  const auto observed = [](Json& r) -> Json& { return r["rows"][0]; };
  // One case breaks a count and a unit at once and expects the counts sentence, which fixes the
  // order of those two checks. The case that adds rows without a unit also sets shown to 2, so a
  // shown count that disagrees with the rows cannot be the cause of the refusal. Quantities may be
  // negative, as "-0.5" is, but need digits on both sides of a point. A denominator is stricter
  // than a dashboard value: "030" and "0" are both refused.
  const std::vector<Case> cases{
      {"the reply as built", kg, [](Json&) {}, accepted},
      {"no unit: no rows, selection required", none, [](Json&) {}, accepted},
      {"no unit, the key absent", none, [](Json& r) { r.erase("unit"); }, accepted},
      // 1
      {"another page", kg, [](Json& r) { r["page_id"] = "stock.low"; }, StockUsageApi::kSelection},
      {"stock of another day", kg, [](Json& r) { r["as_on_date"] = "20250330"; }, StockUsageApi::kSelection},
      {"another unit echoed", kg, [](Json& r) { r["unit"] = "Nos"; }, StockUsageApi::kSelection},
      {"a unit echoed when none was asked", none, [](Json& r) { r["unit"] = "Kg"; }, StockUsageApi::kSelection},
      {"another mode", kg, [](Json& r) { r["mode"] = "slow"; }, StockUsageApi::kSelection},
      {"selection required with a unit", kg, [](Json& r) { r["selection_required"] = true; }, StockUsageApi::kSelection},
      {"missing units as 1.0", kg, [](Json& r) { r["missing_unit_count"] = 1.0; }, StockUsageApi::kSelection},
      // 2
      {"a count of 3.0", kg, [](Json& r) { r["counts"]["none"] = 3.0; }, StockUsageApi::kCounts},
      {"a count of -1", kg, [](Json& r) { r["counts"]["moving"] = -1; }, StockUsageApi::kCounts},
      {"a count of 3.0 before a broken unit", kg, [](Json& r) { r["counts"]["unavailable"] = 3.0; r["units"][0]["unit"] = " "; }, StockUsageApi::kCounts},
      // 3
      {"a unit of spaces", kg, [](Json& r) { r["units"][2]["unit"] = "  "; }, StockUsageApi::kUnits},
      {"a unit twice", kg, [](Json& r) { r["units"][2]["unit"] = "Kg"; }, StockUsageApi::kUnits},
      {"an item count of 2.0", kg, [](Json& r) { r["units"][0]["item_count"] = 2.0; }, StockUsageApi::kUnits},
      // 4
      {"rows without a unit", none, [](Json& r) { r["rows"] = usageFor(usageAsk())["rows"]; r["counts"]["shown"] = 2; }, StockUsageApi::kPopulation},
      {"shown not the rows", kg, [](Json& r) { r["counts"]["shown"] = 3; }, StockUsageApi::kPopulation},
      {"a unit not listed", usageAsk(QStringLiteral("Ltr")), [](Json&) {}, StockUsageApi::kPopulation},
      {"\"Kg \" apart", usageAsk(QStringLiteral("Kg ")), [](Json&) {}, accepted},
      // 5
      {"a row of another company", kg, [&](Json& r) { observed(r)["company_guid"] = "co-2"; }, StockUsageApi::kRowScope},
      {"a row of another unit", kg, [&](Json& r) { observed(r)["base_unit"] = "Nos"; }, StockUsageApi::kRowScope},
      {"two rows alike", kg, [](Json& r) { r["rows"][1]["guid"] = "it-1"; }, StockUsageApi::kRowScope},
      {"an empty GUID", kg, [&](Json& r) { observed(r)["guid"] = ""; }, StockUsageApi::kRowScope},
      {"a rank of 1.0", kg, [&](Json& r) { observed(r)["rank"] = 1.0; }, StockUsageApi::kRowScope},
      {"another state", kg, [&](Json& r) { observed(r)["state"] = "estimated"; }, StockUsageApi::kRowScope},
      {"no cover label", kg, [&](Json& r) { observed(r).erase("cover_label"); }, StockUsageApi::kRowScope},
      {"observed without its figures", kg, [](Json& r) { r["rows"][1]["state"] = "observed"; }, StockUsageApi::kObservations},
      {"active days 40.0", kg, [&](Json& r) { observed(r)["active_days"] = 40.0; }, StockUsageApi::kObservations},
      {"0.000 and -0.5 pass", kg,
       [&](Json& r) { observed(r)["exact_decimal"]["reversal_quantity"] = "0.000"; observed(r)["exact_decimal"]["signed_usage_quantity"] = "-0.5"; },
       accepted},
      {"1e3", kg, [&](Json& r) { observed(r)["exact_decimal"]["positive_usage_quantity"] = "1e3"; }, StockUsageApi::kQuantity},
      {"12.", kg, [&](Json& r) { observed(r)["exact_decimal"]["reversal_quantity"] = "12."; }, StockUsageApi::kQuantity},
      {".5", kg, [&](Json& r) { observed(r)["exact_decimal"]["signed_usage_quantity"] = ".5"; }, StockUsageApi::kQuantity},
      {"+3", kg, [&](Json& r) { observed(r)["exact_decimal"]["positive_usage_quantity"] = "+3"; }, StockUsageApi::kQuantity},
      {"a number as the quantity", kg, [&](Json& r) { observed(r)["exact_decimal"]["positive_usage_quantity"] = 216; }, StockUsageApi::kQuantity},
      {"0 / 30 passes", kg,
       [&](Json& r) { observed(r)["positive_usage_per_day"]["exact_fraction"] = Json{{"numerator", "0"}, {"denominator", "30"}}; }, accepted},
      {"a denominator 0", kg, [&](Json& r) { observed(r)["positive_usage_per_day"]["exact_fraction"]["denominator"] = "0"; }, StockUsageApi::kRate},
      {"a denominator 030", kg, [&](Json& r) { observed(r)["positive_usage_per_day"]["exact_fraction"]["denominator"] = "030"; }, StockUsageApi::kRate},
      {"a value as text", kg, [&](Json& r) { observed(r)["positive_usage_per_day"]["value"] = "2.4"; }, StockUsageApi::kRate},
      {"a value null", kg, [&](Json& r) { observed(r)["positive_usage_per_day"]["value"] = nullptr; }, accepted},
      {"7 / 3", kg, [&](Json& r) { observed(r)["positive_usage_per_day"]["exact_fraction"] = Json{{"numerator", "7"}, {"denominator", "3"}}; }, accepted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json reply = usageFor(c.ask);
    c.mutate(reply);
    // Stands unless validate throws, so a reply that passes is compared as "accepted".
    QString got = accepted;
    try {
      StockUsageApi::validate(reply, c.ask);
    } catch (const FormatError& e) {
      got = e.userMessage();
    }
    EXPECT_EQ(got, c.sentence);
  }
  // No `unit` key when none is given.
  EXPECT_FALSE(StockUsageApi::request(none).contains("unit"));
  // The unit belongs in the request exactly when the ask has one; the reply check then holds the
  // server to the same text.
  EXPECT_EQ(StockUsageApi::request(kg)["unit"], "Kg");
}

// Low stock: the list and one item's movement, each passing as built.
Json stockItem(const char* guid) {
  // Used both as a row of the list and as the cover in the movement reply, so both go through the
  // same item checks. The figures fit: 30 on hand at 2.500 a day lasts 12 days. Two quantities are
  // texts and the cover is a number.
  return Json{{"guid", guid}, {"company_guid", kCompany}, {"name", "Rice"}, {"base_unit", "kg"}, {"cover_label", "12 days"},
              {"on_hand", "30"}, {"usage_per_day", "2.500"}, {"cover_days", 12}};
}
Json lowList() {
  // The counts add up, 2 + 1 + 0 + 5 = 8, and the two rows match the low count. The empty list
  // case leaves the counts as they are and still passes, so rows and counts are not expected to
  // agree. The tab and sort here have to equal the arguments given to validateList.
  return Json{{"page_id", "stock.low_stock"}, {"company_guid", kCompany}, {"from_date", "20250101"}, {"to_date", "20250331"},
              {"tags", Json::object()}, {"tab", "low"}, {"sort", "ascending"}, {"as_on_date", "20250331"},
              {"counts", {{"low", 2}, {"nil", 1}, {"negative", 0}, {"other", 5}, {"total", 8}}}, {"information", "Cover."},
              {"rows", Json::array({stockItem("it-1"), stockItem("it-2")})}};
}
Json evidence(const char* day) {
  // Company and item repeat those of the movement, so the day is the one part that a caller
  // varies. It has to fall inside the month that holds the row: 20250305 fits March, 20250228 does
  // not.
  return Json{{"company_guid", kCompany}, {"item_guid", "it-1"}, {"voucher_guid", "v-1"}, {"line_id", 7}, {"date", day}};
}
Json lowMovement() {
  // The quantities balance: 10 + 5 - 3 = 12. While quantities_available is true, all four must be
  // present as decimals; when it is false one may be null, but its key still has to be there.
  Json month{{"month", "202503"}, {"from_date", "20250301"}, {"to_date", "20250331"}, {"partial", false}, {"quantities_available", true},
             {"exact_decimal", {{"opening_quantity", "10"}, {"inward_quantity", "5"}, {"outward_quantity", "3"}, {"closing_quantity", "12"}}},
             {"inward_rows", Json::array({evidence("20250305")})}, {"outward_rows", Json::array()},
             {"closing_rows", Json::array({evidence("20250305")})}};
  // Belongs to the top customer through the shared key "c-1", and its value equals that customer's
  // total. It is dated on the last day of the window, so the untouched reply also shows that the
  // end day counts as inside.
  Json bill{{"company_guid", kCompany}, {"customer_key", "c-1"}, {"voucher_guid", "v-9"}, {"date", "20250331"}, {"value_exact", "1200.50"}};
  // Company, item and window appear again inside the movement block, and the cover must name the
  // same item. The orders show two accepted forms: sales with lists and a coverage note, and
  // purchase with nothing but a reason. The single month covers only March of the three-month
  // window, and that is enough for the reply to pass.
  return Json{{"page_id", "stock.low_stock.movement"}, {"company_guid", kCompany}, {"from_date", "20250101"}, {"to_date", "20250331"},
              {"item_guid", "it-1"}, {"tags", Json::object()},
              {"movement", {{"company_guid", kCompany}, {"item_guid", "it-1"}, {"from_date", "20250101"}, {"to_date", "20250331"},
                            {"unit", "kg"}, {"months", Json::array({month})}, {"state", "available"}}},
              {"cover", stockItem("it-1")},
              {"customer", {{"top", {{"customer_key", "c-1"}, {"customer", "Asha Stores"}, {"value", "1200.50"}}}, {"bills", Json::array({bill})}}},
              {"orders", {{"sales", {{"rows", Json::array()}, {"unavailable_rows", Json::array()}, {"coverage_note", "No sales orders."}}},
                          {"purchase", {{"reason", "Purchase orders are not listed."}}}}}};
}

// Covers two reply kinds in one table, because list rows and the movement's cover share their item
// check. The movement flag of a case picks both the builder and the validator.
TEST(StockReadCases, LowStockReplyChecksInOrder) {
  struct Case {
    const char* name;
    bool movement;
    std::function<void(Json&)> mutate;
    QString sentence;
  };
  const QString accepted = QStringLiteral("accepted");
  // Returns a reference for the same reason as `observed` in the usage test: a copy would swallow
  // the mutation.
  const auto month = [](Json& r) -> Json& { return r["movement"]["months"][0]; };
  // The expected sentence shows how far a reply got. A cover naming another item stops at the
  // movement check, while a cover without its label passes that and stops at the identity check.
  // On hand may be a text or a number, 12.50 or 12.5, and usage may be null, but a bill's value
  // must be text. Bills need a top customer; having neither is accepted.
  const std::vector<Case> cases{
      {"the list as built", false, [](Json&) {}, accepted},
      {"an empty list", false, [](Json& r) { r["rows"] = Json::array(); }, accepted},
      {"another page", false, [](Json& r) { r["page_id"] = "stock.low_stock.movement"; }, LowStockApi::kScope},
      {"a bill a day early", false, [](Json& r) { r["from_date"] = "20241231"; }, LowStockApi::kScope},
      {"descending for ascending", false, [](Json& r) { r["sort"] = "descending"; }, LowStockApi::kView},
      {"another day", false, [](Json& r) { r["as_on_date"] = "20250330"; }, LowStockApi::kView},
      {"no information", false, [](Json& r) { r["information"] = nullptr; }, LowStockApi::kView},
      {"no total", false, [](Json& r) { r["counts"].erase("total"); }, LowStockApi::kCounts},
      {"a count of 2.0", false, [](Json& r) { r["counts"]["low"] = 2.0; }, LowStockApi::kCounts},
      {"a count of -1", false, [](Json& r) { r["counts"]["nil"] = -1; }, LowStockApi::kCounts},
      {"a row not a map", false, [](Json& r) { r["rows"][1] = "it-2"; }, LowStockApi::kRow},
      {"an empty GUID", false, [](Json& r) { r["rows"][1]["guid"] = ""; }, LowStockApi::kIdentity},
      {"12.50, 12.5 and none on hand", false,
       [](Json& r) { r["rows"][0]["on_hand"] = "12.50"; r["rows"][1]["on_hand"] = 12.5; r["rows"][1]["usage_per_day"] = nullptr; }, accepted},
      {"12. on hand", false, [](Json& r) { r["rows"][0]["on_hand"] = "12."; }, LowStockApi::kIdentity},
      {"1,200 on hand", false, [](Json& r) { r["rows"][0]["on_hand"] = "1,200"; }, LowStockApi::kIdentity},
      {"a row twice", false, [](Json& r) { r["rows"][1]["guid"] = "it-1"; }, LowStockApi::kDuplicate},
      // The movement.
      {"the movement as built", true, [](Json&) {}, accepted},
      {"another item", true, [](Json& r) { r["item_guid"] = "it-2"; }, LowStockApi::kScope},
      {"no unit", true, [](Json& r) { r["movement"].erase("unit"); }, LowStockApi::kMovement},
      {"a cover of another item", true, [](Json& r) { r["cover"]["guid"] = "it-2"; }, LowStockApi::kMovement},
      {"no purchase map", true, [](Json& r) { r["orders"].erase("purchase"); }, LowStockApi::kMovement},
      {"a cover without its label", true, [](Json& r) { r["cover"].erase("cover_label"); }, LowStockApi::kIdentity},
      {"a top customer's value 1e3", true, [](Json& r) { r["customer"]["top"]["value"] = "1e3"; }, LowStockApi::kCustomer},
      {"no top customer and no bills", true, [](Json& r) { r["customer"]["top"] = nullptr; r["customer"]["bills"] = Json::array(); }, accepted},
      {"bills without a top", true, [](Json& r) { r["customer"]["top"] = nullptr; }, LowStockApi::kBill},
      {"a bill a day early", true, [](Json& r) { r["customer"]["bills"][0]["date"] = "20241231"; }, LowStockApi::kBill},
      {"a bill's value as a number", true, [](Json& r) { r["customer"]["bills"][0]["value_exact"] = 1200.5; }, LowStockApi::kBill},
      {"no coverage note", true, [](Json& r) { r["orders"]["sales"].erase("coverage_note"); }, LowStockApi::kOrders},
      {"only a purchase reason", true, [](Json& r) { r["orders"]["purchase"] = Json{{"reason", "None."}}; }, accepted},
      {"an order of another item", true,
       [](Json& r) {
         // Orders name their item under stock_item_guid, not item_guid. The company is right and a
         // voucher is given, so the foreign item is the mismatch under test. Adding it to the
         // unavailable rows shows that those are checked as well.
         r["orders"]["sales"]["unavailable_rows"].push_back(Json{{"company_guid", kCompany}, {"stock_item_guid", "it-2"}, {"voucher_guid", "o-1"}});
       },
       LowStockApi::kOrderScope},
      {"a month without its days", true, [&](Json& r) { month(r).erase("to_date"); }, LowStockApi::kMonth},
      {"a month before the window", true, [&](Json& r) { month(r)["from_date"] = "20241231"; }, LowStockApi::kMonthScope},
      {"a quantity none, not available", true,
       [&](Json& r) { month(r)["quantities_available"] = false; month(r)["exact_decimal"]["inward_quantity"] = nullptr; }, accepted},
      {"a quantity none, available", true, [&](Json& r) { month(r)["exact_decimal"]["inward_quantity"] = nullptr; }, LowStockApi::kQuantity},
      {"a quantity key missing", true,
       [&](Json& r) { month(r)["quantities_available"] = false; month(r)["exact_decimal"].erase("closing_quantity"); }, LowStockApi::kQuantity},
      {"no closing rows", true, [&](Json& r) { month(r).erase("closing_rows"); }, LowStockApi::kEvidence},
      {"evidence outside its month", true, [&](Json& r) { month(r)["inward_rows"][0]["date"] = "20250228"; }, LowStockApi::kEvidenceScope},
      {"evidence without a line", true, [&](Json& r) { month(r)["closing_rows"][0]["line_id"] = nullptr; }, LowStockApi::kEvidenceScope},
  };
  // The same window is written as literals in lowList and lowMovement. All of them have to change
  // together, or the untouched replies would be refused as out of scope.
  const QString co = QString::fromLatin1(kCompany), from = QStringLiteral("20250101"), to = QStringLiteral("20250331");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json reply = c.movement ? lowMovement() : lowList();
    c.mutate(reply);
    QString got = accepted;
    try {
      // The two validators order their arguments differently: here the item comes between the
      // first and last day. All of them are QStrings, so a swapped pair would compile and show up
      // only as unexpected refusals.
      if (c.movement) LowStockApi::validateMovement(reply, co, from, QStringLiteral("it-1"), to);
      else LowStockApi::validateList(reply, co, from, to, QStringLiteral("low"), QStringLiteral("ascending"));
    } catch (const FormatError& e) {
      got = e.userMessage();
    }
    EXPECT_EQ(got, c.sentence);
  }
  // The decimal kind: texts 12 and -3.50 and the number 7.25 pass; +1, 1., .5, 1e3 and 1,000 and an infinite number do not.
  for (const Json& v : {Json("12"), Json("-3.50"), Json(7.25), Json()}) EXPECT_TRUE(LowStockApi::isNumber(v)) << v.dump();
  // JSON text has no way to write infinity, so that value has to be made in memory, and dump()
  // would print it as null in a failure message. A real null, by contrast, is expected to pass in
  // the loop above, as it stands for a quantity that is not known.
  for (const Json& v : {Json("+1"), Json("1."), Json(".5"), Json("1e3"), Json("1,000"), Json(std::numeric_limits<double>::infinity())})
    EXPECT_FALSE(LowStockApi::isNumber(v)) << v.dump();
}

}  // namespace stock_read_test
