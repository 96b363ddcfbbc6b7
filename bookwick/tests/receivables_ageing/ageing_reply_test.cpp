// The ageing read's checks as a table: one broken field of a passing reply per case, with the sentence it
// must fail with (or none: accepted); the readers and the band labels.
#include "core/errors.h"
#include "final/receivables/ageing_reply.h"
#include "tests/receivables_ageing/ageing_fixture.h"

#include <gtest/gtest.h>
#include <functional>

namespace ageing_reply_test {

using ageing_reply::AgeingCheck;
using ageing_reply::AgeingSelection;

// One row of the table. setUp changes what is asked before the reply is built, so the reply echoes
// it; breakIt then spoils the finished reply.
struct Case {
  const char* what;
  std::function<void(AgeingCheck&)> setUp;  // the selection and check context
  std::function<void(Json&)> breakIt;       // the reply as it came
  const char* sentence;                     // nullptr: accepted
};

// An empty text means accepted. Only FormatError is caught: a JSON library exception from a badly
// shaped reply would escape and fail the test, so the checks have to report bad shapes themselves.
QString outcome(const AgeingCheck& check, const Json& reply) {
  try {
    ageing_reply::validateReply(reply, check);
    return {};
  } catch (const FormatError& e) {
    return e.userMessage();
  }
}

// These fill the hooks a case does not need; calling an empty std::function would throw.
void none(AgeingCheck&) {}
void nothing(Json&) {}
void band(AgeingCheck& c, const char* b) { c.asked.band = QString::fromLatin1(b); }

TEST(AgeingReplyCases, EachCheckHasItsSentence) {
  // The cases without a column_view mark out when the debtor checks run: with `columns` on, or
  // with the band 91+. They do not run at the plain bands level, for On Account, or for one debtor
  // even with `columns` on. This is why the cases that break debtor rows or GUID lists turn
  // `columns` on first; otherwise the broken field would go unread and the reply would pass.
  const std::vector<Case> cases = {
      {"a passing reply", none, nothing, nullptr},
      {"a band's bills pass", [](AgeingCheck& c) { band(c, "91+"); }, nothing, nullptr},
      {"one debtor's bills pass", [](AgeingCheck& c) { band(c, "0-30"), c.asked.ledgerGuid = QStringLiteral("D1"); }, nothing, nullptr},
      {"bills without a band are not looked at", none, [](Json& r) { r["bills"] = "garbage"; }, nullptr},
      {"page id", none, [](Json& r) { r["page_id"] = "receivables.other"; }, "Ageing scope differs"},
      {"company echo", none, [](Json& r) { r["company_guid"] = "C2"; }, "Ageing scope differs"},
      {"to date echo", none, [](Json& r) { r["to_date"] = "20260330"; }, "Ageing scope differs"},
      {"method echo", none, [](Json& r) { r["method"] = "tally_references"; }, "Ageing scope differs"},
      {"clock echo", none, [](Json& r) { r["clock"] = "bill_date"; }, "Ageing scope differs"},
      {"a band echoed when none was sent", none, [](Json& r) { r["selected_band"] = "91+"; }, "Ageing scope differs"},
      {"ledger echo", none, [](Json& r) { r["ledger_guid"] = "D1"; }, "Ageing scope differs"},
      {"edges 30.0 for 30", [](AgeingCheck& c) { c.asked.edges = std::vector<std::int64_t>{30, 60, 90}; },
       [](Json& r) { r["ageing_edges"] = Json::array({30.0, 60.0, 90.0}); }, "Ageing scope differs"},
      {"edges echoed as sent", [](AgeingCheck& c) { c.asked.edges = std::vector<std::int64_t>{30, 60, 90}; }, nothing, nullptr},
      {"edges echoed when none were sent", none, [](Json& r) { r["ageing_edges"] = Json::array({30}); }, "Ageing scope differs"},
      {"report id", none, [](Json& r) { r["answer"]["report_id"] = "R3"; }, "Ageing answer differs"},
      {"scope method in snake case", none, [](Json& r) { r["answer"]["scope"]["method"] = "fifo_adjusted"; }, "Ageing answer differs"},
      {"scope as-on", none, [](Json& r) { r["answer"]["scope"]["as_on"] = "20260301"; }, "Ageing answer differs"},
      {"unknown state", none, [](Json& r) { r["answer"]["state"] = "stale"; }, "Ageing answer differs"},
      {"state zero with empty bands",
       none, [](Json& r) {
         // "zero" is an accepted state next to "available"; an unknown one such as "stale" is
         // refused.
         r["answer"]["state"] = "zero";
         // The bands have to be a list but may be an empty one; a text in the same place fails
         // with "Bands missing".
         r["answer"]["totals"]["bands"] = Json::array();
       }, nullptr},
      {"dashboard figure differs", [](AgeingCheck& c) { c.netReceivable = Json(3900.49), c.dashboardToDate = c.asked.toDate; },
       nothing, "Ageing and dashboard balance differ"},
      {"dashboard figure as text, exact", [](AgeingCheck& c) { c.netReceivable = Json("3900.50"), c.dashboardToDate = c.asked.toDate; },
       nothing, nullptr},
      {"cross-check skipped once the date moved", [](AgeingCheck& c) { c.netReceivable = Json(1.0), c.dashboardToDate = u"20260401"_qs; },
       nothing, nullptr},
      {"bands not a list", none, [](Json& r) { r["answer"]["totals"]["bands"] = "Not due"; }, "Bands missing"},
      {"band counts missing", none, [](Json& r) { r["answer"]["totals"].erase("band_counts"); }, "Bands missing"},
      {"an amount as text", none, [](Json& r) { r["answer"]["totals"]["band_amounts"]["0-30"] = "1000.50"; }, nullptr},
      {"a count as text", none, [](Json& r) { r["answer"]["totals"]["band_counts"]["0-30"] = "1"; }, "Count missing"},
      {"a count 1.0", none, [](Json& r) { r["answer"]["totals"]["band_counts"]["0-30"] = 1.0; }, "Count missing"},
      {"a null amount", none, [](Json& r) { r["answer"]["totals"]["band_amounts"]["91+"] = nullptr; }, "Amount unavailable"},
      {"net receivable missing", none, [](Json& r) { r["answer"]["totals"].erase("net_receivable"); }, "Amount unavailable"},
      {"sale open bills not an amount", none, [](Json& r) { r["answer"]["totals"]["sale_open_bills"] = "n/a"; }, "Amount unavailable"},
      {"On Account unpaid not an amount", none, [](Json& r) { r["answer"]["totals"]["on_account_unpaid"] = "x"; }, "Amount unavailable"},
      {"column view not checked at the bands level", none,
       [](Json& r) { r["answer"]["totals"].erase("column_view"); }, nullptr},
      {"column view checked while a debtor view is on", [](AgeingCheck& c) { c.columns = true; },
       [](Json& r) { r["answer"]["totals"].erase("column_view"); }, "Debtor group identity differs"},
      {"column view checked for a band", [](AgeingCheck& c) { band(c, "91+"); },
       [](Json& r) { r["answer"]["totals"].erase("column_view"); }, "Debtor group identity differs"},
      {"column view not checked for On Account", [](AgeingCheck& c) { band(c, "On Account"); },
       [](Json& r) { r["answer"]["totals"].erase("column_view"); }, nullptr},
      {"column view never checked for one debtor", [](AgeingCheck& c) { c.columns = true, c.asked.ledgerGuid = u"D1"_qs; },
       [](Json& r) { r["answer"]["totals"].erase("column_view"); }, nullptr},
      {"a debtor count off", [](AgeingCheck& c) { c.columns = true; },
       [](Json& r) { r["answer"]["full_source_count"] = 3; }, "Complete debtor report missing"},
      {"open bill count missing", [](AgeingCheck& c) { c.columns = true; },
       [](Json& r) { r["answer"]["totals"].erase("open_bill_count"); }, "Complete debtor report missing"},
      {"a repeated debtor", [](AgeingCheck& c) { c.columns = true; },
       [](Json& r) { r["answer"]["export_rows"][1]["ledger_guid"] = "D1"; }, "Debtor identity or count missing"},
      {"a blank customer", [](AgeingCheck& c) { c.columns = true; },
       [](Json& r) { r["answer"]["export_rows"][1]["customer"] = "  "; }, "Debtor identity or count missing"},
      {"a debtor of another company", [](AgeingCheck& c) { c.columns = true; },
       [](Json& r) { r["answer"]["export_rows"][0]["company_guid"] = "C2"; }, "Debtor identity or count missing"},
      {"a debtor's closing as null", [](AgeingCheck& c) { c.columns = true; },
       [](Json& r) { r["answer"]["export_rows"][0]["amount"] = nullptr; }, "Amount unavailable"},
      {"a debtor's band count missing", [](AgeingCheck& c) { c.columns = true; },
       [](Json& r) { r["answer"]["export_rows"][0]["band_counts"].erase("91+"); }, "Debtor band count missing"},
      {"a GUID twice in one list", [](AgeingCheck& c) { c.columns = true; },
       [](Json& r) { r["answer"]["totals"]["column_view"]["aged_ledger_guids"] = Json::array({"D1", "D1"}); },
       "Debtor group identity differs"},
      {"a GUID without a debtor row", [](AgeingCheck& c) { c.columns = true; },
       [](Json& r) { r["answer"]["totals"]["column_view"]["other_ledger_guids"] = Json::array({"D9"}); },
       "Debtor group identity differs"},
      {"a GUID in both lists", [](AgeingCheck& c) { c.columns = true; },
       [](Json& r) { r["answer"]["totals"]["column_view"]["other_ledger_guids"] = Json::array({"D1", "D2"}); },
       "Debtor report omitted a ledger"},
      {"a debtor in neither list", [](AgeingCheck& c) { c.columns = true; },
       [](Json& r) { r["answer"]["totals"]["column_view"]["other_ledger_guids"] = Json::array(); },
       "Debtor report omitted a ledger"},
      {"a band missing its list", [](AgeingCheck& c) { c.columns = true; },
       [](Json& r) { r["answer"]["totals"]["column_view"]["band_ledger_guids"].erase("0-30"); },
       "Debtor group identity differs"},
      {"a band's debtor count off", [](AgeingCheck& c) { c.columns = true; },
       [](Json& r) { r["answer"]["totals"]["band_customer_counts"]["0-30"] = 2; }, "Band debtor count differs"},
      {"bills of another report", [](AgeingCheck& c) { band(c, "91+"); },
       [](Json& r) { r["bills"]["report_id"] = "R2"; }, "Ageing answer differs"},
      {"bills scoped to another band", [](AgeingCheck& c) { band(c, "91+"); },
       [](Json& r) { r["bills"]["scope"]["selected_ageing_band"] = "0-30"; }, "Band scope missing"},
      {"bills without a rows list", [](AgeingCheck& c) { band(c, "91+"); },
       [](Json& r) { r["bills"]["export_rows"] = Json::object(); }, "Band scope missing"},
      {"band total not an amount", [](AgeingCheck& c) { band(c, "91+"); },
       [](Json& r) { r["bills"]["selection_totals"]["amount"] = true; }, "Amount unavailable"},
      {"a bill of another band", [](AgeingCheck& c) { band(c, "91+"); },
       [](Json& r) { r["bills"]["export_rows"][0]["band"] = "0-30"; }, "Bill identity differs"},
      {"a bill of another company", [](AgeingCheck& c) { band(c, "91+"); },
       [](Json& r) { r["bills"]["export_rows"][0]["company_guid"] = "C2"; }, "Bill identity differs"},
      {"a bill without a ledger", [](AgeingCheck& c) { band(c, "91+"); },
       [](Json& r) { r["bills"]["export_rows"][0]["ledger_guid"] = nullptr; }, "Bill identity differs"},
      {"a bill of another debtor", [](AgeingCheck& c) { band(c, "91+"), c.asked.ledgerGuid = u"D1"_qs; },
       [](Json& r) { r["bills"]["export_rows"][0]["ledger_guid"] = "D2"; }, "Bill identity differs"},
      {"a bill amount that does not read", [](AgeingCheck& c) { band(c, "91+"); },
       [](Json& r) { r["bills"]["export_rows"][0]["amount"] = "2,500"; }, "Amount unavailable"},
      {"a customer's waiting figure that does not read", [](AgeingCheck& c) { band(c, "91+"); },
       [](Json& r) { r["bills"]["export_rows"][0]["customer_waiting"] = "soon"; }, "Amount unavailable"},
  };
  for (const Case& c : cases) {
    // Starts without a dashboard figure, so the cross-check matters only where setUp gives one.
    // 3900.49 against 3900.5 is refused, while the text "3900.50" is equal. With the dashboard at
    // 20260401 and the reply at 20260331 the two are not compared, so even 1.0 passes.
    AgeingCheck check;
    // Set before setUp, whose hooks add a band, a ledger or edges to this selection; the other way
    // round their changes would be lost.
    check.asked = ageing_fixture::selection();
    c.setUp(check);
    // Built from the changed selection, so its echoes match what was asked and the field broken
    // next is the only thing wrong. In the edges case the fixture echoes 30, 60, 90 and the hook
    // swaps in 30.0, 60.0, 90.0. The JSON library finds 30 and 30.0 equal, so the check has to
    // look at the number's type too.
    Json reply = ageing_fixture::reply(check.asked);
    c.breakIt(reply);
    // A null sentence becomes a null QString, which equals the empty text of an accepted reply.
    // EXPECT lets the other cases run on, and the case's name tells them apart, as they all fail
    // on this one line.
    EXPECT_EQ(outcome(check, reply), c.sentence ? QString::fromLatin1(c.sentence) : QString()) << c.what;
  }
}

TEST(AgeingReplyCases, ReadersAndRequest) {
  // Amounts may come as numbers or as numeric text, while counts must be integers: "1" and 1.0 are
  // both refused as counts in the table above.
  EXPECT_EQ(ageing_reply::amount(Json("1234.50")), 1234.5);
  EXPECT_EQ(ageing_reply::amount(Json(-250)), -250);
  // The text "null" is refused like a real null, and "12abc" shows that the whole text must be a
  // number, not just its start.
  for (const Json& bad : {Json(nullptr), Json("null"), Json(true), Json("12abc"), Json::object()}) {
    EXPECT_THROW(ageing_reply::amount(bad), FormatError) << bad.dump();
  }
  // The shape readers do not throw: what is not an object reads as an empty one, and what is not a
  // list as an empty list.
  EXPECT_TRUE(ageing_reply::map(Json(3)).empty());
  // An element that is not an object is kept as an empty map and not dropped, so the list keeps
  // its length and the rows their positions.
  const auto m = ageing_reply::maps(Json::array({Json{{"a", 1}}, 5}));
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0]["a"], 1);
  EXPECT_TRUE(m[1].empty());
  EXPECT_TRUE(ageing_reply::maps(Json("x")).empty());

  AgeingSelection s = ageing_fixture::selection();
  // Compares the text, so the order of the keys counts as well. Unset band, ledger and edges are
  // left out of the request, whereas the reply echoes an unset band or ledger as null.
  EXPECT_EQ(ageing_reply::request(s).dump(),
            R"({"company_guid":"C1","from_date":"20250401","to_date":"20260331","method":"fifo_adjusted","clock":"due_date"})");
  s.band = u"91+"_qs;
  s.ledgerGuid = u"D1"_qs;
  // The optional keys follow the clock in the order band, ledger, edges, and the edges are written
  // as whole numbers.
  s.edges = std::vector<std::int64_t>{30, 60, 90};
  EXPECT_EQ(ageing_reply::request(s).dump(),
            R"({"company_guid":"C1","from_date":"20250401","to_date":"20260331","method":"fifo_adjusted","clock":"due_date","band":"91+","ledger_guid":"D1","ageing_edges":[30,60,90]})");
}

