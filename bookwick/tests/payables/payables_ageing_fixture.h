#pragma once
// Replies of the payables position for the ageing pages' tests: built for the request asked (its scope echoed),
// with as many creditors as a test wants, and a call route that answers them and keeps what was asked.
#include "core/call_route.h"
#include "core/json.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace payables_ageing_fixture {

inline Json scopeOf(const Json& q) {
  Json s{{"company_guid", q.value("company_guid", "")}, {"as_on", q.value("as_on", "")}};
  for (const char* k : {"ledger_guid", "view", "band", "method", "clock"}) s[k] = q.contains(k) ? q[k] : Json();
  return s;
}

// `body` answered for the request `q`: the question and scope added.
inline Json answer(const Json& q, Json body) {
  body["question_id"] = "payables.position";
  body["scope"] = scopeOf(q);
  if (!body.contains("ageing")) body["ageing"] = Json::object();
  if (!body.contains("position")) body["position"] = {{"totals", {{"total_owed", 0}, {"supplier_overpaid_total", 0}}}};
  return body;
}

inline std::string guid(int i) { return "s" + std::to_string(i); }

// One creditor row of `export_rows`.
inline Json creditor(int i, double owed, const Json& bandAmounts, const Json& bandCounts) {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", guid(i)}, {"supplier", "SUPPLIER " + std::to_string(1000 + i)},
              {"band_amounts", bandAmounts}, {"band_counts", bandCounts}, {"gross_open_bills", owed}, {"amount", owed},
              {"unapplied_payments", 0}, {"settled", false}, {"ties", true}, {"difference", 0}};
}

// The ageing of `n` creditors (each with bills in "0-30" and "91+") and `nil` with nothing open, on the given
// clock ("billDate" or "dueDate").
inline Json ageingBody(int n, int nil = 0, const char* clock = "billDate", const char* method = "fifoAdjusted") {
  Json rows = Json::array(), aged = Json::array(), nils = Json::array();
  double total = 0;
  for (int i = 0; i < n; ++i) {
    const double a = 1000.0 * (i + 1), b = 250000.0 + i;
    rows.push_back(creditor(i, a + b, {{"Not due", 0}, {"0-30", a}, {"31-60", 0}, {"61-90", 0}, {"91+", b}, {"Date not recorded", 0}},
                           {{"Not due", 0}, {"0-30", 1}, {"31-60", 0}, {"61-90", 0}, {"91+", 2}, {"Date not recorded", 0}}));
    aged.push_back(guid(i));
    total += a + b;
  }
  for (int i = 0; i < nil; ++i) {
    rows.push_back(creditor(5000 + i, 0, Json::object(), Json::object()));
    nils.push_back(guid(5000 + i));
  }
  return Json{{"state", "available"},
              {"position", {{"totals", {{"total_owed", total + 1500}, {"supplier_overpaid_total", 1500}, {"net_payable", total}}}}},
              {"ageing", {{"state", "available"},
                          {"rows", Json::array()},
                          {"export_rows", rows},
                          {"totals", {{"bands", Json::array({"Not due", "0-30", "31-60", "61-90", "91+", "Date not recorded"})},
                                      {"band_amounts", {{"Not due", 0}, {"0-30", total * 0.1}, {"31-60", 0}, {"61-90", 0}, {"91+", total * 0.9}, {"Date not recorded", 0}}},
                                      {"band_counts", {{"Not due", 0}, {"0-30", n}, {"31-60", 0}, {"61-90", 0}, {"91+", 2 * n}, {"Date not recorded", 0}}},
                                      {"band_credit_days_counts", {{"0-30", 1}, {"91+", 0}}},
                                      {"band_credit_days_lines", {{"0-30", "Credit terms recorded for 3 suppliers"}}},
                                      {"clock", clock}, {"method", method},
                                      {"amount", total}, {"gross_open_bills", total}, {"unapplied_payments", 0},
                                      {"column_view", {{"aged_ledger_guids", aged}, {"other_ledger_guids", nils},
                                                       {"nil_ledger_guids", nils}, {"in_favour_ledger_guids", Json::array()}}}}}}}};
}

// A route that answers by `reply` and keeps each request.
struct Route {
  std::vector<Json> calls;
  std::function<Json(const Json& q)> reply = [](const Json& q) { return answer(q, ageingBody(3)); };
  bool fail = false;
  CallRoutePtr route = makeCallRoute([this](QString, Json q) -> QCoro::Task<Json> {
    calls.push_back(q);
    if (fail) throw std::runtime_error("the cloud is away");
    co_return reply(q);
  });
};

}  // namespace payables_ageing_fixture

namespace payables_ageing_fixture {

// The suppliers of one band: `n` rows (the last `staff` of them staff), each with two bills handed on.
inline Json bandBody(const Json& q, int n, int staff = 0) {
  Json rows = Json::array();
  const std::string band = q.value("band", "0-30");
  for (int i = 0; i < n; ++i) {
    Json bills = Json::array({{{"company_guid", "co-1"}, {"ledger_guid", guid(i)}, {"supplier", "SUPPLIER " + std::to_string(1000 + i)},
                               {"voucher_guid", "pv" + std::to_string(i)}, {"voucher_number", std::to_string(40 + i)},
                               {"voucher_kind", "Purchase"}, {"bill_date", "20240301"}, {"bill_age_days", 30}, {"amount", 1000.5 * (i + 1)}}});
    rows.push_back({{"company_guid", "co-1"}, {"ledger_guid", guid(i)}, {"supplier", "SUPPLIER " + std::to_string(1000 + i)},
                    {"amount", 1000.5 * (i + 1)}, {"bill_count", 1}, {"staff", i >= n - staff}, {"settled", false},
                    {"drill", {{"selected_ageing_band", band}, {"ledger_guid", guid(i)}}}, {"bills", bills}});
  }
  return answer(q, Json{{"state", "available"},
                        {"entries", {{"state", "available"}, {"band_suppliers", rows},
                                     {"selection_totals", {{"amount", 12345.5}, {"supplier_count", n}, {"bill_count", n},
                                                           {"credit_days_line", "Credit terms for 2 suppliers"}, {"credit_days_count", 2}}}}}});
}

}  // namespace payables_ageing_fixture
