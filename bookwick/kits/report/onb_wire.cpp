/*
 * Reads loose JSON values by falling back to a neutral one; a single number reader backs the
 * value, the list and the test, so they agree on what a number is.
 */
#include "kits/report/onb_wire.h"

#include <nlohmann/json.hpp>

namespace {

std::optional<double> read(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) {
    bool ok = false;
    const double d = json::toQString(v.get<std::string>()).trimmed().toDouble(&ok);
    if (ok) return d;
  }
  return std::nullopt;
}

}  // namespace

double onbNum(const Json& v) { return read(v).value_or(0); }

bool onbReadsAsNumber(const Json& v) { return read(v).has_value(); }

std::vector<double> onbNums(const Json& v) {
  std::vector<double> out;
  if (!v.is_array()) return out;
  for (const Json& e : v) out.push_back(onbNum(e));
  return out;
}

std::vector<Json> onbList(const Json& v) {
  std::vector<Json> out;
  if (!v.is_array()) return out;
  for (const Json& e : v)
    if (e.is_object()) out.push_back(e);
  return out;
}

std::optional<QDateTime> onbYmd(const Json& v) {
  const QString text = v.is_null() ? QString() : v.is_string() ? json::toQString(v.get<std::string>()) : json::textForm(v);
  if (text.size() != 8) return std::nullopt;
  bool y = false, m = false, d = false;
  const int year = text.left(4).toInt(&y), month = text.mid(4, 2).toInt(&m), day = text.right(2).toInt(&d);
  if (!y || !m || !d || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  // Day 31 of April is 1 May, as calendar arithmetic gives it.
  return QDateTime(QDate(year, month, 1).addDays(day - 1), QTime(0, 0));
}
