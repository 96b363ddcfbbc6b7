#pragma once
// The sales order questions whose answers have screens of their own, as the question registry lists them on
// their own shelf: the app opens each by its id.
#include "core/json.h"

namespace cloud_standin {

Json orderQuestionListings();

}  // namespace cloud_standin
