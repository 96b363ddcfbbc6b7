#pragma once
// One supplier ledger of one company over one period, from the synced rows by SQL with bound parameters
// through the books model (counting vouchers only):
// - "getFinalSupplierSnapshot": identity; purchases (his purchase vouchers' and debit notes' lines on the
//   ledgers under Purchase Accounts, before GST, each voucher with `purchase_value`); payments (his vouchers
//   moving cash or bank to him, `paid_amount`); closing (his ledger on the last day, with its side); the last
//   `activity_limit` entries up to the last day (earlier ones too); the ledger summary (opening, debit and
//   credit totals, reconciled); `balance_chart`, the daily closings as the ledger story charts them;
// - "getFinalSupplierSnapshotLedger": every entry of the period with its opening and closing.
// Amounts are decimal texts in Tally's sign (a credit up): a creditor's balance is positive.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <memory>

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// Ways to make the answers misbehave.
struct SupplierSnapshotSwitches {
  bool sectionOfOtherPeriod = false;  // the closing section names the day before the last
  bool emptyPeriodTo = false;         // the purchases section's period_to is ""
  bool entryAfterLastDay = false;     // the first recent entry is dated the day after the last
  bool pointOutside = false;          // the chart's first point is dated the day before the period
  bool otherLedgerLine = false;       // the first purchase's ledger line names another ledger
};

// The read of every line of a ledger's counting vouchers up to a day ($1 the company, $2 the ledger's name,
// $3 the last day), for a test to see how much of the books it reads.
const char* supplierSnapshotLinesSql();

void registerSupplierSnapshotRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                    std::shared_ptr<SupplierSnapshotSwitches> switches);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireSupplierSnapshotRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kSupplierSnapshotRouteFile{{"supplier_snapshot", 440, true, &wireSupplierSnapshotRouteFile}};

}  // namespace cloud_standin
