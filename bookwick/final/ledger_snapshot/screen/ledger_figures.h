#pragma once
// How the ledger pages write a figure: compact when its text reads as a number, else its exact text.
#include "core/json.h"

#include <QString>

namespace ledger_figures {
QString compact(const Json& value);
QString exact(const Json& value);
}  // namespace ledger_figures
