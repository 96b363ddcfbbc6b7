/*
 * Reads loosely typed JSON into text, numbers, lists and display strings, with absence carried as
 * a null pointer instead of an error. Lookups return pointers into the caller's document and the
 * converters accept null, so calls chain without checks between them. Such a pointer or reference
 * holds only while that document lives unchanged. The two walkers at the end flatten nested
 * explanations with their own stack, each under a different limit.
 */
#include "final/customer_analysis/customer_analysis_reading.h"

#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace customer_analysis {

const Json* at(const Json& m, const char* key) {
  if (!m.is_object()) return nullptr;
  const auto it = m.find(key);
  return it == m.end() ? nullptr : &*it;
}

QString text(const Json* v) {
  if (!v || v->is_null()) return {};
  if (v->is_string()) return json::toQString(v->get<std::string>());
  return json::textForm(*v);
}

const Json& map(const Json* v) {
  // Static because a reference is returned: a local empty object would be gone by the time the
  // caller reads it.
  static const Json empty = Json::object();
  return v && v->is_object() ? *v : empty;
}

std::vector<Json> maps(const Json* v) {
  std::vector<Json> out;
  if (!v || !v->is_array()) return out;
  out.reserve(v->size());
  // A stray element becomes an empty map instead of being dropped, so positions still match the
  // source list.
  for (const Json& e : *v) out.push_back(e.is_object() ? e : Json::object());
  return out;
}

std::optional<double> number(const Json* v) {
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_number()) return v->get<double>();
  const QString t = text(v).trimmed();
  bool ok = false;
  const qlonglong whole = t.toLongLong(&ok);
  if (ok) return double(whole);
  const double d = t.toDouble(&ok);
  if (ok && std::isfinite(d)) return d;
  return std::nullopt;
}

double ratio(const Json* v) { return std::clamp(number(v).value_or(0.0), 0.0, 1.0); }

double dayX(const Json& point) { return ratio(at(point, "x_ratio")); }

QString value(const Json& m, bool axis) {
  const Json* available = at(m, "quantity_available");
  // Only an explicit false withholds the figure; a missing or non-boolean flag lets the value
  // through.
  if (available && available->is_boolean() && !available->get<bool>()) {
    if (axis) return OnbFmt::kMissing;
    return text(m, "quantity_unavailable_reason") == u"unit_not_recorded" ? QStringLiteral("Unit not recorded")
                                                                          : QStringLiteral("Not recorded");
  }
  const QString unit = text(m, "unit");
  const std::optional<double> n = number(at(m, "value"));
  const auto money = [&](std::optional<double> x) { return axis ? QbMoney::compact(x) : QbMoney::exact(x); };
  if (unit == u"INR" || unit == u"inr" || unit == u"rupees") return money(n);
  // The value is already in percent and is not scaled: 12.34 shows as "12.3%".
  if (unit == u"%" || unit == u"percent" || unit == u"percentage")
    return n ? QString::number(*n, 'f', 1) + QLatin1Char('%') : OnbFmt::kMissing;
  if (unit == u"days") return QbQty::format(n) + QStringLiteral(" days");
  if (unit == u"bills" || unit == u"count") return QbQty::format(n);
  if (unit == u"percentage_points") {
    if (!n) return OnbFmt::kMissing;
    return (*n > 0 ? QStringLiteral("+") : QString()) + QbQty::format(n) + QStringLiteral(" points");
  }
  // "INR/kg" leaves "kg" after the first four characters and shows the money followed by " / kg";
  // a bare "INR/" shows the money alone.
  if (unit.startsWith(u"INR/")) {
    if (!n) return OnbFmt::kMissing;
    const QString rest = unit.mid(4);
    return rest.isEmpty() ? money(n) : money(n) + QStringLiteral(" / ") + rest;
  }
  return unit.isEmpty() ? QbQty::format(n) : QbQty::format(n) + QLatin1Char(' ') + unit;
}

QString reportIcon(const QString& kind) {
  if (kind == u"line") return QStringLiteral("show_chart");
  if (kind == u"paired_comparison") return QStringLiteral("compare_arrows");
  if (kind == u"timeline") return QStringLiteral("timeline");
  if (kind == u"records") return QStringLiteral("outlined_flag");
  if (kind == u"share") return QStringLiteral("donut_large");
  if (kind == u"bridge") return QStringLiteral("waterfall_chart");
  if (kind == u"calendar") return QStringLiteral("calendar_month");
  return QStringLiteral("bar_chart");
}

QStringList infoTexts(const Json* root) {
  constexpr int kMaxLevels = 16;
  QStringList out;
  std::vector<std::pair<const Json*, int>> stack{{root, 0}};
  while (!stack.empty()) {
    const auto [v, level] = stack.back();
    stack.pop_back();
    if (!v || v->is_null() || level >= kMaxLevels) continue;
    if (v->is_object()) {
      const Json* info = at(*v, "info");
      const Json* meaning = at(*v, "meaning");
      if (!info && !meaning) {
        std::vector<const Json*> values;
        for (const Json& e : *v) values.push_back(&e);
        // The stack pops the last entry first, so values a, b, c are pushed as c, b, a to come out
        // in document order.
        for (auto it = values.rbegin(); it != values.rend(); ++it) stack.push_back({*it, level + 1});
      } else {
        // A null `info` gives way to `meaning`; if that is absent too, the null pushed here is
        // dropped when popped.
        stack.push_back({info && !info->is_null() ? info : meaning, level + 1});
      }
    } else if (v->is_array()) {
      for (auto it = v->rbegin(); it != v->rend(); ++it) stack.push_back({&*it, level + 1});
    } else {
      out << text(v);
    }
  }
  return out;
}

QStringList summaryWords(const Json& reply) {
  QStringList out;
  std::vector<const Json*> stack{at(reply, "summary")};
  int steps = 0;
  // Every pop counts, nulls and containers included, so the body runs at most 255 times and the
  // words found by then are still returned.
  while (!stack.empty() && ++steps < 256) {
    const Json* v = stack.back();
    stack.pop_back();
    if (!v || v->is_null()) continue;
    if (v->is_array()) {
      for (auto it = v->rbegin(); it != v->rend(); ++it) stack.push_back(&*it);
    } else if (v->is_object()) {
      const Json* info = at(*v, "info");
      // Unlike infoTexts, a map with neither key adds nothing: its other values are not walked.
      stack.push_back(info && !info->is_null() ? info : at(*v, "meaning"));
    } else {
      out << text(v);
    }
  }
  return out;
}

}  // namespace customer_analysis
