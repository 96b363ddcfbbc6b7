/*
 * Builds a complete, valid customer analysis reply in memory, so that a test only has to break the
 * part it is about. The top-level selections follow the request passed in, with gaps filled from a
 * fixed scope, which is how a scripted route can answer with the scope it was asked for. Reports
 * start with a bare chart and are given points where a test needs them. Every call builds new
 * Json, so a change made by one test cannot reach another.
 */
#pragma once
// A scripted customer analysis: the reply the host reads, with reports that the tests spoil one key at a time.
#include "core/json.h"

#include <nlohmann/json.hpp>

namespace analysis_replies {

// Dates are yyyyMMdd strings. The comparison year ends on 20240331, the day before the history
// starts, so a day can lie in the comparison and still be outside the history.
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

// The chart has a kind but no points until withChart() replaces it. The selections are the fixed
// ones, whatever scope the reply around the report was asked for.
inline Json report(const char* id, const char* title) {
  return Json{{"id", id}, {"title", title}, {"selections", selections()}, {"period_controls", periodControls()},
              {"chart", {{"kind", "line"}}},
              {"metrics", Json::array({{{"key", "net_sales"}, {"label", "Net sales"}, {"value", 1250000}, {"unit", "INR"},
                                        {"info", "Sales less credit notes."}}})}};
}

// Twelve months of a chart kind, Apr 2024 to Mar 2025, one without sales.
inline Json monthChart(const char* kind) {
  Json points = Json::array();
  for (int i = 0; i < 12; ++i) {
    // Starts at April and wraps into the next year: i = 0 gives 2024 and month 4, i = 8 gives
    // month 12, i = 9 gives 2025 and month 1, i = 11 gives month 3.
    const int y = i < 9 ? 2024 : 2025, m = (i + 3) % 12 + 1;
    // Six digits and the closing zero take seven of the eight bytes.
    char key[8];
    std::snprintf(key, sizeof key, "%04d%02d", y, m);
    // Index 5, September, has no sales. The others vary without a random source: i = 1 gives
    // 400000 + 90000 * 2 = 580000. The highest is 760000, so dividing by 800000 keeps y_ratio
    // below 1.
    const double v = i == 5 ? 0 : 400000 + 90000 * ((i * 7) % 5);
    // Dividing by 11.0 puts the first month at 0 and the last at exactly 1; an integer 11 would
    // give 0 for every month but the last.
    points.push_back({{"key", key}, {"label", key}, {"value", v}, {"unit", "INR"}, {"x_ratio", i / 11.0},
                      {"y_ratio", v / 800000}, {"has_activity", i != 5}, {"drill_key", std::string("month:") + key}});
  }
  return Json{{"kind", kind}, {"zero_ratio", 0}, {"points", points}};
}

inline Json withChart(Json report, Json chart) {
  report["chart"] = std::move(chart);
  return report;
}

// Keys in `ask` win and stay, extra ones such as report_id included; only absent keys are filled
// in.
inline Json analysis(const Json& ask = selections()) {
  Json sel = ask;
  const Json all = selections();
  for (auto& [k, v] : all.items())
    if (!sel.contains(k)) sel[k] = v;
  // Tests reach reports by position, so the order matters: S1 is 0, S3 is 2 and I1 is 5. S1's
  // second bar ends at 980000 / 1250000 = 0.784.
  return Json{{"page_id", "customer.analysis"},
              {"state", "available"},
              {"selections", sel},
              {"identity", {{"name", "Apex Traders"}, {"party_scope_label", "This ledger only"},
                            {"party_scope_basis", "Figures are for one ledger."}, {"identity_basis", "Matched by GSTIN"}}},
              {"periods", {{"current_label", "FY 2024–25"}}},
              {"basis_label", "Net sales before GST"},
              {"compare_from_date", "20230401"},
              {"compare_to_date", "20240331"},
              {"reports", Json::array({withChart(report("S1", "Sales performance"),
                                                 Json{{"kind", "paired_comparison"}, {"zero_ratio", 0},
                                                      {"points", Json::array({{{"key", "current"}, {"label", "Apr 2024 – Mar 2025"}, {"value", 1250000}, {"unit", "INR"}, {"end_ratio", 1}, {"drill_key", "side:current"}},
                                                                              {{"key", "comparison"}, {"label", "Apr 2023 – Mar 2024"}, {"value", 980000}, {"unit", "INR"}, {"end_ratio", 0.784}, {"drill_key", "side:comparison"}}})}}),
                                       withChart(report("S7", "Monthly net Sales"), monthChart("calendar")),
                                       report("S3", "Buying rhythm"), report("S5", "Customer concentration"),
                                       withChart(report("S9", "Customer Sales trend"), monthChart("line")),
                                       report("I1", "Which item sales changed")})},
              {"routine_reports", Json::array({{{"id", "customer.ageing"}, {"label", "Ageing"}, {"selections", sel}}})}};
}

// The selections moved to the financial year 2024-25, compared with the year before, as a period read answers.
inline void moveToYearAndPriorYear(Json& sel) {
  // Only these four dates change; the company, ledger and history keys stay as they were.
  sel["from_date"] = "20240401";
  sel["to_date"] = "20250331";
  sel["compare_from_date"] = "20230401";
  sel["compare_to_date"] = "20240331";
}

}  // namespace analysis_replies
