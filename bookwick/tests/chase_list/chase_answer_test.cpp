// The collection priority answer's whole-reply check as a table of broken replies, the rows by ledger and
// by section, and the small readers every chase view shares.
#include "core/errors.h"
#include "final/receivables/chase/chase_answer.h"
#include "final/receivables/chase/chase_texts.h"
#include "tests/chase_list/chase_fixture.h"

#include <gtest/gtest.h>
#include <functional>

namespace chase_answer_test {

namespace cf = chase_fixture;

// Runs the whole-reply check for company C1 and turns its outcome into text: the user message of a
// FormatError, or an empty string when the reply passes. An exception of another type is not
// caught here, so it fails the calling test rather than passing for a refusal. The default day is
// the one cf::reply writes into its selections.
QString refusal(const Json& reply, bool preview = false, const char* asOn = "20250412") {
  try {
    chase::validate(reply, QStringLiteral("C1"), QString::fromLatin1(asOn), preview);
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return {};
}

// Each case breaks one thing in a sound reply and gives the sentence expected from the full check
// and from the preview check. The summary breaks are refused by the full check only, since a
// preview may lack its totals; request, row and bill breaks are refused by both. An empty bill
// list and the leftover kind "none" are accepted, while the same keys being absent is not.
TEST(ChaseAnswerCases, RefusalsNameTheFirstBrokenPart) {
  const QString request = u"Chase answer does not match this request"_qs, summary = u"Chase answer summary is incomplete"_qs,
                row = u"Chase row is incomplete"_qs, bill = u"Chase bill is incomplete"_qs;
  const struct {
    const char* name;
    std::function<void(Json&)> breakIt;
    QString full, preview;
  } cases[] = {
      {"sound", [](Json&) {}, {}, {}},
      {"match_count 3 for 2 rows", [](Json& r) { r["match_count"] = 3; }, request, request},
      {"another as-on", [](Json& r) { r["selections"]["as_on"] = "20250411"; }, request, request},
      {"another company", [](Json& r) { r["selections"]["company_guid"] = "C2"; }, request, request},
      {"another order", [](Json& r) { r["selections"]["order"] = "oldestMoney"; }, request, request},
      {"another question", [](Json& r) { r["question_id"] = "receivables.other"; }, request, request},
      {"review count off", [](Json& r) { r["unassessed_review"]["match_count"] = 1; }, request, request},
      {"no totals", [](Json& r) { r["chase_summary"].erase("stuck_total"); }, summary, {}},
      {"a total as text", [](Json& r) { r["chase_summary"]["late_sales_total"] = "5"; }, summary, {}},
      {"call_today not a list", [](Json& r) { r["chase_summary"]["call_today"] = "L0"; }, summary, {}},
      {"not_due rows missing", [](Json& r) { r["not_due"] = Json::object(); }, summary, {}},
      {"row without doubtful_amount", [](Json& r) { r["export_rows"][0].erase("doubtful_amount"); }, row, row},
      {"row without supporting_bills", [](Json& r) { r["export_rows"][0].erase("supporting_bills"); }, row, row},
      {"empty supporting_bills", [](Json& r) { r["export_rows"][0]["supporting_bills"] = Json::array(); }, {}, {}},
      {"row not a map", [](Json& r) { r["export_rows"][1] = 7; }, row, row},
      {"row of another company", [](Json& r) { r["export_rows"][1]["company_guid"] = "C2"; }, row, row},
      {"row without ledger", [](Json& r) { r["export_rows"][1]["ledger_guid"] = ""; }, row, row},
      {"bill not a map", [](Json& r) { r["export_rows"][0]["supporting_bills"][0] = "x"; }, bill, bill},
      {"bill without leftover_kind", [](Json& r) { r["export_rows"][0]["supporting_bills"][0].erase("leftover_kind"); }, bill, bill},
      {"leftover_kind none", [](Json& r) { r["export_rows"][0]["supporting_bills"][0]["leftover_kind"] = "none"; }, {}, {}},
      {"bill of another ledger", [](Json& r) { r["export_rows"][0]["supporting_bills"][0]["ledger_guid"] = "L1"; }, bill, bill},
      {"unknown band", [](Json& r) { r["export_rows"][0]["supporting_bills"][0]["band"] = "late"; }, bill, bill},
      {"a not-due row broken", [](Json& r) { r["not_due"]["export_rows"] = Json::array({Json{{"company_guid", "C1"}}}); }, row, row},
  };
  for (const auto& c : cases) {
    // Built anew for each case, because breakIt changes the reply in place and one break would
    // otherwise hide the next.
    Json r = cf::reply(2);
    c.breakIt(r);
    EXPECT_EQ(refusal(r), c.full) << c.name;
    EXPECT_EQ(refusal(r, true), c.preview) << c.name << " (preview)";
  }
  // A reply that is no map at all gets the request sentence instead of an exception from a key
  // lookup.
  EXPECT_EQ(refusal(Json::array()), request);
}

TEST(ChaseAnswerCases, RowsByLedgerAndSections) {
  Json r = cf::reply(3);
  // The paid-out row of L0 wins over its follow-up row; another company's paid-out row is left out.
  Json paid = cf::row("L0", "Paid Out Copy", 50);
  Json foreign = cf::row("X9", "Other Firm", 70, "C2");
  r["paid_out"]["export_rows"] = Json::array({paid, foreign});
  r["stuck"]["export_rows"] = Json::array({cf::row("X8", "Unchecked", 10, "C3")});
  // The order here is unlike the order of the rows, so L2 coming first below shows that a section
  // follows its GUID list.
  r["chase_summary"]["late"] = Json::array({"L2", "GONE", "L0"});
  // The index holds pointers to rows, not copies, so every edit of the reply comes before this
  // call.
  const chase::RowIndex index = chase::rowsByLedger(r, u"C1"_qs);
  ASSERT_TRUE(index.contains(u"L0"_qs));
  EXPECT_EQ(chase::text(chase::at(*index.value(u"L0"_qs), "customer")), u"Paid Out Copy"_qs);
  EXPECT_FALSE(index.contains(u"X9"_qs));
  EXPECT_FALSE(index.contains(u"X8"_qs));
  const std::vector<const Json*> late = chase::sectionRows(r, index, u"late"_qs);
  ASSERT_EQ(late.size(), 2u) << "a GUID without a row is skipped";
  EXPECT_EQ(chase::text(chase::at(*late[0], "ledger_guid")), u"L2"_qs);
  // A section the summary does not have gives an empty list, not an error.
  EXPECT_TRUE(chase::sectionRows(r, index, u"missing"_qs).empty());
}

// Pins the edges of the small readers: where short money changes its unit, how halves round, and
// what a value of the wrong type gives.
TEST(ChaseAnswerCases, Readers) {
  EXPECT_EQ(chase::shortMoney(999.5), u"₹999.50"_qs);
  // At 1,000 the unit changes and whole thousands lose their decimals, while 999.5 just below
  // keeps its paise.
  EXPECT_EQ(chase::shortMoney(1000), u"₹1 K"_qs);
  EXPECT_EQ(chase::shortMoney(-999.5), u"-₹999.50"_qs);
  // The unit goes by size without the sign: 150000 / 100000 = 1.50 L, with the minus put before
  // the rupee sign.
  EXPECT_EQ(chase::shortMoney(-150000), u"-₹1.50 L"_qs);
  EXPECT_EQ(chase::shortMoney(std::nullopt), u"—"_qs);
  EXPECT_EQ(chase::niceName(Json("  Asha    Traders \t Pvt\n")), u"Asha Traders Pvt"_qs);
  // A half rounds up rather than being cut to 2; a number held as text is not parsed and gives 0.
  EXPECT_EQ(chase::asInt(Json(2.5)), 3);
  EXPECT_EQ(chase::asInt(Json("4")), 0);
  EXPECT_FALSE(chase::nullableInt(Json()).has_value());
  EXPECT_FALSE(chase::money(Json("5")).has_value());
  // An entry that is no map becomes an empty map instead of being dropped, so positions still
  // match the source list.
  EXPECT_EQ(chase::asMaps(Json::array({1, Json{{"a", 1}}})).size(), 2u);
  EXPECT_TRUE(chase::asMaps(Json::array({1}))[0].empty());
  EXPECT_TRUE(chase::asMaps(Json("x")).empty());
}

}  // namespace chase_answer_test
