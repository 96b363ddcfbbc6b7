#pragma once
// The strict and lenient readers the voucher reading's parts share: "absent" and null read the same, a
// value of the wrong kind where a reader is strict throws a FormatError naming the key.
#include "core/json.h"

#include <QString>
#include <optional>
#include <string_view>

namespace voucher_reading {

// The member unless absent or null.
const Json* present(const Json& map, std::string_view key);
[[noreturn]] void wrongKind(std::string_view key, const char* kind);
// A text or absent.
std::optional<QString> text(const Json& map, std::string_view key);
// An object or absent.
const Json* object(const Json& map, std::string_view key);
// A list or absent.
const Json* list(const Json& map, std::string_view key);
// A value as text: a text as itself, any other value in its text form; "" when absent.
QString turned(const Json& map, std::string_view key);
// A text that is not blank, trimmed; none for anything else.
std::optional<QString> trimmedText(const Json& map, std::string_view key);
// A text, or none for anything else (never fails).
std::optional<QString> textIfText(const Json& map, std::string_view key);
bool isTrue(const Json& map, std::string_view key);
bool isFalse(const Json& map, std::string_view key);

}  // namespace voucher_reading
