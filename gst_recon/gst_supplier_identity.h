#pragma once
// One supplier spread over several identities: a PAN under several registrations, a GSTIN on several Tally
// ledgers, a ledger with several GSTINs, or a GSTIN that is not 15 characters; each case one row.
#include "core/json.h"

#include <vector>

namespace gst_recon {

// Rows with keys kind, key, members, supplier, tax, sentence, in that order; kinds in the order above.
std::vector<Json> gstIdentityMap(const std::vector<Json>& books, const std::vector<Json>& portal);
// The four kind counts, then "rows" and "defects" (every kind but the PAN one).
Json gstIdentityTotals(const std::vector<Json>& rows);

}  // namespace gst_recon
