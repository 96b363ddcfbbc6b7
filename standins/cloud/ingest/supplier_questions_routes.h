#pragma once
// The supplier questions' answers over synced books, each echoing its request; other workspaces refused.
// - "getFinalPayablesOlderBills": the supplier bills still open on a day (payments set against the oldest bills
//   first) older than a number of days, by supplier, with the bills themselves; undated open bills apart.
// - "getFinalQuietSuppliers": suppliers bought from (Purchase Accounts, before GST) in the comparison period and
//   not in the main one, with the last purchase and both periods' entries; Purchase-type bills to other accounts
//   and entries naming no supplier counted apart; own branches left out.
// - "getFinalSupplierRateChange": one supplier's item lines by month, each month's quantity-weighted rate,
//   first against latest month; items of one month or of mixed units not compared; bills without item lines.
// - "getFinalPartiesBothSides": one GSTIN on a debtor and a creditor ledger, or one ledger on both purchase and
//   sales bills; the firm's own branches or units last.
// - "getFinalSupplierTermsVsPayment": creditors with a credit period against the middle time to pay them, from
//   their own bills paid in full (the last year, else all of them), else the books' (not judged).
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <cstddef>
#include <memory>
#include <string>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// "getFinalPayablesOlderBills" as its JSON text: a row for each of thousands of bills, each with its due-date
// journey. From twice `rowsPerPart` bills on, the rows are written a share at a time on several threads.
constexpr size_t kOlderBillRowsPerPart = 512;
std::string payablesOlderBillsText(pg_conn* conn, const Json& request, size_t rowsPerPart = kOlderBillRowsPerPart);
Json quietSuppliers(pg_conn* conn, const Json& request);
Json supplierRateChange(pg_conn* conn, const Json& request);
Json partiesBothSides(pg_conn* conn, const Json& request);
Json supplierTermsVsPayment(pg_conn* conn, const Json& request);
void registerSupplierQuestionsRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireSupplierQuestionsRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kSupplierQuestionsRouteFile{{"supplier_questions", 310, true, &wireSupplierQuestionsRouteFile}};

}  // namespace cloud_standin
