/*
 * Reads figures and names that may be missing or malformed and falls back to a plain value instead
 * of failing. largestAmount folds rowAmount over the rows, and barFraction scales one amount
 * against a largest of that kind.
 */
#include "final/receivables/receivables_home_texts.h"

#include "kits/qb/qb_widgets.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace receivables_home {

HeroTone heroTone(const Json& netReceivable) {
  const double net = QbFields::number(netReceivable).value_or(0);
  if (net < 0) return {QStringLiteral("Net credit balance"), QColor::fromRgba(0xFFB42318)};
  return {QStringLiteral("Net receivables"), QColor::fromRgba(0xFF15803D)};
}

QString initials(const QString& name) {
  QStringList pieces;
  QString piece;
  for (QChar c : name) {
    // A character outside ASCII ends a piece just as a space does: "Crème Bar" splits into "Cr",
    // "me" and "Bar" and gives "CM".
    if (c.unicode() < 128 && c.isLetterOrNumber()) {
      piece += c;
    } else if (!piece.isEmpty()) {
      pieces << piece;
      piece.clear();
    }
  }
  if (!piece.isEmpty()) pieces << piece;
  if (pieces.isEmpty()) return QStringLiteral("·");
  if (pieces.size() == 1) return pieces[0].left(2).toUpper();
  return (pieces[0].left(1) + pieces[1].left(1)).toUpper();
}

std::optional<double> rowAmount(const Json& row) {
  if (!row.is_object()) return std::nullopt;
  // A `credit_amount` that does not read gives none; `amount` is not tried after it.
  const Json& v = row.contains("credit_amount") ? row["credit_amount"] : row.value("amount", Json());
  const std::optional<double> n = QbFields::number(v);
  return n && std::isfinite(*n) ? n : std::nullopt;
}

double largestAmount(const Json& rows) {
  double largest = 0;
  if (!rows.is_array()) return largest;
  for (const Json& row : rows) largest = std::max(largest, rowAmount(row).value_or(0));
  return largest;
}

double barFraction(std::optional<double> amount, double largest) {
  // Written as a negated test so that a NaN largest also gives 0. An amount of 250 against 1000
  // gives 0.25, and a negative amount clamps to 0.
  if (!(largest > 0) || !amount) return 0;
  return std::clamp(*amount / largest, 0.0, 1.0);
}

}  // namespace receivables_home
