/*
 * Turns one JSON cell into display text: cell picks a writer by the column's role, and num decides
 * what counts as a number for quantities, counts and percentages. Missing values end as the kit's
 * missing mark.
 */
#include "final/ai_ask/model_fallback/llm_vevoru_11oct_cells.h"

#include "kits/report/onb_fmt.h"
#include "utils/fixed_decimal.h"

#include <QRegularExpression>
#include <cmath>
#include <nlohmann/json.hpp>

namespace llm_vevoru_cells {

std::optional<double> num(const Json* v) {
  if (!v) return std::nullopt;
  if (v->is_number()) return v->get<double>();
  if (!v->is_string()) return std::nullopt;
  // Strict on purpose of the anchors: " 12.50 " is trimmed and gives 12.5, while "1,200", "1e5",
  // "+5" and ".5" give none.
  static const QRegularExpression decimal(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
  const QString t = json::toQString(v->get<std::string>()).trimmed();
  if (!decimal.match(t).hasMatch()) return std::nullopt;
  return t.toDouble();
}

QString exactMoney(const Json* v) {
  if (!v) return OnbFmt::kMissing;
  return OnbFmt::moneyText(*v, true);
}

QString compactMoney(std::optional<double> v) {
  if (!v || !std::isfinite(*v)) return OnbFmt::kMissing;
  if (*v >= 0) return OnbFmt::compact(v);
  return QLatin1Char('-') + OnbFmt::compact(-*v);
}

QString qty(double v) {
  if (!std::isfinite(v)) return OnbFmt::kMissing;
  QString fixed = QString::number(std::fabs(v), 'f', 3);
  while (fixed.endsWith(QLatin1Char('0'))) fixed.chop(1);
  // The point ends the zero trimming above, so 100 goes from "100.000" to "100." to "100" and
  // keeps its own zeros.
  if (fixed.endsWith(QLatin1Char('.'))) fixed.chop(1);
  const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
  const QString whole = dot < 0 ? fixed : fixed.left(dot);
  const QString rest = dot < 0 ? QString() : fixed.mid(dot);
  const QString out = fixed_decimal::indianGroup(whole) + rest;
  // The sign is decided after rounding: -0.0004 becomes "0" without a minus, and -1234567.5
  // becomes "-12,34,567.5".
  return v < 0 && out != u"0" ? QLatin1Char('-') + out : out;
}

QString cell(const Json* v, const QString& role) {
  if (!v || v->is_null()) return OnbFmt::kMissing;
  if (role == u"money") return exactMoney(v);
  if (role == u"qty" || role == u"count" || role == u"percent") {
    const auto n = num(v);
    // Text that is no number is shown as it came.
    if (!n) return json::textForm(*v);
    if (role == u"qty") return qty(*n);
    if (role == u"count") return OnbFmt::count(n);
    return OnbFmt::pct(n);
  }
  if (role == u"date") return OnbFmt::date(json::textForm(*v));
  return json::textForm(*v);
}

}  // namespace llm_vevoru_cells
