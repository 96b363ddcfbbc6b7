// The stock dashboard read's checks: one mutated reply per sentence, in the order the read tests them, and
// the replies it accepts that look close to a refusal.
#include "core/errors.h"
#include "core/call_route.h"
#include "kits/qb/stock_dashboard_api.h"
#include "services/api/api_client.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

namespace stock_read_test {

using Ask = StockDashboardApi::Ask;
using testing_support::run;

const char* const kCompany = "co-1";

Ask askOf(const char* sort, bool all = false, std::optional<QString> unit = std::nullopt) {
  Ask a;
  a.companyGuid = QString::fromLatin1(kCompany);
  a.fromDate = QStringLiteral("20240401");
  a.toDate = QStringLiteral("20250331");
  a.sort = QString::fromLatin1(sort);
  a.all = all;
  a.unit = std::move(unit);
  a.asOnDate = QStringLiteral("20250331");
  return a;
}

// A reply that passes every test for `ask`.
Json replyFor(const Ask& ask) {
  const std::string co = json::toStd(ask.companyGuid), asOn = json::toStd(ask.asOnDate);
  Json headline{{"calculation_id", "stock.headline.v1"}, {"company_guid", co}, {"as_on_date", asOn}, {"basis", "inventory"},
                {"state", "ready"}, {"value_available", true}, {"tags", Json::object()}, {"information", "At cost."},
                {"exact_decimal", {{"value", "1500.50"}}}};
  Json rows = Json::array({Json{{"item_guid", "it-1"}, {"name", "Bolt"}, {"unit", "Nos"}, {"exact_decimal", {{"value", "1000.00"}, {"quantity", "40"}}},
                                {"share_percent", 66.6}},
                           Json{{"item_guid", "it-2"}, {"name", "Nut"}, {"unit", "Nos"}, {"exact_decimal", {{"value", "500.50"}, {"quantity", "12.5"}}}}});
  Json stock{{"company_guid", co}, {"as_on_date", asOn}, {"search", ""}, {"offset", 0}, {"total_item_count", 2}, {"rows", rows},
             {"exact_decimal", {{"total_value", "1500.50"}, {"known_value_subtotal", "1500.50"}}}, {"metadata", {{"outputs", Json::object()}}},
             {"value_state", "ready"}, {"export_mode", ask.all}};
  if (ask.all) stock["matched_item_count"] = 2;
  if (StockDashboardApi::isQuantitySort(ask.sort)) {
    stock["available_units"] = Json::array({"Nos", "Kg"});
    stock["selected_unit"] = ask.unit ? json::toStd(*ask.unit) : "Nos";
  }
  Json r{{"page_id", "stock.dashboard"}, {"company_guid", co}, {"from_date", json::toStd(ask.fromDate)}, {"to_date", json::toStd(ask.toDate)},
         {"tags", Json::object()}, {"sort", json::toStd(ask.sort)}, {"all", ask.all}, {"stock_headline", headline}, {"stock", stock}};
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
  try {
    StockDashboardApi::validate(reply, ask);
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return QStringLiteral("accepted");
}

TEST(StockReadCases, DashboardReplyChecksInOrder) {
  struct Case {
    const char* name;
    Ask ask;
    std::function<void(Json&)> mutate;
    QString sentence;
  };
  const QString accepted = QStringLiteral("accepted");
  const Ask value = askOf("high_value"), full = askOf("high_value", true), qtyKg = askOf("high_qty", false, QStringLiteral("Kg")),
            qty = askOf("low_qty"), lowSelling = askOf("low_selling"), highSelling = askOf("high_selling");
  const auto typedNoStock = [](Json& r) {
    r["stock_headline"]["basis"] = "typed";
    r["stock"] = nullptr;
    r["stock_unavailable"] = "These books keep no stock items.";
  };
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
    SCOPED_TRACE(c.name);
    Json reply = replyFor(c.ask);
    c.mutate(reply);
    const Json before = reply;
    EXPECT_EQ(verdict(reply, c.ask), c.sentence);
    EXPECT_EQ(reply, before) << "the reply is never changed";
  }
}

TEST(StockReadCases, DashboardRequestAndCall) {
  // The parameters in order, `unit` only when one is given.
  const Json plain = StockDashboardApi::request(askOf("high_value"));
  std::vector<std::string> keys;
  for (auto it = plain.begin(); it != plain.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"companyGuid", "fromDate", "toDate", "sort", "all", "asOnDate"}));
  EXPECT_EQ(StockDashboardApi::request(askOf("high_qty", false, QStringLiteral("Kg")))["unit"], "Kg");

  // Through a call function: the reply as received, a refusal raised, the call's own failure passed on.
  QString calledName;
  Json sent;
  Json answer = replyFor(askOf("high_qty", false, QStringLiteral("Kg")));
  const StockDashboardApi api(makeCallRoute([&](QString name, Json params) -> QCoro::Task<Json> {
    calledName = name;
    sent = params;
    if (params["sort"] == "low_value") throw ApiException(400, QStringLiteral("STOCK_DATE_OUTSIDE_BOOKS"), QStringLiteral("Before the books."));
    co_return Json(answer);
  }));
  EXPECT_EQ(run(api.read(askOf("high_qty", false, QStringLiteral("Kg")))), answer);
  EXPECT_EQ(calledName, QStringLiteral("getFinalStockDashboard"));
  EXPECT_EQ(sent["unit"], "Kg");
  answer["stock"]["selected_unit"] = "Nos";
  EXPECT_THROW(run(api.read(askOf("high_qty", false, QStringLiteral("Kg")))), FormatError);
  try {
    run(api.read(askOf("low_value")));
    ADD_FAILURE() << "accepted";
  } catch (const ApiException& e) {
    EXPECT_EQ(e.code(), QStringLiteral("STOCK_DATE_OUTSIDE_BOOKS"));
  }
}

}  // namespace stock_read_test
