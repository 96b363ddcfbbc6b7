#pragma once
// "getVoucherMasters": one company's voucher types, ledgers, groups, stock items, godowns and units as a sync
// stored them, with the company's name, state and GSTIN, and `revision` the highest alteration id among them.
#include "core/json.h"

#include <memory>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

Json voucherMasters(pg_conn* conn, const Json& request);
// Through the company gate the other reads pass.
void registerVoucherMastersRoute(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

}  // namespace cloud_standin
