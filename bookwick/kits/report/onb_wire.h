#pragma once
// Tolerant readers of a decoded reply's loosely typed values: a number, a list of numbers, a list of
// objects and a calendar date. None of them throws: a missing, null or mistyped value gives a neutral one.
#include "core/json.h"

#include <QDateTime>
#include <optional>
#include <vector>

// A number, or a text that reads as one once trimmed; else 0 ("1,200" and "" give 0).
double onbNum(const Json& v);
// Whether `v` is a number or a text that reads as one.
bool onbReadsAsNumber(const Json& v);
// One per element, in place: unreadable ones 0; not a list gives an empty list.
std::vector<double> onbNums(const Json& v);
// The elements that are objects, copied in order; not a list gives an empty list.
std::vector<Json> onbList(const Json& v);
// An eight-character yyyyMMdd (text or number) as that local day at midnight; a day past the month's end
// rolls into the next month. None otherwise.
std::optional<QDateTime> onbYmd(const Json& v);
