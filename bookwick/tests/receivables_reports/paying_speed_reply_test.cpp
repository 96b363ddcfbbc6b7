// The paying-speed reply refused for each fault a server could send, in both directions, and the words of
// a customer row.
#include "final/receivables/paying_speed_reply.h"
#include "core/errors.h"

#include <gtest/gtest.h>
#include <functional>
#include <nlohmann/json.hpp>

namespace paying_speed_reply_test {

namespace ps = paying_speed_reply;

// Checks the paying-speed reply rules as plain functions on JSON, with no screen or call route.
// The row and reply builders make a consistent answer for either direction, and refusal turns the
// outcome of validate into a sentence, empty when the reply is accepted. The fault table changes a
// fresh reply for each case and compares that sentence. The last test covers the row wording, the
// balance labels and the request.
Json row(const char* ledger, bool faster, int earlier = 40, int recent = 28) {
  Json r{{"company_guid", "C1"}, {"ledger_guid", ledger}, {"customer", std::string("Customer ") + ledger},
         {"shift", faster ? "improved" : "worsened"}, {"earlier_days", earlier}, {"recent_days", recent}, {"sample_size", 5},
         {"amount", "2500.00"},
         {"drill", {{"company_guid", "C1"}, {"ledger_guid", ledger}, {"from_date", "20250401"}, {"to_date", "20260331"}}}};
  if (faster) r["days_faster"] = earlier - recent;
  return r;
}

// The defaults satisfy the count rules: 30 assessed + 4 unknown = 34 customers, and the
// direction's count equals the number of rows. Ledgers run L0, L1, L2, so none repeats. With rows
// = 0 the state becomes zero and the list is empty.
Json reply(bool faster, int rows = 3) {
  Json list = Json::array();
  for (int i = 0; i < rows; ++i) list.push_back(row(("L" + std::to_string(i)).c_str(), faster));
  return Json{{"page_id", faster ? "receivables.customers_paying_faster" : "receivables.customers_paying_slower"},
              {"selection", {{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20260331"}}},
              {"state", rows ? "available" : "zero"},
              {faster ? "faster_count" : "slower_count", rows},
              {"assessed_count", 30}, {"unknown_count", 4}, {"customer_count", 34}, {"as_on", "20260331"},
              {"rows", list}, {"field_info", {{"a", "How it is counted."}}}};
}

// Catches FormatError only, so another kind of exception escapes and fails the test instead of
// passing for a refusal.
QString refusal(const Json& r, bool faster) {
  try {
    ps::validate(r, faster, QStringLiteral("C1"), QStringLiteral("20250401"), QStringLiteral("20260331"));
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return {};
}

// Expects the exact sentence and not just a refusal, so a fault caught by the wrong check fails
// the case as well.
TEST(PayingSpeedReplyCases, EachFaultIsRefusedWithItsSentence) {
  struct Case {
    const char* name;
    bool faster;
    // Edits a valid reply in place, or replaces it whole as the unavailable and zero cases do.
    std::function<void(Json&)> change;
    // An empty sentence means the reply must be accepted.
    const char* sentence;
  };
  const char* scope = "Payment speed scope is inconsistent";
  const char* coverage = "Payment speed coverage is missing";
  const char* counts = "Payment speed count or date is inconsistent";
  const char* customer = "Payment speed customer is inconsistent";
  // Related fields are changed together where needed, so that the intended rule is the one tested.
  // The repeated ledger is also written into its drill, which would otherwise disagree with its
  // row; the extra row is L9, a new ledger, so the count is what is wrong. With unknown_count 5
  // the sum is 30 + 5 = 35 against 34 customers. A count of 3.0 is refused although it equals 3,
  // because counts must be JSON integers.
  const std::vector<Case> cases{
      {"as asked, faster", true, [](Json&) {}, ""},
      {"as asked, slower", false, [](Json&) {}, ""},
      {"40, 28, 12", true, [](Json& r) { r["rows"][0] = row("L0", true, 40, 28); }, ""},
      {"days_faster 11 for 40 and 28", true, [](Json& r) { r["rows"][0]["days_faster"] = 11; }, customer},
      {"days_faster 0", true, [](Json& r) { r["rows"][0] = row("L0", true, 20, 20); }, customer},
      {"slower row improved", false, [](Json& r) { r["rows"][0]["shift"] = "improved"; }, customer},
      {"another direction's page", true, [](Json& r) { r["page_id"] = "receivables.customers_paying_slower"; }, scope},
      {"another company", false, [](Json& r) { r["selection"]["company_guid"] = "C2"; }, scope},
      {"dashed echo", false, [](Json& r) { r["selection"]["to_date"] = "2026-03-31"; }, scope},
      {"unavailable passes unchecked", false, [](Json& r) { r = Json{{"page_id", "receivables.customers_paying_slower"},
                                                                       {"selection", r["selection"]}, {"rows", Json::array()},
                                                                       {"state", "unavailable"}}; }, ""},
      {"30 + 5 against 34", false, [](Json& r) { r["unknown_count"] = 5; }, counts},
      {"31 of 30", false, [](Json& r) { r["slower_count"] = 31; }, counts},
      {"4 rows for 3", false, [](Json& r) { r["rows"].push_back(row("L9", false)); }, counts},
      {"as_on the last day", false, [](Json&) {}, ""},
      {"as_on a day later", false, [](Json& r) { r["as_on"] = "20260401"; }, counts},
      {"as_on dashed", false, [](Json& r) { r["as_on"] = "2026-03-31"; }, counts},
      {"a count 3.0", false, [](Json& r) { r["slower_count"] = 3.0; }, coverage},
      {"a count as text", false, [](Json& r) { r["assessed_count"] = "30"; }, coverage},
      {"a repeated ledger", false, [](Json& r) { r["rows"][1]["ledger_guid"] = "L0"; r["rows"][1]["drill"]["ledger_guid"] = "L0"; }, customer},
      {"a row that is no map", false, [](Json& r) { r["rows"][2] = 7; }, "Missing customer"},
      {"an amount that is no number", false, [](Json& r) { r["rows"][0]["amount"] = "lots"; }, customer},
      {"a drill of another period", false, [](Json& r) { r["rows"][0]["drill"]["from_date"] = "20240401"; }, customer},
      {"zero without rows", false, [](Json& r) { r = reply(false, 0); }, ""},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so no change carries over into the next.
    Json r = reply(c.faster);
    c.change(r);
    EXPECT_EQ(refusal(r, c.faster).toStdString(), c.sentence) << c.name;
  }
}

// Covers the words with the values where they switch: one day against several, and a balance
// below, at and above zero.
TEST(PayingSpeedReplyCases, RowWordsAndRequest) {
  EXPECT_EQ(ps::changeLine(row("L0", true, 40, 28), true), QStringLiteral("12 days faster"));
  // 11 - 10 = 1 takes the singular.
  EXPECT_EQ(ps::changeLine(row("L0", true, 11, 10), true), QStringLiteral("1 day faster"));
  // A slower row takes its line from the headline alone; the day counts do not produce one.
  EXPECT_FALSE(ps::changeLine(row("L0", false), false)) << "no headline, no line";
  Json withHeadline = row("L0", false);
  withHeadline["headline"] = "Now pays in 28 days";
  EXPECT_EQ(ps::changeLine(withHeadline, false), QStringLiteral("Now pays in 28 days"));
  EXPECT_EQ(ps::days(1), QStringLiteral("1 day"));
  EXPECT_EQ(ps::balanceLabel(Json(-2500)), QStringLiteral("Credit balance"));
  // An amount sent as text gets the same label as the number, so the sign is read from the value
  // and not from the JSON type.
  EXPECT_EQ(ps::balanceLabel(Json("-2500")), QStringLiteral("Credit balance"));
  // Zero has a label of its own and falls under neither credit nor receivable.
  EXPECT_EQ(ps::balanceLabel(Json(0)), QStringLiteral("Nil balance"));
  EXPECT_EQ(ps::balanceLabel(Json("10.5")), QStringLiteral("To receive"));
  EXPECT_EQ(ps::request(QStringLiteral("C1"), QStringLiteral("2025-04-01"), QStringLiteral("2026-03-31")),
            (Json{{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20260331"}}))
      << "dashed days are sent plain";
  EXPECT_EQ(ps::title(false), QStringLiteral("Customers paying slower"));
  EXPECT_EQ(ps::callName(true), QStringLiteral("getFinalCustomersPayingFaster"));
}

}  // namespace paying_speed_reply_test
