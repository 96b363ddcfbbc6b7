#pragma once
// The questions about one item or one godown, and the stock-cover questions, as the question registry lists
// them on their own shelf: each opens its page through its destination after the item (godown) is picked.
#include "core/json.h"

namespace cloud_standin {

Json itemQuestionListings();

}  // namespace cloud_standin
