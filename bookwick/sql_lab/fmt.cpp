/*
 * Builds display texts by passing numbers through fixed_decimal for rounding and grouping, with
 * trailing zeros trimmed here where wanted. The plain rupee functions drop the sign, and the stock
 * variants put a minus in front of their result.
 */
#include "sql_lab/fmt.h"

#include "period/date_utils.h"
#include "utils/fixed_decimal.h"

#include <QDate>
#include <cmath>

// Digits are gathered from anywhere in the text, so separators do not matter: "2024-03-09T10:00"
// gives "09-Mar-2024". "2024-3-9" has only six digits and comes back unchanged.
QString SqlFmt::date(const QString& text) {
  QString digits;
  for (QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
  if (digits.size() < 8) return text;
  const int y = digits.left(4).toInt(), m = digits.mid(4, 2).toInt(), d = digits.mid(6, 2).toInt();
  if (m < 1 || m > 12) return text;
  // A day the month does not have would print an impossible date: keep the input.
  if (!QDate(y, m, d).isValid()) return text;
  return digits.mid(6, 2) + QLatin1Char('-') + DateUtils::monthAbbrev(m) + QLatin1Char('-') + digits.left(4);
}

namespace {

const QString kSqlFmtRupee = QString::fromUtf8("₹");

// Fixed text with trailing zeros and a bare point dropped.
QString sqlTrimFraction(QString t) {
  // Without this test a whole number would lose its own zeros, and "100" would become "1".
  if (!t.contains(QLatin1Char('.'))) return t;
  while (t.endsWith(QLatin1Char('0'))) t.chop(1);
  if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  return t;
}

// Up to three decimals, trailing zeros dropped.
QString sqlInr(double x) { return fixed_decimal::groupFixed(sqlTrimFraction(fixed_decimal::text(x, 3))); }
// Exactly two decimals.
QString sqlInr2(double x) { return fixed_decimal::groupFixed(fixed_decimal::text(x, 2)); }

}  // namespace

QString SqlFmt::stockQuantity(double q) {
  if (std::isnan(q)) return QStringLiteral("NaN");
  if (std::isinf(q)) return q > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  if (q == 0) return QStringLiteral("0");
  const double m = std::fabs(q);
  // Three places would lose a tiny quantity: 0.0005 keeps its value only with twelve.
  const int places = m >= 0.001 ? 3 : 12;
  if (m < 1e18) {
    const QString t = sqlTrimFraction(fixed_decimal::text(m, places));
    if (t != QStringLiteral("0"))
      return (q < 0 ? QStringLiteral("-") : QString()) + fixed_decimal::groupFixed(t);
  }
  // Reached from 1e18 up, or when even twelve places trim to "0": 1e-13 gives "1.000e-13" rather
  // than a false zero.
  return QString::number(q, 'e', 3);
}

// Whole amounts show no decimals and others show two: 1500 gives "₹1,500" and 1500.5 gives
// "₹1,500.50".
QString SqlFmt::money(double x) {
  const double m = std::fabs(x);
  return kSqlFmtRupee + (m - std::floor(m) > 0.004 ? sqlInr2(m) : sqlInr(m));
}

QString SqlFmt::stockMoney(double x) { return (x < 0 ? QStringLiteral("-") : QString()) + money(x); }

QString SqlFmt::moneyFixed(double x) { return kSqlFmtRupee + sqlInr2(std::fabs(x)); }

// Crore is tested before lakh, as such amounts pass both tests: 25000000 gives "₹2.50 Cr" and
// 1250000 gives "₹12.50 L".
QString SqlFmt::moneyAbbr(double x) {
  const double m = std::fabs(x);
  if (m >= 1e7) return kSqlFmtRupee + fixed_decimal::text(m / 1e7, 2) + QStringLiteral(" Cr");
  if (m >= 1e5) return kSqlFmtRupee + fixed_decimal::text(m / 1e5, 2) + QStringLiteral(" L");
  return kSqlFmtRupee + fixed_decimal::indianGroup(fixed_decimal::wholeDigits(m));
}

QString SqlFmt::stockMoneyAbbr(double x) { return (x < 0 ? QStringLiteral("-") : QString()) + moneyAbbr(x); }

// A blank unit counts as none; a rate of 50 with " kg " gives "₹50/kg".
QString SqlFmt::rateWithSymbol(const QString& unit, double rate) {
  const QString u = unit.trimmed();
  return money(rate) + (u.isEmpty() ? QStringLiteral(" per unit") : QStringLiteral("/") + u);
}

QString SqlFmt::count(double x) { return sqlInr(x); }
