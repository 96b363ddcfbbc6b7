#pragma once
// The item stock and item sales questions as the question registry lists them on their own shelf, each
// opening its screen through its destination (the items without sales by its id).
#include "core/json.h"

namespace cloud_standin {

Json stockQuestionListings();

}  // namespace cloud_standin
