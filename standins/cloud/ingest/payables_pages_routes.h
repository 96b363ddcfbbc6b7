#pragma once
// The payables pages' answers over synced books: "getFinalSupplierClosingComposition" (what makes up one
// supplier's closing on a day: his open bills with what settled each, and the money no bill takes), by SQL over
// the books model and the bill book; "getFinalSupplierPaymentPriority" (each creditor's open bills by timing:
// overdue, due in the seven days to the due date, not yet due, or unknown without terms; the same cut into
// timing views, and the side groups); every request key echoed, other workspaces refused.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <memory>
#include <string>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

struct PayablesPagesSwitches {
  bool repeatedInvoiceKey = false;  // the second entry takes the first one's invoice_key
  bool countOffByOne = false;       // a section's count one more than its entries
  bool otherCompany = false;        // the reply names another company
  bool otherOrder = false;          // the priority list echoes another payment order
  bool ageAtLimit = false;          // the ITC review lists a bill of exactly 180 days
};
// A stand-in's own are IngestCloud::payablesPages; the calls below take them to be called directly.

Json supplierClosingComposition(pg_conn* conn, const Json& request, const PayablesPagesSwitches& sw = {});
// The priority answer as its JSON text: its lists repeat each creditor's row and bills, too many to build as a tree.
std::string supplierPaymentPriorityText(pg_conn* conn, const Json& request, const PayablesPagesSwitches& sw = {});
// "getFinalPaymentsDue": open bills by payment date (recorded terms, else estimated from the usual 30 days)
// into the window (default the 30 days from the as-on date), overdue, past estimated, earlier and unknown.
Json paymentsDue(pg_conn* conn, const Json& request, const PayablesPagesSwitches& sw = {});
// "getFinalSupplierBilling": each creditor's credits on purchase vouchers (tax included) as billed, his debit
// notes as returns, the bills' counter-ledgers by primary group as categories, other journals to him apart.
Json supplierBilling(pg_conn* conn, const Json& request, const PayablesPagesSwitches& sw = {});
// "getFinalItcUnpaidReview": GST purchase bills still open in Tally's references more than 180 days after their
// book date; money on account no bill takes as a separate check. The reversal amount is never given.
Json itcUnpaidReview(pg_conn* conn, const Json& request, const PayablesPagesSwitches& sw = {});
void registerPayablesPagesRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

// This file's routes as one of the stand-in's route files (route_file.h).
void wirePayablesPagesRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kPayablesPagesRouteFile{{"payables_pages", 300, true, &wirePayablesPagesRouteFile}};

}  // namespace cloud_standin