// Pins the wording shown for a band key under both clocks, including keys that are not a range of
// days.
TEST(AgeingReplyCases, BandLabelsByClock) {
  // Only a range starting at 0 reads differently: "0-30" is 1–30 days by due date and 0–30 days by
  // bill date, while "46-90" is the same in both. "91+" has a wording of its own, though "120+"
  // keeps its number. A key that is neither a range nor a known name, such as "later" or an empty
  // one, becomes "Open bills".
  const struct {
    const char* key;
    const char* due;
    const char* bill;
  } labels[] = {
      {"0-30", "1–30 days", "0–30 days"},
      {"0-45", "1–45 days", "0–45 days"},
      {"46-90", "46–90 days", "46–90 days"},
      {"120+", "120+ days", "120+ days"},
      {"91+", "More than 90 days", "More than 90 days"},
      {"On Account", "On Account · not linked to a bill", "On Account · not linked to a bill"},
      {"Own branches", "Your own branches · not customers", "Your own branches · not customers"},
      {"Money you paid", "Not from sales · money you paid", "Not from sales · money you paid"},
      {"", "Open bills", "Open bills"},
      {"later", "Open bills", "Open bills"},
  };
  for (const auto& l : labels) {
    // Read as UTF-8 because the labels hold en dashes and middle dots, which fromLatin1 would
    // split into wrong characters.
    EXPECT_EQ(ageing_reply::bandLabel(QString::fromUtf8(l.key), u"due_date"_qs), QString::fromUtf8(l.due)) << l.key;
    EXPECT_EQ(ageing_reply::bandLabel(QString::fromUtf8(l.key), u"bill_date"_qs), QString::fromUtf8(l.bill)) << l.key;
  }
}

}  // namespace ageing_reply_test
