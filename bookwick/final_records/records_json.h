#pragma once
// Strict readers of the registry's maps: a member of the wrong kind fails the whole read with one sentence.
#include "core/json.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace records_json {

// Throws the read's FormatError with what was wrong.
[[noreturn]] void fail(const QString& detail);

void requireObject(const Json& v, const char* what);
QString requiredText(const Json& map, const char* key);
// Absent (or null) gives none; any other kind than text fails.
std::optional<QString> optionalText(const Json& map, const char* key);
std::shared_ptr<const Json> optionalMap(const Json& map, const char* key);
// A list whose elements are taken by their text form.
std::optional<QStringList> optionalTexts(const Json& map, const char* key);
const Json& requiredList(const Json& map, const char* key);

}  // namespace records_json
