#pragma once
// The picker's and the paying-speed screen's calls, answered from what a sync stored:
// - "listFinalMasters": every ledger, group, stock group, godown or item of a company, each ledger's and
//   group's role flags worked out from the group tree (under Sundry Debtors a customer, Sales Accounts a sales
//   ledger, ...), echoing company and kind;
// - "searchFinalHome": masters and sales vouchers whose name (or number, or party) holds the trimmed query, in
//   pages of `pageSize` from `offset` with `has_more`, `next_offset` and a snapshot id, echoing every request key;
// - "getFinalCustomersPayingFaster" / "...Slower": per customer the average days from bill to receipt in the
//   period against the period of the same length before it, echoing company and dates.
#include "core/json.h"

#include <memory>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// The reply data for one admitted request; IngestRefusalError (400) for a request that is not well formed.
Json listFinalMasters(pg_conn* conn, const Json& request);
Json searchFinalHome(pg_conn* conn, const Json& request);
Json customersPayingFaster(pg_conn* conn, const Json& request);
Json customersPayingSlower(pg_conn* conn, const Json& request);

// The four calls, checked as the other reads of a company are; their faults come from the fault queue.
void registerFinalMasterRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

}  // namespace cloud_standin
