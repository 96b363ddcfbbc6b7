#pragma once
// The customer, receivables and sales questions whose answers have screens of their own, as the question
// registry lists them: each names the destination (or the id) that opens its screen.
#include "core/json.h"

namespace cloud_standin {

Json customerQuestionListings();

}  // namespace cloud_standin
