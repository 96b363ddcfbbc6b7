#pragma once
// The payables position reply the outstanding decks read, as the cloud gives it.
#include "core/json.h"

#include <nlohmann/json.hpp>

// For `scope`: Steel Mart owed 7,000 and Bolt Co overpaid by 500; the ageing in two bands, 6,000 at 0-30 days
// and `oldest` past 91, with `ageingAmount` as its total.
inline Json payablesPositionReply(Json scope, int oldest, int ageingAmount) {
  return Json{{"question_id", "payables.position"},
              {"state", "available"},
              {"scope", std::move(scope)},
              {"owed_rows", Json::array({{{"company_guid", "C1"}, {"ledger_guid", "S1"}, {"supplier", "Steel Mart"}, {"amount", 7000}}})},
              {"position",
               {{"totals",
                 {{"total_owed", 7000}, {"supplier_overpaid_total", 500}, {"suppliers_overpaid", 1},
                  {"supplier_overpaid_rows",
                   Json::array({{{"company_guid", "C1"}, {"ledger_guid", "S2"}, {"supplier", "Bolt Co"}, {"overpaid_amount", 500}}})}}}}},
              {"ageing",
               {{"state", "available"},
                {"totals",
                 {{"bands", Json::array({"0-30", "91+"})},
                  {"band_amounts", {{"0-30", 6000}, {"91+", oldest}}},
                  {"band_counts", {{"0-30", 2}, {"91+", 1}}},
                  {"gross_open_bills", 7500},
                  {"unapplied_payments", 0},
                  {"amount", ageingAmount},
                  {"difference", 0},
                  {"method_used", "fifo"}}}}}};
}
