#pragma once
// The row readers the burn repository's files share: a books row's columns, refused in the words the screens
// show.

#include "core/errors.h"
#include "core/json.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace onb_burn_rows {

// A required text column.
inline QString guidOf(const Json& row, std::string_view key) {
  const Json* v = row.is_object() && row.contains(key) ? &row.at(std::string(key)) : nullptr;
  if (!v || !v->is_string()) throw FormatError(QStringLiteral("A books row has no GUID."));
  return json::toQString(v->get<std::string>());
}

// A number column: a number, or a numeric text as PostgreSQL's numeric may arrive; missing gives none when
// allowed.
inline std::optional<double> numberOf(const Json& row, std::string_view key, bool mayMiss) {
  // One lookup: the fold asks this of every row.
  const auto found = row.is_object() ? row.find(key) : row.end();
  if (!row.is_object() || found == row.end() || found->is_null()) {
    if (mayMiss) return std::nullopt;
    throw FormatError(QStringLiteral("A books row has no amount."));
  }
  const Json& v = *found;
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) {
    bool ok = false;
    const double d = json::toQString(v.get<std::string>()).toDouble(&ok);
    if (ok) return d;
  }
  throw FormatError(QStringLiteral("A books row has an amount of the wrong kind."));
}

}  // namespace onb_burn_rows
