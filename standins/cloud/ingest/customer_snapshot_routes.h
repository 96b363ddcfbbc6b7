#pragma once
// One customer's snapshot and ledger entries, read by SQL with bound parameters through the books model over the
// synced rows (counting vouchers only), echoing the request as sent; a company another workspace holds is
// refused:
// - "getFinalCustomerSnapshot": identity with its call and WhatsApp numbers, net sales (Sales Accounts lines of
//   the customer's vouchers, before GST) with its vouchers, receipts into cash and bank by month with the
//   receipts a later voucher of the same amount undid left out, the closing, overdue bills and the payment
//   habit from the bill book, top items, recent activity, the last sale, the balance movement when asked, the
//   sales comparison and the same party seen as a supplier;
// - "getFinalCustomerSnapshotLedger": the ledger's entries in the period, totals and running balances;
// - "getFinalCustomerSummary": the selected and comparison periods' sales, Credit Notes, GST, other bill
//   amounts, TCS, bill value and receipts with their rows, the months to the period's end and the charts.
// Amounts are decimal texts of rupees.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <memory>

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// Faults only a server shows.
struct CustomerSnapshotSwitches {
  bool sectionOfOtherPeriod = false;   // sections.closing echoes another to_date
  bool listSection = false;            // sections.top_items comes as a list
  bool sectionOfOtherCompany = false;  // sections.net_sales names another company
  bool identityUnavailable = false;    // identity "unavailable" with no reason
};

void registerCustomerSnapshotRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                    std::shared_ptr<CustomerSnapshotSwitches> switches);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireCustomerSnapshotRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kCustomerSnapshotRouteFile{{"customer_snapshot", 430, true, &wireCustomerSnapshotRouteFile}};

}  // namespace cloud_standin
