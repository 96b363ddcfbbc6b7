/*
 * Answers the movement call from the synced rows with a single aggregate query. The voucher lines
 * are joined to their vouchers, because the date and the cancelled, deleted and optional marks are
 * on the voucher row, and the reply echoes the request beside the sums.
 */
#include "tests/example_area/ledger_movement_route.h"

#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <string>

void registerLedgerMovementRoute(cloud_standin::CloudStandin& standin, std::shared_ptr<cloud_standin::IngestCloud> cloud) {
  cloud_standin::addCompanyReadRoute(
      standin, std::move(cloud), {"getExampleLedgerMovement", "companyGuid", true}, [](pg_conn* conn, const Json& body) {
        const auto field = [&](const char* key) { return stored_rows::text(body, key); };
        // These become $1 to $4 in this order and are echoed in the reply, where
        // LedgerMovementApi::check compares them with the request. In the query each amount is
        // rounded to whole paise before summing, so -120.50 adds 12050 to the debits.
        const std::string company = field("companyGuid"), ledger = field("ledgerName"), from = field("fromDate"),
                          to = field("toDate");
        // The ledger's lines on the counting vouchers of the period (not cancelled, deleted or optional).
        const std::vector<stored_rows::TextRow> rows = stored_rows::textRows(
            conn,
            "SELECT coalesce(sum(CASE WHEN a < 0 THEN -a ELSE 0 END), 0)::text,"
            "       coalesce(sum(CASE WHEN a > 0 THEN a ELSE 0 END), 0)::text, count(DISTINCT scope)::text"
            " FROM (SELECT l.scope, round((l.row->>'amount')::numeric * 100)::bigint AS a FROM ingest_rows l"
            "       JOIN ingest_rows v ON v.company_guid = l.company_guid AND v.tbl = 'vouchers' AND v.key = l.scope"
            "       WHERE l.company_guid = $1 AND l.tbl = 'voucher_ledger_entries' AND l.row->>'ledger_name' = $2"
            "         AND v.row->>'date' >= $3 AND v.row->>'date' <= $4"
            "         AND coalesce(v.row->>'is_cancelled', '') NOT IN ('1', 'true', 'Yes')"
            "         AND coalesce(v.row->>'is_deleted', '') NOT IN ('1', 'true', 'Yes')"
            "         AND coalesce(v.row->>'is_optional', '') NOT IN ('1', 'true', 'Yes')) lines",
            {company, ledger, from, to});
        // An aggregate without GROUP BY gives one row even when no line matches, so row 0 exists
        // and an empty period reads as zeros. The columns arrive as text.
        const auto number = [&](size_t column) { return std::stoll(rows.at(0).at(column).value_or("0")); };
        const std::int64_t debit = number(0), credit = number(1);
        return Json{{"company_guid", company}, {"ledger_name", ledger},     {"from_date", from},
                    {"to_date", to},           {"debit_paise", debit},      {"credit_paise", credit},
                    {"net_paise", credit - debit}, {"voucher_count", number(2)}};
      });
}
