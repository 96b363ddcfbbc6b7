#pragma once
// A story reply's values as the stories and the areas drawing story rows share them, and the story reading
// of a number: a JSON number, or text that is a plain number and nothing else.
#include "core/json.h"

#include <memory>
#include <optional>

// A reply value shared as it came: never changed, so its identity says whether it is the same value.
using StoryValue = std::shared_ptr<const Json>;

namespace ledger_story {

std::optional<double> number(const Json& v);

}  // namespace ledger_story
