#pragma once
// The drilldown's calls, answered from what a sync stored; a voucher counts unless it is cancelled, deleted
// or optional:
// - "getVoucherDetail": the voucher's header, its ledger, inventory, batch and bill rows in voucher order,
//   its stock items' latest HSN codes and rates ("stockRates") and each ledger master's `gst_type`,
//   the later vouchers whose Agst Ref bills name its New Ref bills, its type's chain up to the reserved type,
//   the masters of the ledgers it touches and its party's; "voucher_not_found" for a voucher the company
//   lacks;
// - "getLedgerMaster": the ledger (by GUID when sent, else by name; null when none), the names of the groups
//   above it from the top, the reserved names among them, and the company's GSTIN and PAN;
// - "getLedgerOpeningBalance": the ledger's balance as the books open it on `fromDate`
//   (stored_rows::ledgerOpeningPaise: a revenue ledger opens each financial year at zero);
// - "getCompanyMeta": the synced company row (the letterhead), {} for a company never synced;
// - "getLedgerVouchers": one line per counting ledger line of the ledger from `fromDate` to `toDate`, by date
//   then voucher order; with `limit`, at most that many and `has_more` with `next_limit`.
// Each reply echoes the request's keys. Switches bend the replies the ways a faulty server could.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <memory>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

struct DrilldownSwitches {
  bool otherVoucherEcho = false;  // the voucher's voucher_guid names another voucher
  bool echoesLeftOut = false;     // no echo of the request, in the voucher map or beside it
  bool amountsAsText = false;     // amounts, debits, credits and `opening` as texts with thousands commas
  bool vouchersAsMap = false;     // getLedgerVouchers' `vouchers` a map keyed by position
  bool strayElements = false;     // a number and a text among the elements of every list
};

// The reply data for one admitted request; IngestRefusalError for a request that is not well formed (400)
// and for a voucher the company does not hold (404 "voucher_not_found").
Json voucherDetail(pg_conn* conn, const Json& request, const DrilldownSwitches& switches = {});
Json ledgerMaster(pg_conn* conn, const Json& request, const DrilldownSwitches& switches = {});
Json ledgerOpeningBalance(pg_conn* conn, const Json& request, const DrilldownSwitches& switches = {});
Json ledgerVouchers(pg_conn* conn, const Json& request, const DrilldownSwitches& switches = {});

// Creates the indexes the calls read through (idempotent); registering the routes does it too.
void ensureDrilldownIndexes(pg_conn* conn);

// The four calls, checked as the other reads of a company are; their faults come from the fault queue.
void registerDrilldownRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                             std::shared_ptr<DrilldownSwitches> switches);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireDrilldownRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kDrilldownRouteFile{{"drilldown", 170, true, &wireDrilldownRouteFile}};

}  // namespace cloud_standin
