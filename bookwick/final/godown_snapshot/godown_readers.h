#pragma once
// Tolerant readers of a godown snapshot's parts: the page's merges and the view draw through them, so a
// missing or odd field reads as empty or none, never as a failure.
#include "core/json.h"

#include <QString>
#include <optional>

// A copy when `v` is an object, else an empty object.
Json godownMap(const Json& v);
// Copies of the entries when `v` is a list (an entry that is not an object counts as an empty object),
// else an empty list.
Json godownRows(const Json& v);
// The row's exact decimal text under `key` read as a number, else its own number (or numeric text) there;
// none when nothing finite reads.
std::optional<double> godownNumber(const Json& row, const char* key);
// The signed exact rupee text of the row's value under `key` ("—" when missing or not a plain decimal).
QString godownExactMoney(const Json& row, const char* key);
