#pragma once
// The tolerant readers every card of the item snapshot takes its parts through: a missing or odd field reads
// as an empty map, an empty list or no figure, never as a failure.
#include "core/json.h"

#include "velmora_exact_decimal/exact_decimal.h"

#include <optional>

// A copy when `v` is a map, else an empty map.
Json snapshotMap(const Json& v);
// One map per element when `v` is a list (an element that is not a map becomes an empty map, so the length
// holds), else an empty list.
Json snapshotRows(const Json& v);
// The figure of `key` in `row`: the row's `exact_decimal` text under `key` when there is one (it alone counts,
// even when it does not read), else the row's own number or numeric text. None for a text that is not a
// decimal, a value beyond a double's range, or a text that underflows a double to zero.
std::optional<LedgerMovementDecimal> snapshotNumber(const Json& row, const char* key);
// The same figure as a double, for bars and painters.
std::optional<double> snapshotFigure(const Json& row, const char* key);
