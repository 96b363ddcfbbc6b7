// The bill-age split: the request, each refusal of the reply as a table, the paise sums that decide whether
// a split may be drawn, a customer's split for a row, and the band words, colours and bridge sentence.
#include "final/receivables/bill_age_split.h"
#include "core/errors.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

namespace bill_age_split_test {

using namespace bill_age_split;

// The five arguments follow the band order of company_totals' own list, the undated band last.
// They stay Json rather than numbers so that a case can pass text such as " 1250.50 " or "NaN".
Json bandsOf(Json a, Json b, Json c, Json d, Json e) {
  return Json{{"0-30", a}, {"31-60", b}, {"61-90", c}, {"91+", d}, {"Date not recorded", e}};
}

// A reply that parse accepts, which the cases copy and edit one thing at a time. The outer fields
// spell the method and clock in snake case while the answer's scope spells them in camel case, and
// both spellings are checked. The company's figures agree with each other: 100 + 200 + 300 + 400 +
// 0 = 1000 gross, less 50 = 950. L1's 1250.5 is more than that gross, so parse does not weigh
// customers against the company.
Json reply() {
  return Json{{"page_id", "receivables.ageing"},
              {"company_guid", "C1"},
              {"from_date", "20250401"},
              {"to_date", "20260331"},
              {"method", "fifo_adjusted"},
              {"clock", "bill_date"},
              {"ageing_edges", {30, 60, 90.0}},
              {"answer",
               {{"report_id", "R2"},
                {"state", "available"},
                {"scope", {{"company_guid", "C1"}, {"as_on", "20260331"}, {"method", "fifoAdjusted"}, {"clock", "billDate"}}},
                {"company_totals",
                 {{"bands", {"0-30", "31-60", "61-90", "91+", "Date not recorded"}},
                  {"band_amounts", bandsOf(100, 200, 300, 400, 0)},
                  {"gross_open_bills", 1000},
                  {"unapplied_credits", 50},
                  {"net_receivable", 950},
                  {"parties_that_do_not_tie", 0}}},
                {"export_rows",
                 Json::array({{{"company_guid", "C1"}, {"ledger_guid", "L1"}, {"amount", "1250.50"}, {"ties", true},
                               {"band_amounts", bandsOf(" 1250.50 ", 0, 0, 0, 0)},
                               {"gross_open_bills", 1250.5}, {"unapplied_credits", 0}}})}}}};
}

// Turns parse's outcome into text a table can compare: the FormatError's user message, or an empty
// string when the reply is accepted. An exception of another type is not caught here and fails the
// test. The day and company asked for stay the same, so an edit to the reply's own day or company
// counts as a mismatch.
QString refusal(const Json& r) {
  try {
    (void)BillAgeSplit::parse(r, QStringLiteral("20260331"), QStringLiteral("C1"));
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return {};
}

TEST(BillAgeSplitCases, RequestKeepsTheScopeFixed) {
  // Comparing the dumped text pins the order of the keys as well as their values.
  EXPECT_EQ(billAgeRequest("C1", "20250401", "20260331").dump(),
            R"({"company_guid":"C1","from_date":"20250401","to_date":"20260331","method":"fifo_adjusted","clock":"bill_date","ageing_edges":[30,60,90]})");
  // A start after the end is brought back to the end. The days are compared as text and their
  // length is not checked, so the seven-digit day below goes through unchanged.
  EXPECT_EQ(billAgeRequest("C1", "20260401", "20260331")["from_date"], "20260331");
  EXPECT_EQ(billAgeRequest("C1", "2026033", "20260331")["from_date"], "2026033");  // a prefix is the earlier
}

TEST(BillAgeSplitCases, RefusalsInOrder) {
  using Edit = std::function<void(Json&)>;
  // Each case makes one edit, so the sentence can be traced to it. Some near pairs differ: a
  // missing ageing_edges key is accepted but a null one is refused, and an empty list of rows is
  // accepted but an object in its place is not. "NaN" as text passes as an amount while "ten" does
  // not, so parse lets through figures that drawable() must turn down.
  const struct {
    const char* name;
    Edit edit;
    // Empty when the edited reply must still be accepted.
    const char* sentence;
  } cases[] = {
      {"as sent", [](Json&) {}, ""},
      {"no ageing_edges key", [](Json& r) { r.erase("ageing_edges"); }, ""},
      {"edges [30, 60]", [](Json& r) { r["ageing_edges"] = {30, 60}; }, "Bill age scope differs"},
      {"edges [30, 60, 91]", [](Json& r) { r["ageing_edges"] = {30, 60, 91}; }, "Bill age scope differs"},
      {"edges null", [](Json& r) { r["ageing_edges"] = nullptr; }, "Bill age scope differs"},
      {"edges as texts", [](Json& r) { r["ageing_edges"] = {"30", "60", "90"}; }, "Bill age scope differs"},
      {"a band sent back", [](Json& r) { r["selected_band"] = "0-30"; }, "Bill age scope differs"},
      {"a ledger sent back", [](Json& r) { r["ledger_guid"] = "L1"; }, "Bill age scope differs"},
      {"another day", [](Json& r) { r["to_date"] = "20260330"; }, "Bill age scope differs"},
      {"another method", [](Json& r) { r["method"] = "fifo"; }, "Bill age scope differs"},
      {"a scope ledger", [](Json& r) { r["answer"]["scope"]["selected_ledger_guid"] = "L1"; }, "Bill age answer differs"},
      {"report R1", [](Json& r) { r["answer"]["report_id"] = "R1"; }, "Bill age answer differs"},
      {"scope clock in snake case", [](Json& r) { r["answer"]["scope"]["clock"] = "bill_date"; }, "Bill age answer differs"},
      {"state unavailable", [](Json& r) { r["answer"]["state"] = "unavailable"; }, "Bill age answer differs"},
      {"wrong band name",
       [](Json& r) { r["answer"]["company_totals"]["bands"][4] = "Not recorded"; }, "Bill age bands differ"},
      {"bands out of order",
       [](Json& r) { r["answer"]["company_totals"]["bands"] = {"31-60", "0-30", "61-90", "91+", "Date not recorded"}; },
       "Bill age bands differ"},
      {"rows not a list", [](Json& r) { r["answer"]["export_rows"] = Json::object(); }, "Customer splits missing"},
      {"no rows", [](Json& r) { r["answer"]["export_rows"] = Json::array(); }, ""},
      {"empty ledger", [](Json& r) { r["answer"]["export_rows"][0]["ledger_guid"] = ""; }, "Customer identity differs"},
      {"another company", [](Json& r) { r["answer"]["export_rows"][0]["company_guid"] = "C2"; }, "Customer identity differs"},
      {"a non-map row", [](Json& r) { r["answer"]["export_rows"].push_back(5); }, "Customer identity differs"},
      {"repeated", [](Json& r) { r["answer"]["export_rows"].push_back(r["answer"]["export_rows"][0]); }, "Customer repeated"},
      {"band missing", [](Json& r) { r["answer"]["export_rows"][0]["band_amounts"].erase("91+"); }, "Amount missing"},
      {"band null", [](Json& r) { r["answer"]["company_totals"]["band_amounts"]["0-30"] = nullptr; }, "Amount missing"},
      {"band a word", [](Json& r) { r["answer"]["company_totals"]["band_amounts"]["0-30"] = "ten"; }, "Amount missing"},
      {"no gross", [](Json& r) { r["answer"]["company_totals"].erase("gross_open_bills"); }, "Amount missing"},
      {"no net", [](Json& r) { r["answer"]["company_totals"].erase("net_receivable"); }, "Amount missing"},
      {"NaN passes", [](Json& r) { r["answer"]["company_totals"]["band_amounts"]["0-30"] = "NaN"; }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built afresh for each case, since the edit changes it in place.
    Json r = reply();
    c.edit(r);
    // An accepted reply gives a null QString and the table an empty one; Qt compares the two as
    // equal.
    EXPECT_EQ(refusal(r), QString::fromUtf8(c.sentence));
  }
}

TEST(BillAgeSplitCases, ParsedSplit) {
  const BillAgeSplit split = BillAgeSplit::parse(reply(), "20260331", "C1");
  EXPECT_TRUE(split.company().drawable());
  // The reply sends the last edge as 90.0; a whole number written as a decimal is accepted and
  // kept as the int 90.
  EXPECT_EQ(split.edges(), (std::vector<int>{30, 60, 90}));
  // Stops the test here if L1 is absent, before the look-up below is dereferenced.
  ASSERT_EQ(split.customers().size(), 1u);
  const BillAges& l1 = *split.customer("L1");
  EXPECT_DOUBLE_EQ(l1.amount("0-30"), 1250.5);
  EXPECT_TRUE(l1.ties());
  Json noEdges = reply();
  noEdges.erase("ageing_edges");
  // With the key left out the reply still parses, and edges() is empty rather than filled with 30,
  // 60 and 90.
  EXPECT_FALSE(BillAgeSplit::parse(noEdges, "20260331", "C1").edges());
  // Without parties_that_do_not_tie the company never ties; a text "true" is no tie for a customer.
  Json r = reply();
  r["answer"]["company_totals"].erase("parties_that_do_not_tie");
  r["answer"]["export_rows"][0]["ties"] = "true";
  const BillAgeSplit loose = BillAgeSplit::parse(r, "20260331", "C1");
  EXPECT_FALSE(loose.company().ties());
  // The bands still add up to the gross of 1000, so the missing tie alone keeps the split from
  // being drawn.
  EXPECT_FALSE(loose.company().drawable());
  EXPECT_FALSE(loose.customer("L1")->ties());
}

// One customer's split with the given bands and open bills, tied, over a balance.
BillAges ages(Json bands, Json gross, Json balance = 100) {
  // Starts from the accepted reply, so the row keeps its ledger, its company and ties = true, and
  // only the three given figures vary.
  Json r = reply();
  Json& row = r["answer"]["export_rows"][0];
  row["band_amounts"] = std::move(bands);
  row["gross_open_bills"] = std::move(gross);
  row["amount"] = std::move(balance);
  // Returned by value: the parsed split is a temporary that ends with this statement, so a
  // reference into it would dangle.
  return *BillAgeSplit::parse(r, "20260331", "C1").customer("L1");
}

// Each band is rounded to paise before the sum. 100.004 and 0.004 give 10000 + 0, which matches
// 100.00; adding first would give 100.008, or 10001 paise, and match 100.01 instead. Plain doubles
// put 1.005 * 100 just under 100.5, so rounding that product would give 100 paise, not the 101
// wanted here.
TEST(BillAgeSplitCases, DrawableToThePaisa) {
  const struct {
    const char* name;
    Json bands, gross;
    // A gross of 0.005 is refused though its band equals it, so the gross must be above half a
    // paisa. With 100.01 and -0.005 the paise do tie, 10001 - 1 = 10000, and the negative band
    // alone refuses the split; -0.004 rounds to nothing and is allowed.
    bool drawable;
  } cases[] = {
      {"gross 0.005", bandsOf(0.005, 0, 0, 0, 0), 0.005, false},
      {"gross 0.0051", bandsOf(0.0051, 0, 0, 0, 0), 0.0051, true},
      {"a band of -0.004", bandsOf(100, -0.004, 0, 0, 0), 100, true},
      {"a band of -0.005", bandsOf(100.01, -0.005, 0, 0, 0), 100, false},
      {"100.004 and 0.004 against 100.00", bandsOf(100.004, 0.004, 0, 0, 0), "100.00", true},
      {"100.004 and 0.004 against 100.01", bandsOf(100.004, 0.004, 0, 0, 0), 100.01, false},
      {"1.005 is 101 paise", bandsOf(1.005, 0, 0, 0, 0), "1.01", true},
      {"a paisa short", bandsOf(50, 49.99, 0, 0, 0), 100, false},
      {"a NaN band", bandsOf("NaN", 0, 0, 0, 0), 100, false},
      {"infinite gross", bandsOf(100, 0, 0, 0, 0), "Infinity", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The balance stays at its default of 100 even where the gross is 0.0051, so it plays no part
    // in drawable().
    EXPECT_EQ(ages(c.bands, c.gross).drawable(), c.drawable);
  }
}

TEST(BillAgeSplitCases, SameBalanceAndForRow) {
  // 1000.004 rounds to 100000 paise, so it equals 1000 written as text or as a number, but not
  // 1000.01, which is 100001.
  const BillAges a = ages(bandsOf(1000, 0, 0, 0, 0), 1000, 1000.004);
  EXPECT_TRUE(a.sameBalance(Json("1000.00")));
  EXPECT_TRUE(a.sameBalance(Json(1000)));
  EXPECT_FALSE(a.sameBalance(Json(1000.01)));
  EXPECT_FALSE(a.sameBalance(Json()));
  EXPECT_FALSE(a.sameBalance(Json("a lot")));
  // An unreadable balance matches nothing, not even the same "NaN".
  EXPECT_FALSE(ages(bandsOf(1, 0, 0, 0, 0), 1, "NaN").sameBalance(Json("NaN")));
  // Half a paisa rounds away from zero on the negative side too: -0.005 becomes -1 paisa, the same
  // as -0.01.
  EXPECT_TRUE(ages(bandsOf(1, 0, 0, 0, 0), 1, -0.005).sameBalance(Json(-0.01)));

  // forRow lends a split only when the row's ledger is found and its amount equals the split's
  // balance to the paisa. A row with no ledger, or one that is not a map, gets none rather than an
  // error.
  const BillAgeSplit split = BillAgeSplit::parse(reply(), "20260331", "C1");
  EXPECT_TRUE(split.forRow(Json{{"ledger_guid", "L1"}, {"amount", 1250.5}}));
  EXPECT_FALSE(split.forRow(Json{{"ledger_guid", "L1"}, {"amount", 1250.49}}));  // a paisa off
  EXPECT_FALSE(split.forRow(Json{{"ledger_guid", "L2"}, {"amount", 1000}}));
  EXPECT_FALSE(split.forRow(Json{{"amount", 1000}}));
  EXPECT_FALSE(split.forRow(Json("L1")));
  Json numbered = reply();
  // A ledger sent as a number passes the identity check and is found again from a row holding the
  // same number.
  numbered["answer"]["export_rows"][0]["ledger_guid"] = 7;
  EXPECT_TRUE(BillAgeSplit::parse(numbered, "20260331", "C1").forRow(Json{{"ledger_guid", 7}, {"amount", " 1250.5 "}}));
}

TEST(BillAgeSplitCases, WordsColoursAndBridge) {
  EXPECT_EQ(billAgeLabel("0-30"), QStringLiteral("0–30 days"));
  EXPECT_EQ(billAgeLabel("91+"), QStringLiteral("91+ days"));
  EXPECT_EQ(billAgeLabel("Date not recorded"), QStringLiteral("Bill date not recorded"));
  // rgba() reads as alpha, red, green, blue, so the leading FF pins an opaque colour too. The flag
  // picks between two colours for the same band, as the 91+ pair shows.
  EXPECT_EQ(billAgeColour("0-30", true).rgba(), 0xFF16A34Au);
  EXPECT_EQ(billAgeColour("91+", false).rgba(), 0xFF991B1Bu);
  EXPECT_EQ(billAgeColour("91+", true).rgba(), 0xFFFCA5A5u);
  EXPECT_EQ(billAgeColour("Date not recorded", true).rgba(), 0xFF8A8A9Au);
  // A band name outside the five gets a grey rather than an error.
  EXPECT_EQ(billAgeColour("other", false).rgba(), 0xFF6B7280u);
  Json r = reply();
  // The bands still add up to 1000, so this split is not drawable, yet the sentence is written
  // from the three totals: 150000 - 25000.5 = 124999.5, with Indian digit grouping.
  r["answer"]["company_totals"]["gross_open_bills"] = 150000;
  r["answer"]["company_totals"]["unapplied_credits"] = 25000.5;
  r["answer"]["company_totals"]["net_receivable"] = 124999.5;
  EXPECT_EQ(billAgeBridgeText(BillAgeSplit::parse(r, "20260331", "C1").company()),
            QStringLiteral("Open bills ₹1,50,000.00 less credits not set against a bill ₹25,000.50 = ₹1,24,999.50"));
}

TEST(BillAgeSplitCases, BarSegmentsAndSpokenLabel) {
  // The gross of 100 does not match these bands, so segments are made without asking drawable().
  // 0.0045 is 0.45 of a paisa and would round to 0, but is raised to 1 so that it still shows; the
  // negative band is dropped.
  const BillAges a = ages(bandsOf(0.003, 0.0045, -1, "2000000000000", 250.5), 100);
  const std::vector<BarSegment> segments = billAgeSegments(a);
  // A 0.003 band has no segment; 0.0045 weighs 1; a huge one stops at 2^40.
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0].band, "31-60");
  EXPECT_EQ(segments[0].weight, 1);
  EXPECT_EQ(segments[1].weight, std::int64_t(1) << 40);
  // Below the cap the weight is the amount in paise: 250.5 gives 25050.
  EXPECT_EQ(segments[2].weight, 25050);
  // Bands of zero are left out of the spoken text.
  EXPECT_EQ(billAgeSpokenLabel(ages(bandsOf(0, 0, 0, 1500.5, 0), 1500.5)), QStringLiteral("Age of bills: 91+ days ₹1,500.50"));
  // One red segment alone.
  const auto red = billAgeSegments(ages(bandsOf(0, 0, 0, 10, 0), 10));
  ASSERT_EQ(red.size(), 1u);
  EXPECT_EQ(billAgeColour(red[0].band, false).rgba(), 0xFF991B1Bu);
}

}  // namespace bill_age_split_test
