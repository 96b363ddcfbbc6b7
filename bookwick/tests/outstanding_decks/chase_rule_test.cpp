// The chase deck's reads and words: the rows answer against its request (with the 500-row limit), each
// customer's paying-days rule from his bills, the tiles' day windows and the pays line as tables, the ages
// answer and when its tile may be drawn.
#include "kits/report/onb_chase.h"

#include "core/errors.h"
#include "tests/support/reply_refusals.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace chase_rule_test {

using namespace Qt::StringLiterals;

// The builders below write C1 and 20250315 as literals, and the reader refuses an answer whose
// company or day differs from the request. Changing either constant means changing bill(), row(),
// answer() and the ages builders with it.
const QString kCo = u"C1"_s;
const QString kAsOn = u"20250315"_s;

// A bill of `age` days on the as-on day, due `days` after its date, with its margin.
Json bill(const char* basis, int age, int days, int margin, const char* band = "dueNow") {
  // The payment term is not sent as a number of its own; it lies between the bill date (as-on day
  // less age) and the due date. For age 40 and days 30 the bill date is 3 February 2025 and the
  // due date 5 March, so a reader gets 30 back.
  const QDate billDay = QDate(2025, 3, 15).addDays(-age);
  return Json{{"band", band}, {"leftover_kind", "none"}, {"chase_basis", basis}, {"age_days", age},
              {"chase_due_date", billDay.addDays(days).toString(u"yyyyMMdd"_s).toStdString()}, {"due_now_margin_days", margin}};
}

// The defaults balance: overdue 400, due now 350 and not due 250 make the amount of 1000, with
// nothing unassessed, unlinked or pending. A test that bends one figure therefore breaks the split
// by that figure alone. The habit of 44.6 is fractional on purpose of rounding, to 45.
Json row(Json bills, const char* guid = "L1") {
  return Json{{"ledger_guid", guid}, {"company_guid", "C1"}, {"customer", "Sharma Traders"}, {"amount", 1000},
              {"chase_overdue_amount", 400}, {"due_now_amount", 350}, {"not_due_amount", 250}, {"unassessed_amount", 0},
              {"unlinked_amount", 0}, {"allocation_pending_amount", 0}, {"habit_known", true}, {"habit_days", 44.6},
              {"habit_source", "ownRecent"}, {"supporting_bills", std::move(bills)}};
}

Json answer(Json rows, std::optional<qint64> matchCount = std::nullopt) {
  // The count is taken before the rows are moved into the answer, as a moved-from value can no
  // longer be counted. Without an explicit matchCount the answer claims exactly the rows it
  // carries.
  const qint64 n = qint64(rows.size());
  return Json{{"question_id", "receivables.collection_priority"},
              {"selections", {{"company_guid", "C1"}, {"as_on", "20250315"}, {"order", "mostMoney"}}},
              {"match_count", matchCount.value_or(n)},
              {"export_rows", std::move(rows)}};
}

// Sends a single customer through the whole reader, so the row meets the same checks as in a full
// answer. The bend runs after the defaults are filled in and can override them; at(0) throws if no
// row comes back.
OnbChaseRow one(Json bills, const std::function<void(Json&)>& bend = {}) {
  Json r = row(std::move(bills));
  if (bend) bend(r);
  return onbChaseRows(answer(Json::array({r})), kAsOn, kCo).rows.at(0);
}

// Makes a missing text show up as "(none)", so the tables can tell a tile without day words from
// one whose text is empty.
QString words(const std::optional<QString>& t) { return t.value_or(u"(none)"_s); }

