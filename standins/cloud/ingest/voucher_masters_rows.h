#pragma once
// The reply of "getVoucherMasters" from what a sync stored: one company's voucher types (each with its
// parent's name and reserved name), ledgers, groups, stock items, godowns and units, the company's name,
// state and GSTIN, and `revision` the highest alteration id among the masters ("0" when none).
#include "core/json.h"

#include <string>

struct pg_conn;

namespace cloud_standin {

Json syncedVoucherMasters(pg_conn* conn, const std::string& companyGuid);

}  // namespace cloud_standin
