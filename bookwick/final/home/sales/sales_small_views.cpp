/*
 * Turns fields of a sales reply into the texts that small sales views show. Amounts travel as an
 * optional double, so a field that is missing or does not read ends as a placeholder instead of an
 * error, and notes are gathered in reply order. Nothing is kept between calls.
 */
#include "final/home/sales/sales_small_views.h"

#include "core/reply_check.h"
#include "kits/home/final_sales_dashboard_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace sales_views {

using json::member;

std::optional<double> number(const Json& value) {
  try {
    const std::optional<double> v = salesNumber(value);
    // An infinity or NaN counts as absent, so the formatters are not handed one from here.
    if (v && !std::isfinite(*v)) return std::nullopt;
    return v;
  } catch (const std::exception&) {
    // One unreadable figure becomes an absent one and does not stop the rest of the view.
    return std::nullopt;
  }
}

QString compact(std::optional<double> amount) { return QbMoney::compact(amount); }
QString exact(std::optional<double> amount) { return QbMoney::exact(amount); }

namespace {
QString textForm(const Json& v) {
  if (v.is_string()) return json::toQString(v.get_ref<const std::string&>());
  // Texts are taken directly above because dump() would put them in quotes; here 5 gives "5" and
  // null gives "null".
  return json::toQString(v.dump());
}
}  // namespace

QStringList caveats(const Json& reply) {
  QStringList out;
  const Json& list = member(reply, "caveats");
  if (!list.is_array()) return out;
  for (const Json& c : list) out << textForm(c);
  return out;
}

QStringList information(const Json& data) {
  QStringList out;
  for (const char* key : {"basis", "period_label"})
    if (member(data, key).is_string()) out << textForm(member(data, key));
  const Json& info = member(data, "info");
  if (info.is_object())
    for (const auto& [k, v] : info.items()) {
      if (v.is_object()) {
        const Json& i = member(v, "info");
        const Json& m = member(v, "meaning");
        // A map with neither text still adds an empty note, so the notes keep one line per info
        // value.
        out << (i.is_string() ? textForm(i) : m.is_string() ? textForm(m) : QString());
      } else {
        out << textForm(v);
      }
    }
  out << caveats(data);
  return out;
}

QString signedCompact(std::optional<double> amount) {
  if (!amount) return OnbFmt::kMissing;
  // The sign is written by hand and the formatter sees the magnitude: -1500 gives "-" and then the
  // form of 1500, while zero gets no sign.
  return (*amount < 0 ? QStringLiteral("-") : QString()) + OnbFmt::compact(std::fabs(*amount));
}

QString signedMoney(std::optional<double> amount) {
  if (!amount) return OnbFmt::kMissing;
  return (*amount < 0 ? QStringLiteral("-") : QString()) + OnbFmt::money(std::fabs(*amount));
}

}  // namespace sales_views
