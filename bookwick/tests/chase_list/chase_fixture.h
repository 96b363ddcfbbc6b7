/*
 * Builds replies from the inside out: reply makes one row for each late customer, and each row
 * carries one bill for its whole amount. Amounts, GUIDs and counts are passed down or added up on
 * the way, so rows, summary and match count agree until a test changes one of them. The functions
 * share no state and return a fresh value, which the caller may edit freely.
 */
#pragma once
// Small collection priority answers for the chase list's tests: a bill, a customer row and a whole reply
// that passes every check, each changed by the test where it shows the fault.
#include "core/json.h"

#include <nlohmann/json.hpp>
#include <string>

namespace chase_fixture {

// An unpaid sales bill whose dates agree for 12 April 2025: dated 1 March, it is 42 days old, and
// due 31 March, it is 12 days late. The dates and day counts are fixed; another band or amount
// does not move them.
inline Json bill(const std::string& ledger, const std::string& band = "overdue", double remaining = 1000,
                 const std::string& company = "C1") {
  return Json{{"company_guid", company}, {"ledger_guid", ledger}, {"remaining_amount", remaining},
              {"original_amount", remaining}, {"band", band}, {"leftover_kind", "none"},
              {"voucher_root", "Sales"}, {"source_kind", "Sales"}, {"voucher_guid", "V-" + ledger},
              {"voucher_number", "S/" + ledger}, {"voucher_type", "Sales"}, {"voucher_date", "20250301"},
              {"bill_date", "20250301"}, {"reference", "INV-" + ledger}, {"chase_basis", "billTerms"},
              {"chase_due_date", "20250331"}, {"recorded_due_date", "20250331"}, {"overdue_days", 12},
              {"late_days", 12}, {"age_days", 42}};
}

// A customer whose whole amount is overdue sales money on a single bill. The company goes to the
// bill as well, so a row of another company stays consistent in itself.
inline Json row(const std::string& ledger, const std::string& name, double amount, const std::string& company = "C1") {
  return Json{{"company_guid", company}, {"ledger_guid", ledger}, {"customer", name}, {"amount", amount},
              {"chase_overdue_amount", amount}, {"due_now_amount", 0}, {"not_due_amount", 0}, {"doubtful_amount", 0},
              {"unassessed_amount", 0}, {"dust_amount", 0}, {"allocation_pending_amount", 0}, {"unlinked_amount", 0},
              {"late_sales_amount", amount}, {"oldest_late_days", 12}, {"sale_overdue_amount", amount},
              {"supporting_bills", Json::array({bill(ledger, "overdue", amount, company)})}};
}

// `late` customers L0.. owing most first, the first `call` of them to call today.
inline Json reply(int late, int call = -1, const std::string& asOn = "20250412") {
  // A negative count, the default, puts every late customer on today's calls.
  if (call < 0) call = late;
  Json rows = Json::array(), lateGuids = Json::array(), callGuids = Json::array();
  double total = 0;
  for (int i = 0; i < late; ++i) {
    const std::string g = "L" + std::to_string(i);
    // Falls by 1,000 a customer to keep the "mostMoney" order: two customers owe 100000 and 99000,
    // total 199000. Amounts stay above zero for up to 100 customers.
    const double a = 100000.0 - 1000.0 * i;
    rows.push_back(row(g, "Customer " + std::to_string(i), a));
    lateGuids.push_back(g);
    if (i < call) callGuids.push_back(g);
    total += a;
  }
  // The as-on day goes into the selections only; the bills keep their fixed dates.
  return Json{{"question_id", "receivables.collection_priority"},
              {"selections", {{"company_guid", "C1"}, {"as_on", asOn}, {"order", "mostMoney"}}},
              {"match_count", late},
              {"export_rows", rows},
              {"unassessed_review", {{"match_count", 0}, {"export_rows", Json::array()}}},
              {"not_due", {{"export_rows", Json::array()}}},
              {"stuck", {{"match_count", 0}, {"export_rows", Json::array()}}},
              {"small_leftovers", {{"match_count", 0}, {"export_rows", Json::array()}}},
              {"paid_out", {{"export_rows", Json::array()}}},
              {"chase_summary", {{"late", lateGuids}, {"due_now", Json::array()}, {"not_due", Json::array()},
                                 {"call_today", callGuids}, {"paid_out_customers", Json::array()},
                                 {"late_sales_total", total}, {"due_now_sales_total", 0}, {"not_due_sales_total", 0},
                                 {"paid_out_total", 0}, {"stuck_total", 0}, {"late_sales_customers", late},
                                 {"call_today_same_last_payment", nullptr}, {"books_start_ymd", "20240401"}}},
              {"excluded", {{"own_ledger_customers", 0}, {"not_yet_due_customers", 2}}},
              {"field_info", Json::object()}};
}

}  // namespace chase_fixture