TEST(ChaseRuleCases, RulesTilesAndPaysLines) {
  // Switches whose habit the row carries: "ownWidened" is the customer's own, "allCustomers" is
  // not. Rows left unbent keep "ownRecent", which also counts as his own.
  const auto ownHabit = [](bool own) { return [own](Json& r) { r["habit_source"] = own ? "ownWidened" : "allCustomers"; }; };
  // The day windows follow from days and margin. Tally terms of 30 with margin 5 give before 25,
  // 25 to 30, after 30; an estimate of 45 with margin 7 gives before 38, 45 ± 7, after 52. When
  // the margin reaches back past the bill date, as 3 less 5 does, there is no not-due window and
  // due now reads "up to 3 days".
  const struct Case {
    const char* name;
    Json bills;
    std::function<void(Json&)> bend;
    // Empty when the assessed bills do not share one term: 15 beside 30, Tally beside an estimate,
    // or a due date that is absent or no real date. Bills in the "unassessed" band are left out,
    // so 30 beside an unassessed 60 still gives the 30-day rule.
    std::optional<OnbChaseRule> rule;
    // Set even where no rule can be given, since the pays line still depends on it. Bill terms and
    // customer terms both count as Tally. It is empty only in the cases where no bill was
    // assessed.
    std::optional<OnbChaseSource> source;
    // The first three are compared only when a rule is expected, so cases without one leave them
    // blank. The pays line is compared in every case.
    const char *notDue, *dueNow, *overdue, *pays;
  } cases[] = {
      {"30/5 on Tally terms", Json::array({bill("billTerms", 40, 30, 5), bill("customerTerms", 10, 30, 5)}), {},
       OnbChaseRule{true, 30, 5}, OnbChaseSource::tally, "(before 25 days)", "(25\u201330 days)", "(after 30 days)",
       "Has 30 days to pay, as set in Tally"},
      {"45 \u00b1 7 estimated, own habit", Json::array({bill("habit", 50, 45, 7)}), ownHabit(true), OnbChaseRule{false, 45, 7},
       OnbChaseSource::estimate, "(before 38 days)", "(45 \u00b1 7 days)", "(after 52 days)", "Usually pays in 45 days"},
      {"45 \u00b1 7 estimated, all customers", Json::array({bill("habit", 50, 45, 7)}), ownHabit(false),
       OnbChaseRule{false, 45, 7}, OnbChaseSource::estimate, "(before 38 days)", "(45 \u00b1 7 days)", "(after 52 days)",
       "Your customers usually pay in 45 days"},
      {"0/3 on Tally terms", Json::array({bill("billTerms", 5, 0, 3)}), {}, OnbChaseRule{true, 0, 3}, OnbChaseSource::tally,
       "(none)", "(on the bill date)", "(after the bill date)", "Pays on the bill date, as set in Tally"},
      {"3/5 on Tally terms", Json::array({bill("billTerms", 5, 3, 5)}), {}, OnbChaseRule{true, 3, 5}, OnbChaseSource::tally,
       "(none)", "(up to 3 days)", "(after 3 days)", "Has 3 days to pay, as set in Tally"},
      {"0 days estimated", Json::array({bill("habit", 5, 0, 2)}), ownHabit(false), OnbChaseRule{false, 0, 2},
       OnbChaseSource::estimate, "(none)", "(up to 2 days)", "(after 2 days)", "Your customers usually pay the same day"},
      {"15 or 30 on Tally terms", Json::array({bill("billTerms", 40, 15, 3), bill("billTerms", 40, 30, 3)}), {}, std::nullopt,
       OnbChaseSource::tally, "", "", "", "Tally gives 15 or 30 days on different bills"},
      {"mixed", Json::array({bill("billTerms", 40, 30, 5), bill("habit", 40, 45, 5)}), {}, std::nullopt, OnbChaseSource::mixed,
       "", "", "", "Tally gives 30 days on some bills; we estimate 45 days for the rest"},
      {"a bill without its due date", Json::array({bill("billTerms", 40, 30, 5), [] { Json b = bill("billTerms", 20, 30, 5); b.erase("chase_due_date"); return b; }()}),
       {}, std::nullopt, OnbChaseSource::tally, "", "", "", "Bills have different payment days in Tally"},
      {"a due date of 30 February", Json::array({[] { Json b = bill("billTerms", 20, 30, 5); b["chase_due_date"] = "20250230"; return b; }()}),
       {}, std::nullopt, OnbChaseSource::tally, "", "", "", "Bills have different payment days in Tally"},
      {"unassessed bills count for nothing", Json::array({bill("billTerms", 40, 30, 5), bill("habit", 40, 60, 5, "unassessed")}),
       {}, OnbChaseRule{true, 30, 5}, OnbChaseSource::tally, "(before 25 days)", "(25\u201330 days)", "(after 30 days)",
       "Has 30 days to pay, as set in Tally"},
      {"all unassessed, own habit", Json::array({bill("habit", 40, 60, 5, "unassessed")}), {}, std::nullopt, std::nullopt, "", "",
       "", "Usually pays in 45 days; some bills use Tally\u2019s days"},
      {"all unassessed, all customers' habit", Json::array({bill("habit", 40, 60, 5, "unassessed")}), ownHabit(false), std::nullopt,
       std::nullopt, "", "", "", "Some bills use Tally\u2019s days, the rest are estimated"},
      {"estimated at two paces, habit of 0 days", Json::array({bill("habit", 40, 20, 5), bill("habit", 40, 25, 5)}),
       [](Json& r) { r["habit_days"] = 0; }, std::nullopt, OnbChaseSource::estimate, "", "", "",
       "Usually pays the same day; some bills use Tally\u2019s days"},
      {"habit not known", Json::array({bill("habit", 40, 20, 5), bill("habit", 40, 25, 5)}), [](Json& r) { r["habit_known"] = "true"; },
       std::nullopt, OnbChaseSource::estimate, "", "", "", "Some bills use Tally\u2019s days, the rest are estimated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case builds its own answer, so a bend in one case cannot reach the next.
    const OnbChaseRow r = one(c.bills, c.bend);
    EXPECT_EQ(r.rule, c.rule);
    EXPECT_EQ(r.source, c.source);
    // Only a rule can word the tiles, so the windows are read through it. An unexpected empty rule
    // has already failed the comparison above and is not dereferenced here.
    if (r.rule) {
      EXPECT_EQ(words(r.rule->daysFor(OnbChaseBucket::notDue)), QString::fromUtf8(c.notDue));
      EXPECT_EQ(words(r.rule->daysFor(OnbChaseBucket::dueNow)), QString::fromUtf8(c.dueNow));
      EXPECT_EQ(words(r.rule->daysFor(OnbChaseBucket::overdue)), QString::fromUtf8(c.overdue));
    }
    // Without a rule the line falls back in steps: the differing Tally days, then the customer's
    // own habit, then a general sentence. A habit of 0 days reads "the same day" and not "in 0
    // days", and a habit_known sent as the text "true" counts as not known.
    EXPECT_EQ(onbChasePaysLine(r), QString::fromUtf8(c.pays));
  }

  // The day lists: distinct, ascending, empty when a bill lacked its dates; the habit rounded.
  const OnbChaseRow mixed = one(Json::array({bill("billTerms", 40, 30, 5), bill("habit", 40, 45, 5), bill("billTerms", 60, 15, 5),
                                             bill("billTerms", 10, 30, 2)}));
  // Two bills carry 30 days with margins 5 and 2, yet 30 is listed once: the margin plays no part
  // here. The outer parentheses keep the preprocessor from splitting the macro's arguments at the
  // comma inside the braces.
  EXPECT_EQ(mixed.tallyDays, (std::vector<qint64>{15, 30}));
  // The habit bill's 45 stays out of the Tally list, which is what lets the mixed wording quote
  // the two sources apart.
  EXPECT_EQ(mixed.estimateDays, std::vector<qint64>{45});
  // row() sends 44.6, so cutting off the fraction would give 44 and fail here.
  EXPECT_EQ(mixed.habitDays, 45);
  EXPECT_TRUE(mixed.ownHabit);
  // One unreadable bill empties the whole list, though the other bill clearly gives 30. Listing 30
  // alone would speak for a bill whose term is unknown. The age is the text "4", which is not
  // taken as a number.
  EXPECT_TRUE(one(Json::array({bill("billTerms", 40, 30, 5), [] { Json b = bill("billTerms", 4, 30, 5); b["age_days"] = "4"; return b; }()}))
                  .tallyDays.empty());
}

TEST(ChaseRuleCases, TheRowsAnswerAgainstItsRequest) {
  // The request: the first 500 of every customer, most money first.
  const Json asked = onbChaseRowsRequest(kCo, kAsOn);
  // The reply must echo this id as its question_id, and also the day and company asked for, or the
  // reader refuses it.
  EXPECT_EQ(asked["report_id"], "receivables.collection_priority");
  EXPECT_EQ(asked["order"], "mostMoney");
  EXPECT_EQ(asked["offset"], 0);
  // The reader holds the answer to this same limit: the rows must number match_count or 500,
  // whichever is less.
  EXPECT_EQ(asked["limit"], 500);
  EXPECT_EQ(asked["search"], "");

  // match_count against the rows: all of them, or the first 500 of more.
  Json five = Json::array();
  // Each row gets its own ledger GUID, L0 to L4. The temporary string behind c_str() lives until
  // the end of the full statement, by which time row() has copied the text.
  for (int i = 0; i < 5; ++i) five.push_back(row(Json::array(), ("L" + std::to_string(i)).c_str()));
  EXPECT_EQ(onbChaseRows(answer(five), kAsOn, kCo).rows.size(), 5u);
  Json many = Json::array();
  for (int i = 0; i < 500; ++i) many.push_back(row(Json::array(), ("L" + std::to_string(i)).c_str()));
  const OnbChaseList capped = onbChaseRows(answer(many, 600), kAsOn, kCo);
  // With 600 matches and a limit of 500, 500 rows are a complete first page and no mismatch.
  EXPECT_EQ(capped.rows.size(), 500u);
  // The count stays at 600 rather than the rows received, so a caller can tell that 100 customers
  // are not in the list.
  EXPECT_EQ(capped.matchCount, 600);

  // Each bend spoils one thing in an answer that is otherwise accepted. The three sentences mark
  // three levels: the answer against its request, a row's identity and shape, and a row's money. A
  // fault in any one row refuses the whole answer, even when the other four are good.
  const struct {
    const char* name;
    std::function<void(Json&)> bend;
    const char* sentence;
  } refused[] = {
      {"a count off by one", [](Json& a) { a["match_count"] = 6; }, "Chase answer does not match this request"},
      {"500 rows of 499", [&](Json& a) { a = answer(many, 499); }, "Chase answer does not match this request"},
      {"another day", [](Json& a) { a["selections"]["as_on"] = "20250314"; }, "Chase answer does not match this request"},
      {"another company", [](Json& a) { a["selections"]["company_guid"] = "C2"; }, "Chase answer does not match this request"},
      {"another question", [](Json& a) { a["question_id"] = "receivables.balances"; }, "Chase answer does not match this request"},
      {"rows not a list", [](Json& a) { a["export_rows"] = Json::object(); }, "Chase answer does not match this request"},
      {"a row of another company", [](Json& a) { a["export_rows"][2]["company_guid"] = "C2"; }, "Chase row is incomplete"},
      {"an empty ledger GUID", [](Json& a) { a["export_rows"][0]["ledger_guid"] = ""; }, "Chase row is incomplete"},
      {"bills not a list", [](Json& a) { a["export_rows"][0]["supporting_bills"] = nullptr; }, "Chase row is incomplete"},
      {"a row not a map", [](Json& a) { a["export_rows"][1] = 7; }, "Chase row is incomplete"},
      {"an amount as text", [](Json& a) { a["export_rows"][0]["amount"] = "1200"; }, "Chase money missing"},
      {"a bucket missing", [](Json& a) { a["export_rows"][4].erase("due_now_amount"); }, "Chase money missing"},
      {"pending money as null", [](Json& a) { a["export_rows"][3]["allocation_pending_amount"] = nullptr; }, "Chase money missing"},
  };
  for (const auto& c : refused) {
    // A fresh copy for every case; the bends index rows 0 to 4, so the list must keep at least
    // five.
    Json a = answer(five);
    c.bend(a);
    EXPECT_EQ(refusalSentence([&] { (void)onbChaseRows(a, kAsOn, kCo); }), QString::fromUtf8(c.sentence)) << c.name;
  }
  EXPECT_EQ(refusalSentence([&] { (void)onbChaseRows(answer(five), u"20250230"_s, kCo); }), u"Chase answer does not match this request"_s)
      << "an as-on day that is no date";

  // The split is whole only when every rupee sits in the three buckets.
  EXPECT_TRUE(one(Json::array()).splitIsWhole);
  // Even one paisa outside the three buckets breaks the split, although 400, 350 and 250 still add
  // up to the amount.
  EXPECT_FALSE(one(Json::array(), [](Json& r) { r["unlinked_amount"] = 0.01; }).splitIsWhole);
  EXPECT_FALSE(one(Json::array(), [](Json& r) { r["not_due_amount"] = -0.01; }).splitIsWhole);
  EXPECT_FALSE(one(Json::array(), [](Json& r) { r["amount"] = 0; }).splitIsWhole);
  // A late bill is one overdue that is not a small leftover.
  EXPECT_TRUE(one(Json::array({bill("billTerms", 40, 30, 5, "overdue")})).hasLateBill);
  // The bill stays in the overdue band and only its leftover kind changes, so that field alone
  // decides whether the customer has a late bill.
  Json leftover = bill("billTerms", 40, 30, 5, "overdue");
  leftover["leftover_kind"] = "small";
  EXPECT_FALSE(one(Json::array({leftover})).hasLateBill);
}

// The scope is stated twice, in two spellings: "bill_date" and "fifo_adjusted" outside, "billDate"
// and "fifoAdjusted" inside the answer. Both are checked, the outer with "Bill age scope differs"
// and the inner with "Bill age answer differs". Three edges make four age bands, and undated bills
// add the fifth.
Json agesReply(Json rows) {
  return Json{{"page_id", "receivables.ageing"}, {"company_guid", "C1"}, {"to_date", "20250315"}, {"method", "fifo_adjusted"},
              {"clock", "bill_date"}, {"ageing_edges", Json::array({30, 60, 90})},
              {"answer",
               {{"report_id", "R2"},
                {"scope", {{"company_guid", "C1"}, {"as_on", "20250315"}, {"clock", "billDate"}, {"method", "fifoAdjusted"}}},
                {"company_totals", {{"bands", Json::array({"0-30", "31-60", "61-90", "91+", "Date not recorded"})}}},
                {"export_rows", std::move(rows)}}}};
}
// The defaults tie: 600, 300, 100, 0 and 0 make the 1000 of open bills, and with no credits that
// is also the amount. One band is sent as the text "300.00" so that each use also reads money
// given as text.
Json agesRow(const char* guid, Json amount = 1000, Json band90 = 0) {
  return Json{{"ledger_guid", guid}, {"company_guid", "C1"},
              {"band_amounts", {{"0-30", 600}, {"31-60", "300.00"}, {"61-90", 100}, {"91+", band90}, {"Date not recorded", 0}}},
              {"gross_open_bills", 1000}, {"unapplied_credits", 0}, {"amount", amount}, {"ties", true}};
}

TEST(ChaseRuleCases, TheAgesAnswerAndItsTile) {
  const Json asked = onbChaseAgesRequest(kCo, kAsOn);
  // The period starts on the 1 April on or before the as-on day: 15 March 2025 falls in the year
  // begun on 1 April 2024.
  EXPECT_EQ(asked["from_date"], "20240401");
  EXPECT_EQ(asked["clock"], "bill_date");
  EXPECT_EQ(asked["ageing_edges"], Json::array({30, 60, 90}));
  // The boundary itself: on 1 April the new year has begun, so the period starts that same day and
  // not a year earlier.
  EXPECT_EQ(onbChaseAgesRequest(kCo, u"20250401"_s)["from_date"], "20250401");

  // A later row for the same customer replaces the earlier; an amount as text is read.
  const auto ages = onbChaseAges(agesReply(Json::array({agesRow("L1", 5), agesRow("L1", "1200"), agesRow("L2")})), kAsOn, kCo);
  ASSERT_EQ(ages.size(), 2u);
  // The second L1 row wins over the first one's 5. Its amount is the text "1200", which the chase
  // rows reader would refuse as "Chase money missing"; the two readers differ in this.
  EXPECT_EQ(ages.at(u"L1"_s).amount, 1200);
  EXPECT_EQ(ages.at(u"L2"_s).amounts.at(u"31-60"_s), 300);

  Json noEdges = agesReply(Json::array());
  // An absent key passes, while edges that are present and different are refused, as the first
  // case of the table below shows.
  noEdges.erase("ageing_edges");
  EXPECT_TRUE(onbChaseAges(noEdges, kAsOn, kCo).empty()) << "no edges key is accepted";

  // The sentences go from the outside in: the reply's scope, the answer inside it, a row's
  // identity, then its amounts. Text is accepted as money only when it reads as a number, so
  // "many" is refused where "1200" is not.
  const struct {
    const char* name;
    std::function<void(Json&)> bend;
    const char* sentence;
  } refused[] = {
      {"edges 30, 60, 120", [](Json& r) { r["ageing_edges"] = Json::array({30, 60, 120}); }, "Bill age scope differs"},
      {"a band selected", [](Json& r) { r["selected_band"] = "0-30"; }, "Bill age scope differs"},
      {"one ledger", [](Json& r) { r["ledger_guid"] = "L1"; }, "Bill age scope differs"},
      {"another clock", [](Json& r) { r["clock"] = "due_date"; }, "Bill age scope differs"},
      {"another day", [](Json& r) { r["to_date"] = "20250314"; }, "Bill age scope differs"},
      {"R1", [](Json& r) { r["answer"]["report_id"] = "R1"; }, "Bill age answer differs"},
      {"the answer's clock", [](Json& r) { r["answer"]["scope"]["clock"] = "dueDate"; }, "Bill age answer differs"},
      {"four bands", [](Json& r) { r["answer"]["company_totals"]["bands"].erase(4); }, "Bill age answer differs"},
      {"rows not a list", [](Json& r) { r["answer"]["export_rows"] = "none"; }, "Bill age answer differs"},
      {"a row of another company", [](Json& r) { r["answer"]["export_rows"][0]["company_guid"] = "C2"; }, "Customer identity differs"},
      {"a row without its ledger", [](Json& r) { r["answer"]["export_rows"][0].erase("ledger_guid"); }, "Customer identity differs"},
      {"a band missing", [](Json& r) { r["answer"]["export_rows"][0]["band_amounts"].erase("91+"); }, "Amount missing"},
      {"a word for money", [](Json& r) { r["answer"]["export_rows"][0]["gross_open_bills"] = "many"; }, "Amount missing"},
  };
  for (const auto& c : refused) {
    Json r = agesReply(Json::array({agesRow("L1")}));
    c.bend(r);
    EXPECT_EQ(refusalSentence([&] { (void)onbChaseAges(r, kAsOn, kCo); }), QString::fromUtf8(c.sentence)) << c.name;
  }

  // The tile is drawn only when the split ties to the paisa.
  const auto drawn = [](Json row, double balance) {
    // Runs the row through the reader first, so the tile judges values as they are parsed. The
    // balance comes in separately because it is not part of the ages answer.
    return onbChaseAges(agesReply(Json::array({row})), kAsOn, kCo).at(u"L1"_s).drawsFor(balance);
  };
  EXPECT_TRUE(drawn(agesRow("L1"), 1000));
  EXPECT_FALSE(drawn(agesRow("L1"), 1000.01)) << "a one-paisa gap to the balance";
  // A band below zero stops the tile even when the bands add up to the open bills.
  Json below = agesRow("L1", 999.99, -0.01);
  // The bands now make 600 + 300 + 100 - 0.01 = 999.99, and the open bills, amount and balance are
  // all 999.99 too. Every sum ties, so only the negative band can stop the tile.
  below["gross_open_bills"] = 999.99;
  EXPECT_FALSE(drawn(below, 999.99)) << "a band of -0.01";
  Json small = agesRow("L1", 1000, -0.004);
  // The bands add up to 999.996, which is 1000.00 to the paisa, and -0.004 itself rounds to zero,
  // so neither the sum nor the sign stops the tile.
  EXPECT_TRUE(drawn(small, 1000)) << "-0.004 is no paisa";
  Json untied = agesRow("L1");
  // The text "true" is not the boolean: the row is still read without a refusal, but its tile is
  // not drawn.
  untied["ties"] = "true";
  EXPECT_FALSE(drawn(untied, 1000));
  Json apart = agesRow("L1");
  apart["gross_open_bills"] = 1000.01;
  EXPECT_FALSE(drawn(apart, 1000)) << "bands one paisa short of the open bills";
}

TEST(ChaseRuleCases, DayTexts) {
  // Only 1 takes the singular; 0 and negative numbers take "days".
  EXPECT_EQ(onbChaseDays(1), u"1 day"_s);
  EXPECT_EQ(onbChaseDays(0), u"0 days"_s);
  EXPECT_EQ(onbChaseDays(-2), u"-2 days"_s);
  // An empty list gives no text at all, so a caller can choose another sentence instead of
  // printing a bare "days".
  EXPECT_EQ(words(onbChaseDayList({})), u"(none)"_s);
  EXPECT_EQ(words(onbChaseDayList({30})), u"30 days"_s);
  // The same wording appears inside the pays line "Tally gives 15 or 30 days on different bills".
  EXPECT_EQ(words(onbChaseDayList({15, 30})), u"15 or 30 days"_s);
  EXPECT_EQ(words(onbChaseDayList({7, 15, 30})), u"7, 15 or 30 days"_s);
  // Nine days is the longest list written out in full; the tenth turns it into a range from the
  // first to the last.
  EXPECT_EQ(words(onbChaseDayList({1, 2, 3, 4, 5, 6, 7, 8, 9})), u"1, 2, 3, 4, 5, 6, 7, 8 or 9 days"_s);
  EXPECT_EQ(words(onbChaseDayList({5, 10, 15, 20, 25, 30, 45, 60, 75, 90})), u"5 to 90 days"_s) << "ten distinct days";
  // The day has no leading zero.
  EXPECT_EQ(onbChaseDayMonth(QDate(2025, 4, 5)), u"5 Apr"_s);
  EXPECT_EQ(onbChaseDayMonth(QDate(2025, 12, 31)), u"31 Dec"_s);
  EXPECT_EQ(onbChaseBucketLabel(OnbChaseBucket::dueNow), u"Due now"_s);
}

}  // namespace chase_rule_test
