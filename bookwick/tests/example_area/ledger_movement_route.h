#pragma once
// The cloud stand-in's answer to the example report ("getExampleLedgerMovement"): one ledger's debits, credits,
// net and vouchers over a period, summed by SQL over the rows a sync of the books put in its PostgreSQL.
#include <memory>

namespace cloud_standin {
class CloudStandin;
struct IngestCloud;
}  // namespace cloud_standin

void registerLedgerMovementRoute(cloud_standin::CloudStandin& standin, std::shared_ptr<cloud_standin::IngestCloud> cloud);
