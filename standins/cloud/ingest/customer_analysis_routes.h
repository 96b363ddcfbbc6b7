#pragma once
// One customer's sales analysis over the rows a sync stored, read through the books model: net sales are the
// credits to ledgers under Sales Accounts on the customer's sales less its credit notes, before GST, by the
// party ledger. One builder answers for a company, customer, period, comparison (the request's, else the
// equal stretch before) and history (the request's, else the 12 months to to_date):
// - "getFinalCustomerAnalysis" (every report), "getFinalCustomerAnalysisReportPage" (the one `report_id`) and
//   "getFinalCustomerAnalysisQuestion" (one report read again for a preset or custom period, its selections,
//   `period_request` and basis echoed): S1 (both sides and the change, with `period_controls` whose options are
//   the books' months, quarters and years), S3 (the buying days over the history, the gaps between them in days,
//   their average and the gap bars), S7 and S9 (net sales month by month over the history), S5 (the
//   customer's share of company net sales, or of debit closings on the outstanding basis) and S6 (credit notes
//   over gross sales in both periods), and the item reports I1, I2, I5 and I6 (customer_analysis_items.h);
// - "getFinalCustomerAnalysisDrill": the bills behind a side ("current", "comparison"), a month ("month:yyyyMM")
//   or a day ("day:yyyyMMdd"); S3's buying dates ("buying_history") and one buying day's sales bills
//   ("buying_day:yyyyMMdd");
// - "getFinalCustomerAnalysisVoucher": one voucher of the customer inside the history, its day as `selections`
//   and the analysis selections echoed.
// A company outside the caller's workspace, or a ledger not of the company, is refused.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <memory>

struct pg_conn;
namespace stored_rows {
class SideConnections;
}

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// Bad replies on demand, one a screen's check.
struct CustomerAnalysisSwitches {
  bool otherLedger = false;         // selections.ledger_guid another ledger's
  bool errorState = false;          // state "error"
  bool dateAsNumber = false;        // a re-read echoes from_date as a number
  bool extraPeriodKey = false;      // a re-read echoes period_request with one key more
  bool numbersAsText = false;       // the item reports' figures as numeric text
  bool otherDrillKey = false;       // a credit-note drill echoes the other period's key
  bool duplicateIds = false;        // each report sent twice, the later copy titled " (later)"
  bool nonMapItems = false;         // a number and a text among the reports
  bool deckWithoutReport = false;   // the deck names S5, whose report is left out of the reports
};

// `side`: connections for the company-wide reads of the whole analysis's findings, which then go at once.
Json customerAnalysis(pg_conn* conn, const Json& request, const CustomerAnalysisSwitches& switches = {},
                      stored_rows::SideConnections* side = nullptr);
Json customerAnalysisQuestion(pg_conn* conn, const Json& request, const CustomerAnalysisSwitches& switches = {});
Json customerAnalysisDrill(pg_conn* conn, const Json& request, const CustomerAnalysisSwitches& switches = {});
Json customerAnalysisVoucher(pg_conn* conn, const Json& request);

void registerCustomerAnalysisRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                    std::shared_ptr<CustomerAnalysisSwitches> switches);

// This file's routes as one of the stand-in's route files (route_file.h).
// Before the sales dashboard: its one-report customer page gives way to the whole analysis's.
void wireCustomerAnalysisRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kCustomerAnalysisRouteFile{{"customer_analysis", 210, true, &wireCustomerAnalysisRouteFile}};

}  // namespace cloud_standin
