#pragma once
// The server's run of the books-vs-portal engine for the phone: the year's purchase-side vouchers of the
// synced books (the books universe reads) against the held portal register, sent as the wire view the phone
// reads (rows, published counts, the view, decision cases).
#include "core/json.h"

#include <string>

struct pg_conn;

namespace cloud_standin {

// `registerReply` is the held register of the year (loaded, with documents); `fy` like "2024-25".
Json gstPhoneReconciliation(pg_conn* conn, const std::string& companyGuid, const std::string& fy,
                            const Json& registerReply);

}  // namespace cloud_standin
