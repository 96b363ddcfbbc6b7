#pragma once
// The seven voucher pages' calls, answered from what a sync stored: the voucher's header, its ledger lines
// (each with a stable id of the voucher GUID and its position, its ledger's current group path, its side
// from the sign and its amount as the exact text of its paise), its bill allocations and its stock and batch
// lines, split and counted as each page reads them. A cancelled, optional or deleted voucher, or one whose
// base type is not the page's, is "unavailable" with a reason; a voucher the company lacks is refused.
// Switches bend a reply the ways a faulty server could, for the pages' checks.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <memory>
#include <string>
#include <vector>

namespace cloud_standin {

class CloudStandin;
class IngestStore;
struct IngestCloud;

struct VoucherSnapshotSwitches {
  bool otherVoucherEcho = false;  // selections.voucher_guid names another voucher
  bool copiedLineChanged = false; // the first copied line's absolute_amount differs from its ledger line
  bool countOffByOne = false;     // the first count of the reply is one more than its list
  bool keysReordered = false;     // the first copied line's keys in reverse order
};

// The call names this file answers, in page order: contra, journal, credit note, debit note, payment,
// purchase, receipt, stock journal.
const std::vector<std::string>& voucherSnapshotCalls();

// The reply data for one admitted request of the named call. Throws IngestRefusalError: 400 for a request
// without both GUIDs, 404 "voucher_not_found" for a voucher the company does not hold.
Json voucherSnapshot(IngestStore& store, const std::string& call, const Json& request,
                     const VoucherSnapshotSwitches& switches = {});

void registerVoucherSnapshotRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                   std::shared_ptr<VoucherSnapshotSwitches> switches);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireVoucherSnapshotsRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kVoucherSnapshotsRouteFile{{"voucher_snapshots", 180, true, &wireVoucherSnapshotsRouteFile}};

}  // namespace cloud_standin
