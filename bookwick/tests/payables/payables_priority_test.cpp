// The supplier payment priority call: its request, and every sentence of its checks from mutated replies.
#include "core/errors.h"
#include "final/payables/supplier_due_now_api.h"
#include "tests/support/reply_refusals.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace payables_priority_test {

namespace sd = supplier_due_now;
using namespace Qt::Literals::StringLiterals;

// Tests the checks on a supplier payment priority reply in two ways. The first test takes a small
// valid reply, changes it case by case and compares the sentence, an empty one meaning it was
// taken. The second uses sixty suppliers in several lists and spoils two of them at once, to fix
// which fault is told. Bills nest in rows, rows in sections and sections in the reply; a bill gets
// its band and timing explanation only when it is built for a timing view.
Json bill(const std::string& ledger, const char* band = nullptr) {
  Json b{{"company_guid", "co-1"}, {"ledger_guid", ledger}, {"voucher_guid", "v-" + ledger}, {"remaining_amount", 500}};
  if (band) {
    b["band"] = band;
    b["timing_explanation"] = {{"as_on", "20240331"}, {"basis", "bill terms"}};
  }
  return b;
}
// The four timings add to the amount, 400 + 300 + 200 + 100 = 1000, and so do the two bills of
// 500. The bills are alike, which the check accepts.
Json row(const std::string& ledger) {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", ledger}, {"supplier", "SUPPLIER " + ledger}, {"amount", 1000},
              {"pending_overdue_amount", 400}, {"due_now_amount", 300}, {"not_due_amount", 200}, {"unassessed_amount", 100},
              {"supporting_bills", Json::array({bill(ledger), bill(ledger)})}};
}
// A full row with the three timing keys added, the same status going on the row and on its visible
// bill because the two must agree. The timing amount is 300 and the visible bill 500, and the
// check takes it; it is the books test that compares those sums.
Json banded(const std::string& ledger, const char* status) {
  Json r = row(ledger);
  r["timing_status"] = status;
  r["timing_amount"] = 300;
  r["visible_bills"] = Json::array({bill(ledger, status)});
  return r;
}
Json section(Json rows) {
  // Read before the move, which leaves rows empty; taken later, every count would be zero.
  const size_t n = rows.size();
  return Json{{"export_rows", std::move(rows)}, {"match_count", n}};
}
Json reply() {
  // The main list has no key of its own: its export_rows and match_count sit at the top of the
  // reply, so a case that changes r["match_count"] spoils the main list.
  Json r = section(Json::array({row("s1"), row("s2")}));
  r["question_id"] = "payables.payment_priority";
  // The null ledger means every supplier; the cases show that leaving the key out is taken as
  // well, but empty text is not.
  r["selections"] = {{"company_guid", "co-1"}, {"as_on", "20240331"}, {"ledger_guid", nullptr}, {"payment_order", "regular"}};
  r["state"] = "available";
  r["old_balances"] = section(Json::array({row("s3")}));
  r["unassessed_review"] = section(Json::array());
  // A salary row is held to less: it has no company, bills or timings here and still passes. Its
  // amount is needed, and a company, if given, must be the one asked.
  r["salary_creditors"] = section(Json::array({{{"ledger_guid", "staff-1"}, {"supplier", "RAVI (SALARY)"}, {"amount", "25000"}}}));
  // The two suppliers of the main list come back here, one in each view, and the empty third view
  // shows that no rows with a count of zero is valid.
  r["timing_views"] = {{"dueNow", section(Json::array({banded("s1", "dueNow")}))},
                       {"overdue", section(Json::array({banded("s2", "overdue")}))},
                       {"notYetDue", section(Json::array())}};
  r["payment_order_options"] = Json::array({{{"key", "regular"}, {"label", "Regular suppliers first"}}});
  return r;
}

// Runs the check alone, without any cloud call, and gives the refusal's sentence or an empty
// string.
QString failure(const Json& r, const sd::Request& asked) {
  return refusalSentence([&] { sd::check(r, asked); });
}

