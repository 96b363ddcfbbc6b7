// The supplier payment priority call: its request, and every sentence of its checks from mutated replies.
#include "core/errors.h"
#include "final/payables/supplier_due_now_api.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace payables_priority_test {

namespace sd = supplier_due_now;
using namespace Qt::Literals::StringLiterals;

Json bill(const std::string& ledger, const char* band = nullptr) {
  Json b{{"company_guid", "co-1"}, {"ledger_guid", ledger}, {"voucher_guid", "v-" + ledger}, {"remaining_amount", 500}};
  if (band) {
    b["band"] = band;
    b["timing_explanation"] = {{"as_on", "20240331"}, {"basis", "bill terms"}};
  }
  return b;
}
Json row(const std::string& ledger) {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", ledger}, {"supplier", "SUPPLIER " + ledger}, {"amount", 1000},
              {"pending_overdue_amount", 400}, {"due_now_amount", 300}, {"not_due_amount", 200}, {"unassessed_amount", 100},
              {"supporting_bills", Json::array({bill(ledger), bill(ledger)})}};
}
Json banded(const std::string& ledger, const char* status) {
  Json r = row(ledger);
  r["timing_status"] = status;
  r["timing_amount"] = 300;
  r["visible_bills"] = Json::array({bill(ledger, status)});
  return r;
}
Json section(Json rows) {
  const size_t n = rows.size();
  return Json{{"export_rows", std::move(rows)}, {"match_count", n}};
}
Json reply() {
  Json r = section(Json::array({row("s1"), row("s2")}));
  r["question_id"] = "payables.payment_priority";
  r["selections"] = {{"company_guid", "co-1"}, {"as_on", "20240331"}, {"ledger_guid", nullptr}, {"payment_order", "regular"}};
  r["state"] = "available";
  r["old_balances"] = section(Json::array({row("s3")}));
  r["unassessed_review"] = section(Json::array());
  r["salary_creditors"] = section(Json::array({{{"ledger_guid", "staff-1"}, {"supplier", "RAVI (SALARY)"}, {"amount", "25000"}}}));
  r["timing_views"] = {{"dueNow", section(Json::array({banded("s1", "dueNow")}))},
                       {"overdue", section(Json::array({banded("s2", "overdue")}))},
                       {"notYetDue", section(Json::array())}};
  r["payment_order_options"] = Json::array({{{"key", "regular"}, {"label", "Regular suppliers first"}}});
  return r;
}

QString failure(const Json& r, const sd::Request& asked) {
  try {
    sd::check(r, asked);
    return {};
  } catch (const FormatError& e) {
    return e.userMessage();
  }
}

TEST(PriorityReplyChecks, EverySentenceFromAMutatedReply) {
  const sd::Request all{u"co-1"_s, u"20240331"_s, std::nullopt, u"regular"_s};
  const char* kMatch = "Payment list does not match this selection.";
  const char* kBand = "Payment band is incomplete.";
  const char* kList = "Incomplete payment list.";
  const char* kIdentity = "Supplier identity changed.";
  const char* kAmount = "Supplier amount is missing.";
  const char* kBill = "Supporting bill identity changed.";
  const char* kTiming = "Incomplete payment timing view.";
  const char* kBillTiming = "Bill timing does not match this selection.";
  struct Case {
    const char* what;
    std::function<void(Json&)> mutate;
    const char* sentence;
  };
  const std::vector<Case> cases{
      {"as it comes", [](Json&) {}, ""},
      {"another question", [](Json& r) { r["question_id"] = "payables.position"; }, kMatch},
      {"no selections", [](Json& r) { r.erase("selections"); }, kMatch},
      {"another day", [](Json& r) { r["selections"]["as_on"] = "20240330"; }, kMatch},
      {"another order echoed", [](Json& r) { r["selections"]["payment_order"] = "highestOwed"; }, kMatch},
      {"an empty-text ledger echo for all", [](Json& r) { r["selections"]["ledger_guid"] = ""; }, kMatch},
      {"no ledger echo at all", [](Json& r) { r["selections"].erase("ledger_guid"); }, ""},
      {"an unknown state", [](Json& r) { r["state"] = "error"; }, kMatch},
      {"unavailable without lists", [](Json& r) {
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
         r["timing_views"]["dueNow"]["export_rows"][0]["visible_bills"][0]["timing_explanation"]["as_on"] = "20240330";
       }, kBillTiming},
      {"a visible bill of another band", [](Json& r) { r["timing_views"]["overdue"]["export_rows"][0]["visible_bills"][0]["band"] = "dueNow"; }, kBillTiming},
  };
  for (const Case& c : cases) {
    Json r = reply();
    c.mutate(r);
    EXPECT_EQ(failure(r, all), QString::fromUtf8(c.sentence)) << c.what;
  }
  // One supplier: his GUID echoed, every row his.
  const sd::Request his{u"co-1"_s, u"20240331"_s, u"s1"_s, u"oldestOwed"_s};
  Json r = reply();
  r["selections"]["ledger_guid"] = "s1";
  r["selections"]["payment_order"] = "oldestOwed";
  EXPECT_EQ(failure(r, his), QString::fromUtf8(kIdentity)) << "s2's row in his list";
  r["selections"]["ledger_guid"] = nullptr;
  EXPECT_EQ(failure(r, his), QString::fromUtf8(kMatch));
  // The request: the ledger left out for every supplier.
  EXPECT_EQ(sd::request(all), (Json{{"company_guid", "co-1"}, {"as_on", "20240331"}, {"payment_order", "regular"}}));
  EXPECT_EQ(sd::request(his)["ledger_guid"], "s1");
}

}  // namespace payables_priority_test
