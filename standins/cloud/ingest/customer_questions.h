#pragma once
// The customer and sales questions over the synced books:
// - "getFinalCustomerSalesDirectory": the company's customers for a period (every party with a sale or credit
//   note in the period or its comparison), ordered by a measure (net sales, the sales change, the credit-note
//   effect) highest or lowest first, searched by name, in pages of the size asked, with the party scopes and
//   their counts; positions are company-wide, whatever the search;
// - "sales.movement_drivers" of "getFinalBusinessQuestion": net sales of the period and of its comparison,
//   the change, and what drove it (new, lost and continuing customers, each with the customers behind it);
// - "customer.sales_payment_warning" of "getFinalBusinessQuestionExport": the customers whose middle payment
//   days (bill date to the day the bill was paid off, from the bill book) rose between the comparison and the
//   period, with their sales in both; those with fewer than three paid bills in either are left unassessed.
// Net sales are the lines on ledgers whose primary group is Sales Accounts in counting sales less credit notes,
// before GST, per party ledger. Read-only SQL with bound parameters; every reply echoes its request; a
// comparison not asked for is the stretch of the same length just before the period, echoed.
#include "core/json.h"
#include "standins/cloud/route_file.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"

#include <memory>
#include <string>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// Replies a test bends, to see the program refuse them.
struct CustomerQuestionSwitches {
  std::string otherEchoKey;    // the reply's selections carry another value under this key
  std::string missingEchoKey;  // the reply's selections leave this key out
  bool numberAsText = false;   // the figures come as texts ("12.50"), the hero figure as a word
};

// What the routes worked out of the rows, kept under the rows' mark (so a directory's later pages and a
// repeated question are not worked out again); each stand-in's routes hold their own.
struct CustomerQuestionShelf;

// `least`: the sales dashboard's switches, which bend the directory's paging too.
Json customerSalesDirectory(pg_conn* conn, const Json& request, const CustomerQuestionSwitches& sw,
                            CustomerQuestionShelf* shelf = nullptr, const SalesDashboardSwitches& least = {});
Json salesMovementDrivers(pg_conn* conn, const Json& request, const CustomerQuestionSwitches& sw,
                          CustomerQuestionShelf* shelf = nullptr);
Json salesPaymentWarning(pg_conn* conn, const Json& request, const CustomerQuestionSwitches& sw,
                         CustomerQuestionShelf* shelf = nullptr);

// The directory (ahead of the least one of the sales dashboard's file), and the two business answers.
void registerCustomerQuestionRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                    std::shared_ptr<CustomerQuestionSwitches> switches);

// This file's routes as one of the stand-in's route files (route_file.h).
// Before the sales dashboard too: its least customer directory gives way to the full one.
void wireCustomerQuestionsRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kCustomerQuestionsRouteFile{{"customer_questions", 220, true, &wireCustomerQuestionsRouteFile}};

}  // namespace cloud_standin
