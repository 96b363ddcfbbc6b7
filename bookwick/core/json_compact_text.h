#pragma once
// Compact JSON text of large answers, written in parts.
#include "core/json.h"

#include <string>

namespace json {

// The text `v.dump()` gives, byte for byte (and what it throws), a long list's items written in parts on
// threads of their own: for answers of megabytes, encoded on the UI thread.
std::string compactText(const Json& v);

}  // namespace json
