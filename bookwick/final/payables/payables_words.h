#pragma once
// The small readers and words every payables page and view prints with; none of them fails on a bad value.
#include "core/json.h"

#include <QString>
#include <optional>
#include <vector>

namespace payables_words {

// Text-keyed copies of the maps of a list; empty unless the value is a list; items that are not maps dropped.
std::vector<Json> payablesRows(const Json* value);
inline std::vector<Json> payablesRows(const Json& value) { return payablesRows(&value); }
// A copy of a map, or an empty map for anything else.
Json payablesMap(const Json* value);
inline Json payablesMap(const Json& value) { return payablesMap(&value); }
// The member at `key` of a map, null when absent or when `map` is not a map.
const Json& at(const Json& map, const char* key);
// The member's text form, "" when absent or null.
QString text(const Json& map, const char* key);
// The member's value as text (a number or a string as given), "" when absent or null.
QString valueAt(const Json& map, const char* key);

// The value turned into text and parsed as a number; none when it is not a number.
std::optional<double> amount(const Json& value);
// A yyyyMMdd value through the report date form; "Not recorded" when nothing or empty.
QString date(const Json& value);
// "<n> bill(s)", or with `entries` "<n> entry/entries"; the singular only for 1.
QString count(const Json& value, bool entries = false);
// "Bill <reference>", or "Unreferenced entry" for an empty reference.
QString reference(const Json& bill);
// The supplier closing entry's title: "Bill <invoice>", "Receipt <number>" or "<noun> · <number>".
QString entryTitle(const Json& entry);
// "—" when missing or unreadable; else whole or one decimal, " day" for exactly 1 and " days" otherwise.
QString days(const Json& value);

// The payment-priority page's readers (the same rules, under that page's names).
inline std::vector<Json> rows(const Json* value) { return payablesRows(value); }
inline Json map(const Json* value) { return payablesMap(value); }

}  // namespace payables_words