TEST(PriorityReplyChecks, EverySentenceFromAMutatedReply) {
  // The company comes before the day here, the reverse of the payments-due request. All four
  // fields are text, so a swap would compile.
  const sd::Request all{u"co-1"_s, u"20240331"_s, std::nullopt, u"regular"_s};
  const char* kMatch = "Payment list does not match this selection.";
  const char* kBand = "Payment band is incomplete.";
  const char* kList = "Incomplete payment list.";
  const char* kIdentity = "Supplier identity changed.";
  const char* kAmount = "Supplier amount is missing.";
  const char* kBill = "Supporting bill identity changed.";
  const char* kTiming = "Incomplete payment timing view.";
  const char* kBillTiming = "Bill timing does not match this selection.";
  // Some cases settle the order of the checks. An unavailable reply needs no lists, while a zero
  // one goes through all the checks. When a timing view is missing and the main count is wrong
  // too, the band sentence is told, so the bands are looked at before the main list.
  const std::vector<ReplyMutation> cases{
      {"as it comes", [](Json&) {}, ""},
      {"another question", [](Json& r) { r["question_id"] = "payables.position"; }, kMatch},
      {"no selections", [](Json& r) { r.erase("selections"); }, kMatch},
      {"another day", [](Json& r) { r["selections"]["as_on"] = "20240330"; }, kMatch},
      {"another order echoed", [](Json& r) { r["selections"]["payment_order"] = "highestOwed"; }, kMatch},
      {"an empty-text ledger echo for all", [](Json& r) { r["selections"]["ledger_guid"] = ""; }, kMatch},
      {"no ledger echo at all", [](Json& r) { r["selections"].erase("ledger_guid"); }, ""},
      {"an unknown state", [](Json& r) { r["state"] = "error"; }, kMatch},
      {"unavailable without lists", [](Json& r) {
         // Builds a new reply with only these three keys; the selections are copied into it before
         // it replaces r.
         r = Json{{"question_id", "payables.payment_priority"}, {"selections", r["selections"]}, {"state", "unavailable"}};
       }, ""},
      {"zero goes through the checks", [](Json& r) { r["state"] = "zero"; r["match_count"] = 5; }, kList},
      {"a dueNow row marked overdue", [](Json& r) { r["timing_views"]["dueNow"]["export_rows"][0]["timing_status"] = "overdue"; }, kBand},
      {"a band before a bad main list", [](Json& r) { r["timing_views"].erase("notYetDue"); r["match_count"] = 7; }, kBand},
      {"no timing views: no bands", [](Json& r) { r.erase("timing_views"); }, ""},
      {"count 3 with two rows", [](Json& r) { r["match_count"] = 3; }, kList},
      {"no old balances", [](Json& r) { r.erase("old_balances"); }, kList},
      {"a row no map", [](Json& r) { r["export_rows"][0] = 1; }, kIdentity},
      {"a row of another company", [](Json& r) { r["export_rows"][1]["company_guid"] = "co-2"; }, kIdentity},
      {"a row with an empty ledger", [](Json& r) { r["old_balances"]["export_rows"][0]["ledger_guid"] = ""; }, kIdentity},
      {"a row without bills", [](Json& r) { r["export_rows"][0].erase("supporting_bills"); }, kIdentity},
      {"salary of another company", [](Json& r) { r["salary_creditors"]["export_rows"][0]["company_guid"] = "co-2"; }, kIdentity},
      {"salary without its amount", [](Json& r) { r["salary_creditors"]["export_rows"][0].erase("amount"); }, kAmount},
      {"an amount with blanks", [](Json& r) { r["export_rows"][0]["amount"] = " 1000.50 "; }, ""},
      {"an amount with a comma", [](Json& r) { r["export_rows"][0]["amount"] = "1,000"; }, kAmount},
      {"an amount NaN", [](Json& r) { r["export_rows"][0]["due_now_amount"] = "NaN"; }, kAmount},
      {"an amount infinite", [](Json& r) { r["export_rows"][0]["pending_overdue_amount"] = "inf"; }, kAmount},
      {"no not-due amount", [](Json& r) { r["export_rows"][1].erase("not_due_amount"); }, kAmount},
      {"an opening bill without a voucher", [](Json& r) { r["export_rows"][0]["supporting_bills"][0]["voucher_guid"] = ""; }, ""},
      {"a bill with no voucher key", [](Json& r) { r["export_rows"][0]["supporting_bills"][0].erase("voucher_guid"); }, kBill},
      {"a bill of another supplier", [](Json& r) { r["export_rows"][0]["supporting_bills"][1]["ledger_guid"] = "s2"; }, kBill},
      {"a bill without its amount", [](Json& r) { r["export_rows"][1]["supporting_bills"][0].erase("remaining_amount"); }, kBill},
      {"a row of an unknown band", [](Json& r) { r["export_rows"][0]["timing_status"] = "later"; }, kTiming},
      {"an empty visible_bills", [](Json& r) { r["timing_views"]["overdue"]["export_rows"][0]["visible_bills"] = Json::array(); }, kTiming},
      {"no timing amount", [](Json& r) { r["timing_views"]["overdue"]["export_rows"][0].erase("timing_amount"); }, kTiming},
      {"an explanation of another day", [](Json& r) {
         // The band is left right, so the wrong day in the explanation is the single fault.
         r["timing_views"]["dueNow"]["export_rows"][0]["visible_bills"][0]["timing_explanation"]["as_on"] = "20240330";
       }, kBillTiming},
      {"a visible bill of another band", [](Json& r) { r["timing_views"]["overdue"]["export_rows"][0]["visible_bills"][0]["band"] = "dueNow"; }, kBillTiming},
      // Bills are read by where the bill before held each key: a bill of another shape, a later bill that
      // differs, a ledger given as a number, amounts in every text form.
      {"a bill's members in another order", [](Json& r) {
         // Erasing the company and adding it again moves it to the end of the bill, as Json keeps
         // its keys in the order they were added. The second bill then has another layout than the
         // first, and must still be read right.
         Json& b = r["export_rows"][0]["supporting_bills"][1];
         // A copy, because the erase below destroys the value in the bill.
         const Json company = b["company_guid"];
         b.erase("company_guid");
         b["company_guid"] = company;
       }, ""},
      {"a reordered bill of another company", [](Json& r) {
         // Both the place and the value change, so a check that looked only at the old place would
         // miss the wrong company.
         Json& b = r["export_rows"][1]["supporting_bills"][1];
         b.erase("company_guid");
         b["company_guid"] = "co-2";
       }, kBill},
      {"the last bill of another company", [](Json& r) { r["old_balances"]["export_rows"][0]["supporting_bills"][1]["company_guid"] = "co-2"; }, kBill},
      {"a bill's company a number", [](Json& r) { r["export_rows"][1]["supporting_bills"][0]["company_guid"] = 1; }, kBill},
      {"a ledger a number on the row and its bills", [](Json& r) {
         // A ledger given as the number 7 is accepted when the row and all its bills say the same.
         Json& row = r["export_rows"][0];
         row["ledger_guid"] = 7;
         for (Json& b : row["supporting_bills"]) b["ledger_guid"] = 7;
       }, ""},
      {"a ledger a number on the row and a text on a bill", [](Json& r) {
         Json& row = r["export_rows"][0];
         row["ledger_guid"] = 7;
         // One bill has the number 7 and the other the text "7"; both count as the row's ledger,
         // so the comparison goes by the written value and not by its JSON type.
         row["supporting_bills"][0]["ledger_guid"] = 7;
         row["supporting_bills"][1]["ledger_guid"] = "7";
       }, ""},
      {"a bill's ledger a number of another", [](Json& r) { r["export_rows"][0]["supporting_bills"][1]["ledger_guid"] = 8; }, kBill},
      {"a visible bill without its band", [](Json& r) { r["timing_views"]["dueNow"]["export_rows"][0]["visible_bills"][0].erase("band"); }, kBillTiming},
      {"a visible bill's explanation no map", [](Json& r) {
         // Text where a map is expected must end in the sentence, not in an exception of the JSON
         // library.
         r["timing_views"]["overdue"]["export_rows"][0]["visible_bills"][0]["timing_explanation"] = "20240331";
       }, kBillTiming},
      {"a bill's amount a signed text", [](Json& r) { r["export_rows"][0]["supporting_bills"][0]["remaining_amount"] = "-500.25"; }, ""},
      {"a bill's amount with a plus", [](Json& r) { r["export_rows"][0]["supporting_bills"][0]["remaining_amount"] = "+500"; }, ""},
      {"a bill's amount with blanks", [](Json& r) { r["export_rows"][0]["supporting_bills"][0]["remaining_amount"] = " 500 "; }, ""},
      {"a bill's amount with an exponent", [](Json& r) { r["export_rows"][0]["supporting_bills"][0]["remaining_amount"] = "5e2"; }, ""},
      {"a bill's amount ending in a point", [](Json& r) { r["export_rows"][0]["supporting_bills"][0]["remaining_amount"] = "500."; }, ""},
      {"a bill's amount empty", [](Json& r) { r["export_rows"][0]["supporting_bills"][0]["remaining_amount"] = ""; }, kBill},
      {"a bill's amount a lone sign", [](Json& r) { r["export_rows"][0]["supporting_bills"][0]["remaining_amount"] = "-"; }, kBill},
      {"a bill's amount two points", [](Json& r) { r["export_rows"][0]["supporting_bills"][0]["remaining_amount"] = "5.0.0"; }, kBill},
      {"a bill's amount past every number", [](Json& r) { r["export_rows"][0]["supporting_bills"][0]["remaining_amount"] = std::string(400, '9'); }, kBill},
      {"a bill's amount in other digits", [](Json& r) { r["export_rows"][0]["supporting_bills"][0]["remaining_amount"] = "\u0665\u0660\u0660"; }, kBill},
  };
  // The amount cases above draw the line for text: signs, blanks around it, an exponent such as
  // 5e2 and a closing point are read as numbers. Empty text, a lone sign, two points, digits of
  // another script and 400 nines, which is beyond the range of a double, are refused.
  expectEachRefusal(cases, [] { return reply(); }, [&](const Json& r) { return failure(r, all); });
  // One supplier: his GUID echoed, every row his.
  const sd::Request his{u"co-1"_s, u"20240331"_s, u"s1"_s, u"oldestOwed"_s};
  Json r = reply();
  // Both echoes are set to what is asked, so the reply passes the selection check and the refusal
  // comes from the row of s2 in the main list.
  r["selections"]["ledger_guid"] = "s1";
  r["selections"]["payment_order"] = "oldestOwed";
  EXPECT_EQ(failure(r, his), QString::fromUtf8(kIdentity)) << "s2's row in his list";
  // The null that stands for every supplier does not do when one was asked, and this is found
  // before the rows are looked at.
  r["selections"]["ledger_guid"] = nullptr;
  EXPECT_EQ(failure(r, his), QString::fromUtf8(kMatch));
  // The request: the ledger left out for every supplier.
  EXPECT_EQ(sd::request(all), (Json{{"company_guid", "co-1"}, {"as_on", "20240331"}, {"payment_order", "regular"}}));
  // For one supplier the key is there with his GUID.
  EXPECT_EQ(sd::request(his)["ledger_guid"], "s1");
}

