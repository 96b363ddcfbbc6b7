#pragma once
// The ledger and group snapshot questions (sales, purchase, income, expense and the balance-sheet groups) and
// the expense comparisons, as the question registry lists them on their own shelf, each opening its screen
// through its destination or its id.
#include "core/json.h"

namespace cloud_standin {

Json ledgerSnapshotQuestionListings();

}  // namespace cloud_standin
