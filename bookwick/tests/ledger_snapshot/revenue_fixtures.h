/*
 * Builds replies to the sales and purchase reads around two fixed scopes, so that a test can start
 * from a whole reply and edit one member. The RevenueSide passed in decides the page id, kind and
 * root group of a snapshot, and for a group also its figures and where the chart stands.
 * Selections come from the scopes themselves, while the identity guids are literals that have to
 * be kept equal to them. Some amounts are texts and some are numbers, so a reader meets both
 * forms.
 */
#pragma once
// Replies of the sales and purchase reads that answer their requests: a ledger's and a group's snapshot, the
// directory, and a group ledger page, each edited by the tests that refuse them.
#include "core/json.h"
#include "final/ledger_snapshot/revenue_group_scope.h"
#include "final/ledger_snapshot/revenue_side.h"
#include "final_records/customer_snapshot_scope.h"
#include "tests/ledger_snapshot/ledger_snapshot_fixtures.h"

#include <nlohmann/json.hpp>
#include <string>

namespace revenue_fixtures {

using ledger_fixtures::parse;

inline const CustomerSnapshotScope kLedger{"co-1", "led-1", "20240401", "20250331"};
inline const RevenueGroupScope kGroup{"co-1", "grp-1", "20240401", "20250331"};

// The two months make 1200.50 - 30 = 1170.50, the net figure in ledgerReply, so change them
// together.
inline Json chart() {
  return parse(R"([{"key":"2024-04","label":"Apr 2024","value":"1200.50"},{"key":"2024-05","label":"May 2024","value":-30}])");
}

inline Json ledgerReply(const RevenueSide& side) {
  Json r{{"page_id", std::string("ledger.") + side.lower + ".snapshot"},
         {"selections", kLedger.selections()},
         {"state", "available"},
         {"identity", {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"kind", side.lower},
                       {"root_group", side.rootGroup}, {"ledger_name", "Sales 18%"}}},
         {"summary", {{side.netKey, "1170.50"}, {"period_credit", "1200.50"}, {"period_debit", "30.00"}}},
         {"chart", chart()}};
  if (side.purchase) r["summary"]["basis"] = "Debits less credits";
  return r;
}

inline Json groupReply(const RevenueSide& side) {
  Json r{{"page_id", std::string("group.") + side.lower + ".snapshot"},
         {"selections", kGroup.selections()},
         {"state", "available"},
         {"identity", {{"company_guid", "co-1"}, {"group_guid", "grp-1"}, {"kind", std::string(side.lower) + "_group"},
                       {"root_group", side.rootGroup}, {"group_name", side.rootGroup}}}};
  // The sales chart stands inside the summary, the purchase chart and ledgers beside it, so a
  // pointer written for one side does not fit the other.
  if (!side.purchase) {
    Json labels = Json::object();
    for (const char* k : {"net_sales", "gross_sales", "returns", "gst", "other_invoice_adjustments", "invoice_value", "bills"})
      labels[k] = std::string("Label ") + k;
    // The figures add up: 1000 gross less 100 returned is 900 net, and 900 + 162 + 0 is the
    // invoice value of 1062.
    r["summary"] = {{"net_sales", "900.00"}, {"gross_sales", "1000.00"}, {"returns", "100.00"}, {"gst", "162.00"},
                    {"other_invoice_adjustments", "0.00"}, {"invoice_value", "1062.00"}, {"bills", 3},
                    {"basis", "Sales less returns"}, {"labels", labels}, {"chart", chart()}, {"chart_bucket", "month"}};
  } else {
    // Debits of 520 less credits of 20 give 500 net, as do the components, 520 and -20, and the
    // ledgers below, 400 and 100. A component's value keeps its sign; its display_amount drops it.
    r["summary"] = {{"net_purchase", "500.00"}, {"period_credit", "20.00"}, {"period_debit", "520.00"},
                    {"basis", "Debits less credits"},
                    {"components", parse(R"([{"key":"purchases","label":"Purchases","value":"520.00","display_amount":"520.00"},
                                              {"key":"returns","label":"Returns","value":"-20.00","display_amount":"20.00"}])")},
                    {"ledger_count", 2}};
    r["chart"] = chart();
    r["ledgers"] = parse(R"([{"ledger_guid":"l-1","ledger_name":"Purchase 18%","value":"400.00"},
                             {"ledger_guid":"l-2","ledger_name":"Purchase 5%","value":100}])");
  }
  return r;
}

// The first row is the root itself, its guid equal to its root_guid; the two ledgers point to it.
inline Json directory() {
  return parse(R"({"rows":[
    {"company_guid":"co-1","root_guid":"grp-1","root_group":"Sales Accounts","guid":"grp-1","name":"Sales Accounts","entity_kind":"group"},
    {"company_guid":"co-1","root_guid":"grp-1","root_group":"Sales Accounts","guid":"l-1","name":"Sales 18%","entity_kind":"ledger"},
    {"company_guid":"co-1","root_guid":"grp-1","root_group":"Sales Accounts","guid":"l-2","name":"Sales 5%","entity_kind":"ledger"}]})");
}

// Numbers vouchers by their place in the full list: pageRows(50, 2) gives v-50 and v-51, so pages
// laid end to end repeat none. With n at 0 the list is empty.
inline Json pageRows(int first, int n) {
  Json rows = Json::array();
  for (int i = first; i < first + n; ++i)
    rows.push_back({{"company_guid", "co-1"}, {"voucher_guid", "v-" + std::to_string(i)}, {"date", "20240510"},
                    {"signed_amount", "10.00"}, {"purchase_movement", "-10.00"}, {"debit", "0.00"}, {"credit", 10}});
  return rows;
}

inline Json ledgerPage(const RevenueSide& side, int offset, int n, int total, const char* fingerprint = "fp-1") {
  // A continuation is given only while rows remain. Offset 0 with 50 of 120 rows points to 50;
  // offset 100 with 20 rows gives null, since 120 is not below 120.
  Json next = offset + n < total ? Json{{"offset", offset + n}, {"data_fingerprint", fingerprint}} : Json();
  return Json{{"page_id", std::string(side.lower) + ".group.ledger"},
              {"selections", kGroup.selections()},
              {"identity", {{"company_guid", "co-1"}, {"group_guid", "grp-1"}, {"kind", side.groupKind().toStdString()}}},
              {"entries",
               {{"company_guid", "co-1"}, {"period_from", "20240401"}, {"period_to", "20250331"}, {"ledger_guid", ""},
                {"state", "available"}, {"data_fingerprint", fingerprint}, {"debit_total", "0.00"},
                {"credit_total", "450.00"}, {"signed_total", "450.00"},
                {"selection", {{"customer_group_guids", {"grp-1"}}, {"all_ledgers", false}, {"customers_only", false}}},
                {"total_vouchers", total}, {"rows", pageRows(offset, n)}, {"continuation", next}}}};
}

}  // namespace revenue_fixtures
