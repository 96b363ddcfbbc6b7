/*
 * Turns loosely typed reply values into the phrases, dates and counts that the payables rows
 * print. A value is picked out by key, parsed by amount() where its size decides the wording, and
 * comes back as a finished phrase. Missing, null or wrongly typed input ends in an empty result or
 * a fixed phrase, so page builders can chain these calls without testing at every level.
 */
#include "final/payables/payables_words.h"

#include "core/reply_check.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace payables_words {

std::vector<Json> payablesRows(const Json* value) {
  std::vector<Json> out;
  if (!value || !value->is_array()) return out;
  for (const Json& item : *value)
    if (item.is_object()) out.push_back(item);
  return out;
}

Json payablesMap(const Json* value) { return value && value->is_object() ? *value : Json::object(); }

// The result refers into `map` or to one shared static null, so nested calls chain without
// copying. It must not be kept longer than `map` itself.
const Json& at(const Json& map, const char* key) {
  static const Json kNull;
  if (!map.is_object()) return kNull;
  const auto it = map.find(key);
  return it == map.end() ? kNull : *it;
}

QString text(const Json& map, const char* key) { return json::textOf(map, key); }

QString valueAt(const Json& map, const char* key) { return json::valueText(at(map, key)); }

std::optional<double> amount(const Json& value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_number()) {
    const double d = value.get<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
  }
  if (!value.is_string()) return std::nullopt;
  // The trimmed text must parse whole: " 12.5 " gives 12.5, while "1,250" gives none. Text such as
  // "inf" does parse, so finiteness is tested again below.
  const QString t = QString::fromStdString(value.get<std::string>()).trimmed();
  bool ok = false;
  const double d = t.toDouble(&ok);
  return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

QString date(const Json& value) {
  const QString t = value.is_null() ? QString() : json::textForm(value);
  if (t.isEmpty()) return QStringLiteral("Not recorded");
  return OnbFmt::date(t);
}

QString count(const Json& value, bool entries) {
  const QString n = value.is_null() ? QStringLiteral("0") : json::textForm(value);
  // Compares the parsed number, so the text "1" is singular as well; a value that does not parse
  // is not equal to 1 and takes the plural.
  const bool one = amount(value) == 1.0;
  if (entries) return n + (one ? QStringLiteral(" entry") : QStringLiteral(" entries"));
  return n + (one ? QStringLiteral(" bill") : QStringLiteral(" bills"));
}

QString reference(const Json& bill) {
  const QString r = text(bill, "reference");
  return r.isEmpty() ? QStringLiteral("Unreferenced entry") : QStringLiteral("Bill ") + r;
}

QString entryTitle(const Json& entry) {
  const Json& invoice = at(entry, "supplier_invoice_number");
  if (invoice.is_string() && !invoice.get<std::string>().empty())
    return QStringLiteral("Bill ") + QString::fromStdString(invoice.get<std::string>());
  const QString noun = text(entry, "source_noun"), number = text(entry, "voucher_number");
  if (noun == u"Money received from him") return QStringLiteral("Receipt ") + number;
  return noun + QStringLiteral(" · ") + number;
}

QString days(const Json& value) {
  const std::optional<double> d = amount(value);
  if (!d) return QStringLiteral("—");
  // Rounds to tenths before the form is chosen: 12.34 prints as 12.3, while 12.96 becomes 13.0 and
  // prints as 13.
  const double rounded = std::round(*d * 10) / 10;
  const QString n = rounded == std::floor(rounded) ? QString::number(qint64(rounded)) : QString::number(rounded, 'f', 1);
  return n + (*d == 1.0 ? QStringLiteral(" day") : QStringLiteral(" days"));
}

}  // namespace payables_words
