#pragma once
// The supplier questions' answers over synced books. "getFinalPayablesOlderBills": the supplier bills still
// open on a day (payments set against the oldest bills first) older than a number of days, by supplier, with
// the bills themselves; undated open bills apart. The request is echoed in `scope`; other workspaces refused.
#include "core/json.h"

#include <memory>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

Json payablesOlderBills(pg_conn* conn, const Json& request);
void registerSupplierQuestionsRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

}  // namespace cloud_standin
