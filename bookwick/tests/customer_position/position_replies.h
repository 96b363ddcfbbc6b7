#pragma once
// Scripted replies of the position calls, echoing what was asked, with long names and large amounts for the
// screenshots.
#include "core/json.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <string>

namespace position_replies {

inline Json echo(const Json& q) {
  Json s = Json::object();
  for (const char* k : {"company_guid", "ledger_guid", "from_date", "to_date"})
    if (q.contains(k)) s[k] = q[k];
  return s;
}

inline Json positionBill(int i, double amount) {
  return Json{{"voucher_guid", "v-" + std::to_string(i)}, {"reference", "SB/24-25/0" + std::to_string(400 + i)},
              {"voucher_number", "SB/24-25/0" + std::to_string(400 + i)}, {"origin_date", "20240405"},
              {"basis_label", "Customer credit terms"}, {"amount", amount}, {"current_amount", amount},
              {"due_date_journey", {{"as_on", "20250331"}, {"status", "overdue"}}}};
}

inline Json movementBills() {
  Json a = positionBill(1, 125000);
  a["cleared_amount"] = 125000;
  a["earlier_due_date_journey"] = {{"as_on", "20240401"}, {"status", "overdue"}};
  a["movement_reason"] = "Paid in full after the earlier date.";
  a["settlement_evidence"] = {{{"voucher_guid", "r-1"}, {"kind", "Receipt"}, {"voucher_number", "RC/24-25/0042"},
                               {"date", "20240605"}, {"amount", 100000}},
                              {{"voucher_guid", "r-2"}, {"kind", "Receipt"}, {"voucher_number", "RC/24-25/0043"},
                               {"date", "20240705"}, {"amount", 25000}}};
  Json b = positionBill(2, 50000);
  b["principal_addition_evidence"] = {{{"voucher_guid", "v-2"}, {"kind", "Sales"}, {"voucher_number", "SB/24-25/0402"},
                                       {"date", "20240405"}, {"amount", 50000}}};
  Json c{{"reference", "Opening bill of the year"}, {"earlier_amount", 800}};
  return Json::array({a, b, c});
}

inline Json overdueMovement(const Json& q, const std::string& classification) {
  if (classification == "unavailable")
    return Json{{"question_id", "customer.overdue_movement"}, {"selections", echo(q)}, {"state", "unavailable"},
                {"customer", "Apex & Co. (Pune) Wholesale Distributors"},
                {"reason", "The books hold no bill of this customer by either date."}};
  const bool worse = classification == "worsened";
  return Json{{"question_id", "customer.overdue_movement"},
              {"selections", echo(q)},
              {"state", "available"},
              {"customer", "Apex & Co. (Pune) Wholesale Distributors"},
              {"headline", worse ? "Overdue position rose by ₹1,25,000" : "Overdue position fell by ₹1.25 L"},
              {"open_exposure_headline", "Open exposure ₹32.4 L now, ₹28.1 L at the earlier date."},
              {"classification", classification},
              {"change", worse ? 125000 : -125000},
              {"current_position", {{"state", "available"}, {"amount", worse ? 225000 : 100000},
                                    {"bills", {positionBill(1, 100000)}}}},
              {"earlier_position", {{"state", "available"}, {"amount", worse ? 100000 : 225000},
                                    {"bills", {positionBill(3, 225000)}}}},
              {"movement_bills", {{"bill_count", 3}, {"bills", movementBills()}}},
              {"current_as_on", q.value("to_date", "")},
              {"earlier_as_on", q.value("from_date", "")},
              {"current_open_exposure", 3240000.5},
              {"earlier_open_exposure", 2810000},
              {"current_overdue", 100000},
              {"earlier_overdue", 225000},
              {"current_not_yet_due", 3100000},
              {"earlier_not_yet_due", 2585000},
              {"current_due_now", 45000},
              {"earlier_due_now", 0},
              {"current_unassessed", 12000},
              {"small_balances", {{"current_amount", 450}, {"earlier_amount", 0},
                                  {"current_bills", {positionBill(5, 450)}}}},
              {"field_info", {{"small_balances", "An overdue bill with less than ₹100 left is a small balance."}}}};
}

inline Json concentrationPosition(const Json& q) {
  Json sel = echo(q);
  sel["history_from_date"] = "20230401";
  sel["history_to_date"] = "20250331";
  return Json{{"question_id", "customer.concentration_position"},
              {"selections", sel},
              {"financial_year", {{"from_date", "20240401"}}},
              {"sales", {{"share_pct", 12.345}, {"fill_ratio", 0.12345}, {"customer_amount", "1250000.50"},
                         {"company_amount", "32000000.00"}}},
              {"outstanding", {{"share_pct", 38.5}, {"fill_ratio", 0.385}, {"customer_amount", "1925000.00"},
                               {"company_amount", "5000000.00"}}},
              {"explanation", "Sales share: the customer's net sales over the company's for the year to date."}};
}

inline Json answerFor(const QString& name, const Json& q, const std::string& classification) {
  if (name == u"getFinalCustomerOverdueMovement") return overdueMovement(q, classification);
  if (name == u"getFinalCustomerConcentrationPosition") return concentrationPosition(q);
  return Json::object();
}

}  // namespace position_replies
