#pragma once
// A scripted customer analysis: the reply the host reads, with reports that the tests spoil one key at a time.
#include "core/json.h"

#include <nlohmann/json.hpp>

namespace analysis_replies {

inline Json selections() {
  return Json{{"company_guid", "co-1"},        {"ledger_guid", "led-1"},           {"from_date", "20240401"},
              {"to_date", "20250331"},         {"compare_from_date", "20230401"}, {"compare_to_date", "20240331"},
              {"history_from_date", "20240401"}, {"history_to_date", "20250331"}};
}

inline Json periodControls() {
  return Json{{"grains", Json::array({{{"key", "year"},
                                       {"options", Json::array({{{"key", "fy-2023"}, {"from_date", "20230401"}, {"to_date", "20240331"}},
                                                                {{"key", "fy-2024"}, {"from_date", "20240401"}, {"to_date", "20250331"}}})}},
                                      {{"key", "month"},
                                       {"options", Json::array({{{"key", "month-202404"}, {"from_date", "20240401"}, {"to_date", "20240430"}},
                                                                {{"key", "month-202503"}, {"from_date", "20250301"}, {"to_date", "20250331"}}})}}})}};
}

inline Json report(const char* id, const char* title) {
  return Json{{"id", id}, {"title", title}, {"selections", selections()}, {"period_controls", periodControls()},
              {"chart", {{"kind", "line"}}},
              {"metrics", Json::array({{{"key", "net_sales"}, {"label", "Net sales"}, {"value", 1250000}, {"unit", "INR"},
                                        {"info", "Sales less credit notes."}}})}};
}

inline Json analysis(const Json& ask = selections()) {
  Json sel = ask;
  const Json all = selections();
  for (auto& [k, v] : all.items())
    if (!sel.contains(k)) sel[k] = v;
  return Json{{"page_id", "customer.analysis"},
              {"state", "available"},
              {"selections", sel},
              {"identity", {{"name", "Apex Traders"}, {"party_scope_label", "This ledger only"},
                            {"party_scope_basis", "Figures are for one ledger."}, {"identity_basis", "Matched by GSTIN"}}},
              {"periods", {{"current_label", "FY 2024–25"}}},
              {"basis_label", "Net sales before GST"},
              {"compare_from_date", "20230401"},
              {"compare_to_date", "20240331"},
              {"reports", Json::array({report("S1", "Sales performance"), report("S7", "Monthly net Sales"),
                                       report("S3", "Buying rhythm"), report("S5", "Customer concentration"),
                                       report("S9", "Customer Sales trend"), report("I1", "Which item sales changed")})},
              {"routine_reports", Json::array({{{"id", "customer.ageing"}, {"label", "Ageing"}}})}};
}

}  // namespace analysis_replies
