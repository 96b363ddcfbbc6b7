#pragma once
// The sales, purchase and income snapshots over the synced books, read through the books model with bound
// parameters; a revenue ledger counts the period's lines only (no opening balance):
// - getFinalSalesLedgerSnapshot / getFinalPurchaseLedgerSnapshot: one ledger's credits, debits, net and a
//   point a month;
// - getFinalSalesGroupSnapshot: the Sales Accounts group's invoices less credit notes, their GST, other
//   adjustments, invoice value and bills, charted by day (up to 31 days), week (up to 92) or month;
//   getFinalPurchaseGroupSnapshot: the Purchase Accounts group's net with its components and every ledger;
// - getFinalSalesLedgerDirectory / getFinalPurchaseLedgerDirectory: the root group's row and its ledgers;
// - getFinalSalesGroupLedger / getFinalPurchaseGroupLedger: the group's vouchers twenty a page by date then
//   number, and the ...Voucher checks of one of them;
// - getFinalIncomeSnapshot: one income ledger or every ledger under an income group, with its month bars;
// - "income.recent_entries" of getFinalIncomeQuestion: an income group's entries newest first, fifty a page.
// `data_fingerprint` is the company's books version. Each stand-in keeps one index of a company's books (its
// masters and every counting voucher's lines by ledger) per books version: a read asks the version, then walks
// the period's vouchers in the index.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <memory>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// Bad replies on demand, one a check of the group ledger pages.
struct RevenueSnapshotSwitches {
  bool shortPage = false;          // a page that is not the last one row short
  bool repeatVoucher = false;      // a later page repeats the last voucher of the page before
  bool otherFingerprint = false;   // a later page cut from other books
  bool realCount = false;          // total_vouchers sent as a real number (45.0)
};

void registerRevenueSnapshotRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                   std::shared_ptr<RevenueSnapshotSwitches> switches);
// One stand-in's indexes of its companies' books, a books version each.
struct RevenueBooksCache;
std::shared_ptr<RevenueBooksCache> makeRevenueBooksCache();
// The "income.recent_entries" answer of getFinalIncomeQuestion, over the cache's index.
Json incomeRecentEntries(pg_conn* conn, const Json& request, RevenueBooksCache& cache);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireRevenueSnapshotsRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kRevenueSnapshotsRouteFile{{"revenue_snapshots", 350, true, &wireRevenueSnapshotsRouteFile}};

}  // namespace cloud_standin
