/*
 * Builds canned JSON answers for three customer position calls, with answerFor choosing one by
 * call name. Each report builder copies the request's ids and dates back under "selections"
 * through echo, then adds fixed figures, so equal requests get equal replies. Bills come from
 * positionBill and movementBills, vouchers from trendRow and trendRows, and the page tests also
 * hand these lists to pages directly. Nothing is kept between calls, so order does not matter. The
 * texts those tests expect are worked out from these numbers, so the two have to change together.
 */
#pragma once
// Scripted replies of the position calls, echoing what was asked, with long names and large amounts for the
// screenshots.
#include "core/json.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <string>

namespace position_replies {

// Copies just these four keys, and a key the request lacks stays absent instead of turning into
// null. A field sent under another name is therefore not echoed.
inline Json echo(const Json& q) {
  Json s = Json::object();
  for (const char* k : {"company_guid", "ledger_guid", "from_date", "to_date"})
    if (q.contains(k)) s[k] = q[k];
  return s;
}

// The index feeds both the guid and the printed number: 1 gives "v-1" and "SB/24-25/0401". The
// leading zero is literal text, so the number keeps four digits while 400 + i stays below 1000.
// Tests find a bill's card by this guid, as in "overdue-bill-v-1".
inline Json positionBill(int i, double amount) {
  return Json{{"voucher_guid", "v-" + std::to_string(i)}, {"reference", "SB/24-25/0" + std::to_string(400 + i)},
              {"voucher_number", "SB/24-25/0" + std::to_string(400 + i)}, {"origin_date", "20240405"},
              {"basis_label", "Customer credit terms"}, {"amount", amount}, {"current_amount", amount},
              {"due_date_journey", {{"as_on", "20250331"}, {"status", "overdue"}}}};
}

// Three bills of different shape: one settled by receipts, one added by a sale, and one known only
// by a reference and an earlier amount, with no guid, number or dates.
inline Json movementBills() {
  Json a = positionBill(1, 125000);
  a["cleared_amount"] = 125000;
  a["earlier_due_date_journey"] = {{"as_on", "20240401"}, {"status", "overdue"}};
  a["movement_reason"] = "Paid in full after the earlier date.";
  // The two receipts add up to the cleared amount: 100000 + 25000 = 125000. The outer braces hold
  // two lists of key and value pairs, which nlohmann turns into an array of two objects.
  a["settlement_evidence"] = {{{"voucher_guid", "r-1"}, {"kind", "Receipt"}, {"voucher_number", "RC/24-25/0042"},
                               {"date", "20240605"}, {"amount", 100000}},
                              {{"voucher_guid", "r-2"}, {"kind", "Receipt"}, {"voucher_number", "RC/24-25/0043"},
                               {"date", "20240705"}, {"amount", 25000}}};
  Json b = positionBill(2, 50000);
  // The evidence names the bill itself: same guid, number, date and amount as positionBill(2,
  // 50000) produced.
  b["principal_addition_evidence"] = {{{"voucher_guid", "v-2"}, {"kind", "Sales"}, {"voucher_number", "SB/24-25/0402"},
                                       {"date", "20240405"}, {"amount", 50000}}};
  Json c{{"reference", "Opening bill of the year"}, {"earlier_amount", 800}};
  return Json::array({a, b, c});
}

// Three kinds of answer by classification. "unavailable" leaves early with a reason and no
// figures; "worsened" takes the rising amounts; every other string takes the falling ones and is
// copied into the reply unchanged.
inline Json overdueMovement(const Json& q, const std::string& classification) {
  if (classification == "unavailable")
    return Json{{"question_id", "customer.overdue_movement"}, {"selections", echo(q)}, {"state", "unavailable"},
                {"customer", "Apex & Co. (Pune) Wholesale Distributors"},
                {"reason", "The books hold no bill of this customer by either date."}};
  // Swaps the two positions and the sign of the change together. Worsened goes from 100000 to
  // 225000, a change of 125000; otherwise 225000 falls to 100000, a change of -125000.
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

// The shares are numbers while the amounts are decimal strings, so a page has to read both kinds.
// The sales share is not the quotient of the amounts beside it: 1250000.50 over 32000000 is about
// 3.9%, so a page showing 12.3% took it from the reply's share.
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

// Amounts grow with the index, 123456.5 for row 0 and 246913 for row 1, which keeps rows apart on
// a page. Guids restart at "tv-0" in each list, so a sales row and a receipt row of one month can
// carry the same guid.
inline Json trendRow(int i, const std::string& kind) {
  return Json{{"voucher_guid", "tv-" + std::to_string(i)}, {"state", "available"}, {"kind", kind},
              {"voucher_number", "SB/24-25/0" + std::to_string(500 + i)}, {"amount", 123456.5 * (i + 1)},
              {"date", "20250305"}, {"basis_label", "Invoice value incl. GST"}, {"reason", "Due in 12 days"},
              {"customer_name", "Apex & Co. (Pune) Wholesale Distributors"},
              {"due_date_journey", {{"as_on", "20250331"}, {"status", "due_now"}}},
              {"voucher_scope", {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20250305"},
                                 {"to_date", "20250331"}}}};
}

inline Json trendRows(int n, const std::string& kind) {
  // Starting from an array keeps the result a list when n is 0; a default Json would be null.
  Json rows = Json::array();
  for (int i = 0; i < n; ++i) rows.push_back(trendRow(i, kind));
  return rows;
}

inline Json buyingPaymentTrend(const Json& q) {
  Json months = Json::array();
  for (int i = 0; i < 12; ++i) {
    // Months run from April 2024 to March 2025. For i = 8, 11 / 12 adds no year and 11 % 12 + 1 is
    // 12, giving 202412; for i = 9 the year goes up by one and the month returns to 1, giving
    // 202501.
    const int y = 2024 + (3 + i) / 12, m = (3 + i) % 12 + 1;
    const std::string key = std::to_string(y) + (m < 10 ? "0" : "") + std::to_string(m);
    // The remainders make uneven bars with a known top: sales reach at most 250000 + 4 * 90000 =
    // 610000, the divisor of both bar fractions below, so no bar passes 1. The last month has 77 %
    // 5 = 2, hence 430000, shown as ₹4.30 L.
    const double sales = 250000.0 + 90000.0 * ((i * 7) % 5), receipts = 180000.0 + 60000.0 * ((i * 3) % 4);
    // Some months are odd on purpose of coverage: index 2 has a null receipts bar, index 4 has
    // partial receipts, index 7 has a negative bar, and index 11 is a partial month. Day 28 exists
    // in every month, so the end date is valid throughout.
    months.push_back({{"key", key}, {"label", std::string(i == 11 ? "March 2025" : "Month ") + (i == 11 ? "" : std::to_string(i + 1))},
                      {"short_label", key.substr(4)}, {"partial", i == 11}, {"sales", sales}, {"receipts", receipts},
                      {"receipts_state", i == 4 ? "partial" : "available"}, {"closing", 1250000.0 + 40000.0 * i},
                      {"closing_direction", "Dr"}, {"to_date", key + "28"}, {"sales_bar_fraction", sales / 610000.0},
                      {"receipts_bar_fraction", i == 2 ? Json(nullptr) : Json(i == 7 ? -0.3 : receipts / 610000.0)},
                      {"closing_point_fraction", double(i) / 11.0},
                      {"sales_vouchers", trendRows(3, "Sales")}, {"receipt_vouchers", trendRows(2, "Receipt")}});
  }
  Json sel = echo(q);
  return Json{{"question_id", "customer.buying_payment_trend"},
              {"page_id", "customer.buying_payment_trend"},
              {"selections", sel},
              {"state", "available"},
              {"months", months},
              {"headline", "Bought ₹41.2 L and paid ₹28.6 L in this period"},
              {"as_on", q.value("to_date", "")},
              {"latest_book_date", q.value("to_date", "")},
              {"overdue", {{"state", "available"}, {"amount", 345678.9}, {"unassessed_amount", 12000},
                           {"habit_days", 42}, {"habit_source", "ownRecent"}, {"overdue_since", "20241105"},
                           {"elapsed_days", 146}, {"bills", trendRows(17, "Sales")},
                           {"settlement_note", "Receipts that name no bill are applied to the oldest open bills first."}}},
              {"sales_since_overdue", {{"amount", 1650000}, {"vouchers", trendRows(4, "Sales")}}},
              {"last_receipt_date", "20250320"},
              {"last_receipt_state", "available"},
              {"partial_latest_month", true},
              {"basis_line", "Sales include GST."},
              {"field_info", {{"closing", "The balance at each month end."}}}};
}

// An unknown call name yields an empty object, not an error, so a mistyped name shows up as a
// reply without a question_id. The classification reaches the overdue movement only.
inline Json answerFor(const QString& name, const Json& q, const std::string& classification) {
  if (name == u"getFinalCustomerOverdueMovement") return overdueMovement(q, classification);
  if (name == u"getFinalCustomerConcentrationPosition") return concentrationPosition(q);
  if (name == u"getFinalCustomerBuyingPaymentTrend") return buyingPaymentTrend(q);
  return Json::object();
}

}  // namespace position_replies
