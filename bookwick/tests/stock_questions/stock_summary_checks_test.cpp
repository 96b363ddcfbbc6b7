// The stock summary and stock movement calls' checks as tables: one accepted reply changed one field at a
// time, each refusal with its exact sentence; and the one quantity text of the stock screens.
#include "core/errors.h"
#include "kits/qb/stock_movement_api.h"
#include "kits/qb/stock_summary_api.h"
#include "tests/support/test_support.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace stock_summary_checks_test {
namespace {

// Feeds hand-built JSON replies to the checks of the stock summary and stock movement calls and
// compares the sentence that each refusal carries. Small builders give a reply that passes, a
// table entry damages a fresh copy of it, and outcome turns a thrown FormatError, or the lack of
// one, into a single text to compare. Where an entry holds two faults at once, the expected
// sentence shows which check runs first. Other tests pin the exact text of the requests and of
// formatted quantities, with a scripted call route answering in place of a server.
const QString kCompany = QStringLiteral("co-1");
const QString kFrom = QStringLiteral("20240401");
const QString kTo = QStringLiteral("20250331");
const QString kItem = QStringLiteral("item-1");
// Stands for "nothing was thrown", so it must stay different from all the refusal sentences below.
const QString kAccepted = QStringLiteral("accepted");
// Covers the head of the reply: company, both dates, the count, and the list that the count must
// agree with.
const QString kScope = QStringLiteral("Stock summary scope is incomplete.");
const QString kItemBad = QStringLiteral("Incomplete stock item.");
const QString kQuantity = QStringLiteral("Incomplete stock quantity.");
// The three closing value sentences split by depth: this one for a wrong shape or an absent key,
// the next for an available value whose amount or quantity is not plain decimal text, the last for
// a reason that is neither null nor text.
const QString kValue = QStringLiteral("Incomplete closing value.");
const QString kDecimal = QStringLiteral("Incomplete closing value decimal.");
const QString kReason = QStringLiteral("Incomplete closing value explanation.");

// Valued for 12.5, the same as the closing quantity in item(), so the two parts of an unedited
// item agree.
Json closing() { return Json{{"available", true}, {"exact_decimal", "1250.50"}, {"quantity", "12.5"}, {"reason", nullptr}}; }
// The quantities add up: 10 opening + 5.5 inward - 3 outward = 12.5 closing. Only the GUID varies,
// because two items of one reply may share a name but not a GUID.
Json item(const char* guid) {
  return Json{{"item_guid", guid},
              {"name", "Bolt"},
              {"unit", "NOS"},
              {"quantities_available", true},
              {"exact_decimal", {{"opening_quantity", "10"}, {"inward_quantity", "5.5"}, {"outward_quantity", "3"}, {"closing_quantity", "12.5"}}},
              {"closing_value", closing()}};
}
// Must itself pass the check, since the table entries change only what they name. The count is the
// integer 2, matching two items with different GUIDs; an entry that alters the list without a
// fault in mind has to alter the count too.
Json summary() {
  return Json{{"company_guid", "co-1"}, {"from_date", "20240401"}, {"to_date", "20250331"}, {"item_count", 2},
              {"items", Json::array({item("item-1"), item("item-2")})}};
}

template <typename F>
QString outcome(F&& check) {
  // Only FormatError is turned into text. An exception of another type passes through and fails
  // the test, so a crash inside a check cannot be mistaken for a refusal.
  try {
    check();
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return kAccepted;
}
// The company and dates are fixed to what summary() carries, so a scope refusal can come only from
// the edit.
QString summaryOutcome(const Json& reply) { return outcome([&] { StockSummaryApi::validate(reply, kCompany, kFrom, kTo); }); }

using Edit = std::function<void(Json&)>;
// The name is printed on failure, since many entries expect the same sentence and the sentence
// alone would not tell which one broke.
struct Case {
  const char* name;
  Edit edit;
  QString expected;
};

// The count of 2.0 is there because nlohmann JSON compares 2.0 and 2 as equal: comparing with the
// list size alone would accept it, so the check has to look at the number's type as well.
TEST(StockSummaryReplyChecks, EveryRefusalWithItsSentence) {
  // q and cv build edits of the first item only, one for a quantity and one for a closing value
  // field. They capture the key pointer and a copy of the value, so the key has to be a string
  // literal that outlives the table.
  const auto q = [](const char* key, Json v) { return [key, v](Json& r) { r["items"][0]["exact_decimal"][key] = v; }; };
  const auto cv = [](const char* key, Json v) { return [key, v](Json& r) { r["items"][0]["closing_value"][key] = v; }; };
  const std::vector<Case> cases = {
      {"as sent", [](Json&) {}, kAccepted},
      {"no items at all", [](Json& r) { r["item_count"] = 0; r["items"] = Json::array(); }, kAccepted},
      {"a count of 2.0", [](Json& r) { r["item_count"] = 2.0; }, kScope},
      {"a count as text", [](Json& r) { r["item_count"] = "2"; }, kScope},
      {"a count of 3", [](Json& r) { r["item_count"] = 3; }, kScope},
      {"another period", [](Json& r) { r["to_date"] = "20250330"; }, kScope},
      {"a dashed from_date", [](Json& r) { r["from_date"] = "2024-04-01"; }, kScope},
      {"another company", [](Json& r) { r["company_guid"] = "co-2"; }, kScope},
      {"items not a list", [](Json& r) { r["items"] = Json::object(); }, kScope},
      {"a duplicate GUID", [](Json& r) { r["items"][1]["item_guid"] = "item-1"; }, kItemBad},
      {"an empty GUID", [](Json& r) { r["items"][0]["item_guid"] = ""; }, kItemBad},
      {"an item not an object", [](Json& r) { r["items"][0] = "Bolt"; }, kItemBad},
      {"unit missing", [](Json& r) { r["items"][0].erase("unit"); }, kItemBad},
      {"empty unit", [](Json& r) { r["items"][0]["unit"] = ""; }, kAccepted},
      {"availability as text", [](Json& r) { r["items"][0]["quantities_available"] = "true"; }, kItemBad},
      {"a grouping comma", q("closing_quantity", "1,200"), kQuantity},
      {"a grouping comma, unavailable",
       [](Json& r) { r["items"][0]["quantities_available"] = false; r["items"][0]["exact_decimal"]["inward_quantity"] = "1,200"; }, kQuantity},
      {"a null opening while available", q("opening_quantity", nullptr), kQuantity},
      {"a number for a quantity", q("inward_quantity", 5), kQuantity},
      {"all four null while unavailable",
       [](Json& r) {
         // Null quantities pass only together with the flag set to false; the entry above with a
         // null opening and the flag still true is refused. The closing value stays available
         // here, so the two availability flags are judged separately.
         r["items"][0]["quantities_available"] = false;
         r["items"][0]["exact_decimal"] = Json{{"opening_quantity", nullptr}, {"inward_quantity", nullptr},
                                               {"outward_quantity", nullptr}, {"closing_quantity", nullptr}};
       },
       kAccepted},
      {"all four absent while unavailable",
       [](Json& r) { r["items"][0]["quantities_available"] = false; r["items"][0]["exact_decimal"] = Json::object(); }, kAccepted},
      {"a closing value without reason", [](Json& r) { r["items"][0]["closing_value"].erase("reason"); }, kValue},
      {"a closing value not an object", [](Json& r) { r["items"][0]["closing_value"] = "1250.50"; }, kValue},
      {"unavailable with all null",
       [](Json& r) { r["items"][0]["closing_value"] = Json{{"available", false}, {"exact_decimal", nullptr}, {"quantity", nullptr}, {"reason", nullptr}}; },
       kAccepted},
      {"available with a null value", cv("exact_decimal", nullptr), kDecimal},
      {"available with a null quantity", cv("quantity", nullptr), kDecimal},
      {"a value with an exponent", cv("exact_decimal", "1e3"), kDecimal},
      {"a numeric reason", cv("reason", 4), kReason},
      {"a text reason", cv("reason", "No rate"), kAccepted},
      // A refused closing value stops before that item's quantities and before any later item.
      {"closing value before quantities", [=](Json& r) { cv("reason", 4)(r); q("opening_quantity", "1,2")(r); }, kReason},
      {"first item's value before a later duplicate",
       [=](Json& r) { cv("exact_decimal", nullptr)(r); r["items"][1]["item_guid"] = "item-1"; }, kDecimal},
  };
  // A new reply is built for each entry, so the damage done by one edit never reaches the next.
  for (const Case& c : cases) {
    Json reply = summary();
    c.edit(reply);
    EXPECT_EQ(summaryOutcome(reply), c.expected) << c.name;
  }
}

// Digits are grouped the Indian way, the last three and then pairs: 1234567.500 gives 12,34,567.5,
// with trailing zeros dropped and the point too when no fraction is left. The minus becomes U+2212
// and stays even on zero, and leading zeros are kept. A JSON number, a null or text that is not a
// plain decimal gives a dash instead of a guess.
TEST(StockSummaryReplyChecks, QuantityTexts) {
  const std::vector<std::pair<Json, QString>> cases = {
      {"1234567.500", QStringLiteral("12,34,567.5")},
      {"-1200.00", QStringLiteral("\u22121,200")},
      {"0.000", QStringLiteral("0")},
      {"-0.0", QStringLiteral("\u22120")},
      {"007", QStringLiteral("007")},
      {"12.05", QStringLiteral("12.05")},
      {"1234", QStringLiteral("1,234")},
      {"123456789", QStringLiteral("12,34,56,789")},
      {"999", QStringLiteral("999")},
      {12, QStringLiteral("—")},
      {nullptr, QStringLiteral("—")},
      {"abc", QStringLiteral("—")},
      {"1,200", QStringLiteral("—")},
      {"+5", QStringLiteral("—")},
      {".5", QStringLiteral("—")},
      {"5.", QStringLiteral("—")},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(stockSummaryQuantity(value), text) << value.dump();
}

// The request is compared as dumped text, so the order of its keys is part of what is pinned. That
// order is not alphabetical, so the test relies on Json keeping keys as they were inserted.
TEST(StockSummaryReplyChecks, ReadSendsItsRequestInOrderAndReturnsTheReply) {
  Json sent;
  QString name;
  // The lambda writes into name and sent by reference; both are declared before the route and
  // outlive the call that run drives to its end.
  const CallRoutePtr route = makeCallRoute([&](QString call, Json args) -> QCoro::Task<Json> {
    name = call;
    sent = args;
    co_return summary();
  });
  EXPECT_EQ(testing_support::run(StockSummaryApi(route).read(kCompany, kFrom, kTo)), summary());
  EXPECT_EQ(name, QStringLiteral("getFinalStockSummary"));
  EXPECT_EQ(sent.dump(), R"({"companyGuid":"co-1","includeClosingValue":true,"fromDate":"20240401","toDate":"20250331"})");
}

// The movement call.
Json movementReply(bool gross) {
  // Starts with the fields that a plain movement needs. Empty month and voucher lists are enough,
  // since an item without any entries is a valid answer.
  Json movement{{"company_guid", "co-1"}, {"item_guid", "item-1"}, {"from_date", "20240401"}, {"to_date", "20250331"},
                {"item_name", "Bolt"}, {"period", {{"exact_decimal", Json::object()}, {"vouchers", Json::array()}}},
                {"months", Json::array()}};
  // A gross answer carries two more parts, and both are required once gross is asked for. The flag
  // is used here and again in the validate call, so a "missing" entry has to erase the part after
  // it was built.
  if (gross) {
    movement["closing_value"] = closing();
    movement["gross_period"] = Json{{"exact_decimal", Json::object()}, {"quantities_available", true}, {"inward_vouchers", Json::array()},
                                    {"outward_vouchers", Json::array()}, {"zero_vouchers", Json::array()}};
  }
  return Json{{"items", Json::array()}, {"movement", movement}};
}

// What is asked for matters as much as the reply. With an item, the movement must be there and
// name that item; without one, it may be absent or carry a null item_guid, but a movement of
// "item-1" is refused as a mismatch.
TEST(StockSummaryReplyChecks, MovementRefusals) {
  const QString kIncomplete = QStringLiteral("Incomplete stock movement answer.");
  const QString kGross = QStringLiteral("Incomplete gross stock summary.");
  const QString kMismatch = QStringLiteral("Stock movement scope does not match.");
  struct MovementCase {
    const char* name;
    bool withItem, gross;
    Edit edit;
    QString expected;
  };
  const std::vector<MovementCase> cases = {
      {"as sent", true, false, [](Json&) {}, kAccepted},
      {"with gross", true, true, [](Json&) {}, kAccepted},
      {"items missing", true, false, [](Json& r) { r.erase("items"); }, kIncomplete},
      {"items null", true, false, [](Json& r) { r["items"] = nullptr; }, kIncomplete},
      {"movement missing for an item", true, false, [](Json& r) { r.erase("movement"); }, kIncomplete},
      {"no item, no movement", false, false, [](Json& r) { r.erase("movement"); }, kAccepted},
      {"no item, a movement of an item", false, false, [](Json&) {}, kMismatch},
      {"no item, a movement with null item", false, false, [](Json& r) { r["movement"]["item_guid"] = nullptr; }, kAccepted},
      {"a dashed from_date", true, false, [](Json& r) { r["movement"]["from_date"] = "2024-04-01"; }, kMismatch},
      {"another item", true, false, [](Json& r) { r["movement"]["item_guid"] = "item-2"; }, kMismatch},
      {"another company", true, false, [](Json& r) { r["movement"]["company_guid"] = "co-2"; }, kMismatch},
      {"availability as text", true, true, [](Json& r) { r["movement"]["gross_period"]["quantities_available"] = "true"; }, kGross},
      {"zero vouchers missing", true, true, [](Json& r) { r["movement"]["gross_period"].erase("zero_vouchers"); }, kGross},
      {"gross missing", true, true, [](Json& r) { r["movement"].erase("gross_period"); }, kGross},
      {"closing value without reason", true, true, [](Json& r) { r["movement"]["closing_value"].erase("reason"); }, kValue},
      // The closing value is looked at before the echo.
      {"closing value before the echo", true, true,
       [](Json& r) { r["movement"]["closing_value"]["exact_decimal"] = nullptr; r["movement"]["to_date"] = "x"; }, kDecimal},
  };
  for (const MovementCase& c : cases) {
    Json reply = movementReply(c.gross);
    c.edit(reply);
    // An empty optional means that no item was asked for, which is not the same as an empty GUID.
    const std::optional<QString> item = c.withItem ? std::optional<QString>(kItem) : std::nullopt;
    EXPECT_EQ(outcome([&] { StockMovementApi::validate(reply, kCompany, kFrom, kTo, item, c.gross); }), c.expected) << c.name;
  }
}

// Without an item or the gross view, itemGuid and includeClosingValue are left out of the request
// altogether, not sent as null or false.
TEST(StockSummaryReplyChecks, MovementRequestsAndTheVoucherEcho) {
  EXPECT_EQ(StockMovementApi::readParams(kCompany, kFrom, kTo, kItem, true).dump(),
            R"({"companyGuid":"co-1","includeClosingValue":true,"fromDate":"20240401","toDate":"20250331","itemGuid":"item-1"})");
  EXPECT_EQ(StockMovementApi::readParams(kCompany, kFrom, kTo, std::nullopt, false).dump(),
            R"({"companyGuid":"co-1","fromDate":"20240401","toDate":"20250331"})");
  const QString kVoucher = QStringLiteral("Stock voucher scope does not match.");
  const Json ok{{"company_guid", "co-1"}, {"selected_item_guid", "item-1"}, {"voucher_guid", "v-1"}, {"lines", Json::array()}};
  // Takes the reply by value, so each variant is checked on its own copy. The item asked for is
  // compared with selected_item_guid, not with item_guid as in a movement.
  const auto voucherOutcome = [&](Json r) { return outcome([&] { StockMovementApi::validateVoucher(r, kCompany, kItem, QStringLiteral("v-1")); }); };
  EXPECT_EQ(voucherOutcome(ok), kAccepted);
  Json noLines = ok;
  noLines.erase("lines");
  EXPECT_EQ(voucherOutcome(noLines), kVoucher);
  Json other = ok;
  other["voucher_guid"] = "v-2";
  EXPECT_EQ(voucherOutcome(other), kVoucher);

  // The whole voucher: a reply without its voucher object, or of another voucher, is refused.
  Json reply;
  // The route reads reply by reference when it is called, so assigning reply below changes what
  // the next fullVoucher gets without building a new route.
  const CallRoutePtr route = makeCallRoute([&](QString, Json) -> QCoro::Task<Json> { co_return reply; });
  const UniversalVoucherRequest request{kCompany, QStringLiteral("Co"), QStringLiteral("v-1")};
  // The refusal is raised while the task runs and has to come out of run for outcome to catch it.
  const auto full = [&] { return outcome([&] { testing_support::run(StockMovementApi(route).fullVoucher(request)); }); };
  // An "ok" flag is not enough on its own: without a voucher object there is nothing to match
  // against the request.
  reply = Json{{"ok", true}};
  EXPECT_EQ(full(), QStringLiteral("Full voucher scope does not match."));
  reply = Json{{"voucher", {{"company_guid", "co-1"}, {"voucher_guid", "v-2"}}}};
  EXPECT_EQ(full(), QStringLiteral("Full voucher scope does not match."));
}

}  // namespace
}  // namespace stock_summary_checks_test
