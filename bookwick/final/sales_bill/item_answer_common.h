#pragma once
// Readers the item answer checks share: a value as text, a real yyyyMMdd day, the tags every answer carries.
#include "core/json.h"

#include <QString>
#include <optional>

namespace item_answer {

// A value written out as text: a text as itself, absent or null as "", anything else in its text form.
QString valueAt(const Json& map, const char* key);
// Eight digits naming a real calendar day (20250230 does not).
bool isRealYmd(const QString& text);
// An object holding entity, variable, answer and date_basis.
bool tagsHold(const Json& reply);
// A JSON number (integer or real).
bool isNumber(const Json& map, const char* key);
// Absent, null or a number.
bool numberOrNone(const Json& map, const char* key);
// A whole number: a JSON integer (2.0 and "2" are not).
bool isWhole(const Json& map, const char* key);
// The text member equals `expected`, or, with no expectation, the member is absent or null.
bool echoes(const Json& map, const char* key, const std::optional<QString>& expected);
// The member as a number, when it is one.
std::optional<double> numberAt(const Json& map, const char* key);

}  // namespace item_answer
