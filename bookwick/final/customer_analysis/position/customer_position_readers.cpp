/*
 * Reads JSON replies leniently: unusable input becomes an empty value or no value instead of an
 * exception.
 */
#include "final/customer_analysis/position/customer_position_readers.h"

#include <nlohmann/json.hpp>

namespace customer_position {

std::vector<Json> mapsKept(const Json* value) {
  std::vector<Json> out;
  if (!value || !value->is_array()) return out;
  // The empty object holds the place of a non-map, so positions still match the source list.
  for (const Json& v : *value) out.push_back(v.is_object() ? v : Json::object());
  return out;
}

const Json* at(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  const auto it = map.find(key);
  // The pointer refers into the map, so it must not outlive it.
  return it == map.end() || it->is_null() ? nullptr : &*it;
}

QString textIn(const Json& map, const char* key) {
  const Json* v = at(map, key);
  if (!v) return {};
  return (v->is_string() ? json::toQString(v->get<std::string>()) : json::textForm(*v)).trimmed();
}

std::optional<QDate> day(const QString& ymd) {
  if (ymd.size() != 8) return std::nullopt;
  for (const QChar c : ymd)
    if (c < u'0' || c > u'9') return std::nullopt;
  // 20240230 passes the digit test but is rejected by isValid().
  const QDate d(ymd.left(4).toInt(), ymd.mid(4, 2).toInt(), ymd.mid(6, 2).toInt());
  if (!d.isValid()) return std::nullopt;
  return d;
}

QString withoutZeroPaise(const QString& exact) {
  return exact.endsWith(u".00") ? exact.chopped(3) : exact;
}

}  // namespace customer_position
