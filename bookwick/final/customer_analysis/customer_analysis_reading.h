#pragma once
// How every view of the customer analysis reads the server's reply: leniently. A missing or mistyped key
// reads as empty text, an empty map or list, or no number; a missing figure shows "—". Only the echo checks
// refuse a reply.
#include "core/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace customer_analysis {

// The member, or null when the value is not a map or lacks it.
const Json* at(const Json& map, const char* key);
// None gives ""; a text as it is; anything else its text form (5.0 keeps its point, true, false).
QString text(const Json* value);
inline QString text(const Json& map, const char* key) { return text(at(map, key)); }
// A map as it is, else the shared empty map (never changed: copy it to add keys).
const Json& map(const Json* value);
inline const Json& map(const Json& m, const char* key) { return map(at(m, key)); }
// A list's elements in order, every element that is not a map kept as an empty map.
std::vector<Json> maps(const Json* value);
inline std::vector<Json> maps(const Json& m, const char* key) { return maps(at(m, key)); }
// A number as it is; else its text read as an integer, then as a decimal; none when neither reads.
std::optional<double> number(const Json* value);
// The number clamped to 0..1, 0 when none.
double ratio(const Json* value);
// A chart point's `x_ratio` as such a ratio.
double dayX(const Json& point);
// A value map's display text (money, percent, days, points, quantities); compact money with `axis`.
QString value(const Json& valueMap, bool axis = false);
// The icon a report's chart kind is listed with.
QString reportIcon(const QString& chartKind);
// A drill reply's `summary` words in order, as the "About" sheet walks them: a map gives its `info`, else its
// `meaning`; a list its elements; anything else its text. Walked with a stack and cut at 256 steps.
QStringList summaryWords(const Json& reply);
// The explanation texts of one value, depth-first in order: a map without `info` and `meaning` gives its
// values, else its `info` (or `meaning`); a list its elements; anything else its text. Walked with a stack
// and cut at 16 levels, so a deep reply cannot exhaust the stack.
QStringList infoTexts(const Json* root);

}  // namespace customer_analysis
