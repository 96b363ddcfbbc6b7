#pragma once
// The payables and supplier questions as the question registry lists them on their own shelf: the supplier
// lane's four, credit terms against paying habit, and the payables pages the question route opens (payments
// due, whom to pay now, the long-unpaid bills' ITC review), each opening its screen through its destination.
#include "core/json.h"

namespace cloud_standin {

Json payablesQuestionListings();

}  // namespace cloud_standin
