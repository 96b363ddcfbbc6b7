/*
 * Turns loosely typed JSON values into optionals, copies or strings for callers that expect gaps.
 * The readers that take a pointer treat null as an absent value, so the result of a lookup can be
 * passed straight in. The scope reader builds on the text reader and leaves it to validation
 * whether the four fields make a usable scope.
 */
#include "final/customer_analysis/kit/customer_readers.h"

#include "core/reply_check.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace customer_readers {

std::optional<QString> clean(const Json* v) {
  if (!v || v->is_null()) return std::nullopt;
  const QString t = (v->is_string() ? QString::fromStdString(v->get<std::string>()) : json::textForm(*v)).trimmed();
  return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

std::optional<double> number(const Json* v) {
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_number()) return v->get<double>();
  if (!v->is_string()) return std::nullopt;
  bool ok = false;
  const double d = QString::fromStdString(v->get<std::string>()).trimmed().toDouble(&ok);
  // A text such as "nan" or "inf" parses but is not finite, so it reads as none.
  return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

Json map(const Json* v) { return v && v->is_object() ? *v : Json::object(); }

std::vector<Json> maps(const Json* v) {
  std::vector<Json> out;
  if (!v || !v->is_array()) return out;
  for (const Json& item : *v)
    if (item.is_object()) out.push_back(item);
  return out;
}

QString text(const Json* v) {
  if (!v || v->is_null()) return {};
  return v->is_string() ? json::toQString(v->get<std::string>()) : json::textForm(*v);
}

std::optional<CustomerSnapshotScope> scope(const Json& m) {
  CustomerSnapshotScope s{text(json::find(m, "company_guid")),
                          text(json::find(m, "ledger_guid")),
                          text(json::find(m, "from_date")),
                          text(json::find(m, "to_date")),
                          std::nullopt,
                          std::nullopt};
  // validate() refuses by throwing; that becomes none here.
  try {
    s.validate();
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return s;
}

}  // namespace customer_readers