// A company's worth of creditors, whose lists are checked apart: every creditor in the list, in a timing view and
// among the old balances.
Json largeReply() {
  // Starts from the small reply, so its selections, salary list, dueNow and overdue views stay as
  // they were.
  Json r = reply();
  Json rows = Json::array(), old = Json::array(), notYetDue = Json::array();
  for (int i = 0; i < 60; ++i) {
    // Ledgers run from s1 to s60, so index 59 in the cases below is s60, the last row of each long
    // list.
    const std::string ledger = "s" + std::to_string(i + 1);
    rows.push_back(row(ledger));
    old.push_back(row(ledger));
    notYetDue.push_back(banded(ledger, "notYetDue"));
  }
  r["export_rows"] = rows;
  // The count has to change along with the rows: left at 2 against sixty rows, the reply would be
  // refused as an incomplete list.
  r["match_count"] = rows.size();
  r["old_balances"] = section(old);
  r["timing_views"]["notYetDue"] = section(notYetDue);
  return r;
}

// The cases with two faults fix which one is told: a fault in the main list goes before one in the
// old balances, and one in the salary list before one in the timing views. That must hold
// whichever list is finished first.
TEST(PriorityReplyChecks, ALargeReplyIsRefusedByItsFirstFailingListInOrder) {
  const sd::Request all{u"co-1"_s, u"20240331"_s, std::nullopt, u"regular"_s};
  const char* kIdentity = "Supplier identity changed.";
  const char* kAmount = "Supplier amount is missing.";
  const char* kBill = "Supporting bill identity changed.";
  const char* kBillTiming = "Bill timing does not match this selection.";
  // Changes the band of the bill only and leaves the row's timing_status as it was, so the
  // sentence is the one about the bill's timing and not the one about the band.
  const auto lastBand = [](Json& r) { r["timing_views"]["notYetDue"]["export_rows"][59]["visible_bills"][0]["band"] = "dueNow"; };
  const std::vector<ReplyMutation> cases{
      {"as it comes", [](Json&) {}, ""},
      {"the last list's last bill of another band", lastBand, kBillTiming},
      {"the old balances' last row of another company", [](Json& r) { r["old_balances"]["export_rows"][59]["company_guid"] = "co-2"; },
       kIdentity},
      {"salary without its amount, and the last list wrong", [&](Json& r) {
         // The salary fault comes earlier in the order than the timing view's, so its sentence is
         // expected although both are wrong.
         r["salary_creditors"]["export_rows"][0].erase("amount");
         lastBand(r);
       }, kAmount},
      {"the main list's last bill wrong, and an old balance too", [](Json& r) {
         // The GUID s1 is a real supplier of this reply but not the owner of this row, which is
         // s60's; a bill is compared with its own row.
         r["export_rows"][59]["supporting_bills"][1]["ledger_guid"] = "s1";
         // This fault is in the very first old balance, while the main list's is in its last bill;
         // the main list is still the one told.
         r["old_balances"]["export_rows"][0]["company_guid"] = "co-2";
       }, kBill},
  };
  // Passes largeReply itself and not its result, so that a case can be given a newly built reply.
  expectEachRefusal(cases, largeReply, [&](const Json& r) { return failure(r, all); });
}

}  // namespace payables_priority_test
