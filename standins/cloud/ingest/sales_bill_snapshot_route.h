#pragma once
// "getFinalSalesBillSnapshot" answered from what a sync stored: the voucher's party line is the bill's final
// total, its other ledger lines the breakup (TDS and TCS ledgers as withholding), its inventory lines the
// item rows cut to `itemLimit`, with its batches, bill references, user fields and the party's ledger. A
// voucher that is missing, of another family, or dated outside the dates asked is "unavailable". Switches
// bend a reply the ways a faulty server could, for the client's checks.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <memory>

namespace cloud_standin {

class CloudStandin;
class IngestStore;
struct IngestCloud;

struct SalesBillSwitches {
  bool dashedEchoDate = false;  // selections.from_date as yyyy-MM-dd
  bool realTotalCount = false;  // items.total_count as a real (3.0)
  bool foreignItem = false;     // the first item row names another voucher
  bool amountAsText = false;    // bill_summary.final_total as text
  bool stateError = false;      // state "error" without sections
  bool stateUnavailable = false;  // state "unavailable" without sections, as for a bill it cannot read
};

// The reply's data for one request, already admitted. Throws IngestRefusalError (400) for a request
// without both GUIDs or with dates that are not yyyyMMdd.
Json salesBillSnapshot(IngestStore& store, const Json& request, const SalesBillSwitches& switches = {});

void registerSalesBillSnapshotRoute(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                    std::shared_ptr<SalesBillSwitches> switches);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireSalesBillSnapshotRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kSalesBillSnapshotRouteFile{{"sales_bill_snapshot", 140, true, &wireSalesBillSnapshotRouteFile}};

}  // namespace cloud_standin
