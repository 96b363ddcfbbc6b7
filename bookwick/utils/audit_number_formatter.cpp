#include "utils/audit_number_formatter.h"

#include "utils/fixed_decimal.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// 12.50 gives 12.5, 4.00 gives 4.
QString trimmed2(double y) {
  QString t = fixed_decimal::text(y, 2);
  if (t.contains(QLatin1Char('.'))) {
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  }
  return t;
}

}  // namespace

QString AuditNumberFormatter::compactIndianNumber(double n) {
  const double a = std::fabs(n);
  const QString sign = n < 0 ? QStringLiteral("-") : QString();
  const QString rupee = QStringLiteral("₹");
  if (a >= 10'000'000) return sign + rupee + trimmed2(a / 10'000'000) + QStringLiteral(" Cr");
  if (a >= 100'000) return sign + rupee + trimmed2(a / 100'000) + QStringLiteral(" L");
  if (a >= 1'000) return sign + rupee + trimmed2(a / 1'000) + QStringLiteral(" K");
  return sign + rupee + indianNumber(a);
}

QString AuditNumberFormatter::indianNumber(double x) {
  if (!std::isfinite(x)) return QString();
  const QString fixed = fixed_decimal::text(std::fabs(x), 2);
  const qsizetype point = fixed.indexOf(QLatin1Char('.'));
  const QString out = indianDigits(fixed.left(point)) + QLatin1Char('.') + fixed.mid(point + 1);
  return x < 0 ? QStringLiteral("-") + out : out;
}

QString AuditNumberFormatter::indianDigits(const QString& t) {
  QString digits;
  for (QChar c : t)
    if (isAsciiDigit(c)) digits.append(c);
  return fixed_decimal::indianGroup(digits, 5);
}

std::optional<QString> AuditNumberFormatter::exactDecimal(const QString& text) { return exactDecimal(json::fromQString(text)); }

std::optional<QString> AuditNumberFormatter::exactDecimal(const Json& value) {
  if (value.is_null()) return std::nullopt;
  const QString t = json::textForm(value);
  qsizetype i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) negative = t[i++] == QLatin1Char('-');
  const qsizetype wholeStart = i;
  while (i < t.size() && isAsciiDigit(t[i])) ++i;
  if (i == wholeStart) return std::nullopt;
  QString whole = t.mid(wholeStart, i - wholeStart);
  QString decimals;
  if (i < t.size() && t[i] == QLatin1Char('.')) {
    const qsizetype fracStart = ++i;
    while (i < t.size() && isAsciiDigit(t[i])) ++i;
    decimals = t.mid(fracStart, i - fracStart);
  }
  if (i != t.size()) return std::nullopt;
  while (decimals.endsWith(QLatin1Char('0'))) decimals.chop(1);
  qsizetype lead = 0;
  while (lead < whole.size() - 1 && whole[lead] == QLatin1Char('0')) ++lead;
  whole = whole.mid(lead);
  const bool zero = whole == QStringLiteral("0") && decimals.isEmpty();
  QString out = (negative && !zero) ? QStringLiteral("-") : QString();
  out += indianDigits(whole);
  if (!decimals.isEmpty()) out += QLatin1Char('.') + decimals;
  return out;
}
