#pragma once
// The older analysis reports' calls, answered read-only from what a sync stored:
// - "getReportPeriods": the distinct start and end texts of the saved statements of one company and type,
//   the newest end first and, on one end, the longer period first;
// - "getReportLines": the saved lines of that company, type and exact period texts, in upload order;
// - "getLedgersForGroup": the ledgers under a group and its sub-groups, by name, each with its balance as
//   the books open it on `fromDate` (as "getLedgerOpeningBalance" reads it), the debit and credit totals
//   of its counting lines from `fromDate` to `toDate`, and the closing balance, their sum;
// - "getStockMonths", "getClosingStock", "getStockGroups": the days of the item closings a sync stored
//   (newest first), the items' closing rows of one day (the latest when none is asked), the stock groups;
// - "getProfitLossDetailed": the trading and profit and loss figures of a window, by the revenue flow the
//   home figures read (revenue_flow.h): sales, purchase and the four group totals each the net of the
//   counting lines on the ledgers under that group (incomes by their credits, the rest by their debits),
//   the stock on the day before `fromDate` and on `toDate`, gross and net profit, each group's booked
//   ledgers with their net movement (credit up) as `closing_balance`, and the other expense groups;
// - "getVouchersOfType": the counting vouchers of a type and the types under it, dated in the window, by
//   date and number, each with its amount on the asked side and the party or ledgers of that side.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <memory>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// The reply data for one admitted request; IngestRefusalError (400) for a request that is not well formed.
Json reportPeriods(pg_conn* conn, const Json& request);
Json reportLines(pg_conn* conn, const Json& request);
Json ledgersForGroup(pg_conn* conn, const Json& request);
Json stockMonths(pg_conn* conn, const Json& request);
Json closingStock(pg_conn* conn, const Json& request);
Json stockGroups(pg_conn* conn, const Json& request);
Json profitLossDetailed(pg_conn* conn, const Json& request);
Json vouchersOfType(pg_conn* conn, const Json& request);

// The three calls, checked as the other reads of a company are.
void registerAnalysisRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireAnalysisReportsRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kAnalysisReportsRouteFile{{"analysis_reports", 190, true, &wireAnalysisReportsRouteFile}};

}  // namespace cloud_standin
