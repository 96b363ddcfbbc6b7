/*
 * Reads maps, numbers and money texts out of loosely shaped JSON, with the row's exact_decimal map
 * tried before its plain field.
 */
#include "final/godown_snapshot/godown_readers.h"

#include "core/reply_check.h"
#include "kits/qb/qb_widgets.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

std::optional<double> finiteOrNone(std::optional<double> v) {
  if (v && !std::isfinite(*v)) return std::nullopt;
  return v;
}
// Callers check is_string() first, since get_ref throws on another type. "nan" and "inf" parse in
// Qt, but finiteOrNone turns them into none.
std::optional<double> textNumber(const Json& v) {
  bool ok = false;
  const double d = json::toQString(v.get_ref<const std::string&>()).trimmed().toDouble(&ok);
  return ok ? finiteOrNone(d) : std::nullopt;
}

}  // namespace

Json godownMap(const Json& v) { return v.is_object() ? v : Json::object(); }

Json godownRows(const Json& v) {
  Json out = Json::array();
  if (!v.is_array()) return out;
  for (const Json& row : v) out.push_back(godownMap(row));
  return out;
}

std::optional<double> godownNumber(const Json& row, const char* key) {
  if (const Json* exact = json::find(row, "exact_decimal"); exact && exact->is_object()) {
    // An exact text decides alone: if it does not parse, the result is none and the plain field is
    // not tried. Only a missing or non-string entry falls through to it.
    if (const Json* t = json::find(*exact, key); t && t->is_string()) return textNumber(*t);
  }
  const Json* own = json::find(row, key);
  if (!own) return std::nullopt;
  if (own->is_number()) return finiteOrNone(own->get<double>());
  if (own->is_string()) return textNumber(*own);
  return std::nullopt;
}

QString godownExactMoney(const Json& row, const char* key) {
  if (const Json* exact = json::find(row, "exact_decimal"); exact && exact->is_object()) {
    if (const Json* t = json::find(*exact, key); t && !t->is_null()) return QbMoney::exactText(*t);
  }
  const Json* own = json::find(row, key);
  return own ? QbMoney::exactText(*own) : QbMoney::exactText(Json());
}
