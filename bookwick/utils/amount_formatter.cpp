/*
 * Turns an amount into display text, either written out with grouped digits or shortened to crore
 * (Cr), lakh (L) or thousand (K). Most short forms share one size choice that returns an unsigned
 * number and its unit separately; the rupee form puts the minus back, while the two plain ones
 * show the magnitude only. Axis labels choose the size themselves, with one decimal place at most.
 */
#include "utils/amount_formatter.h"

#include "utils/fixed_decimal.h"

#include <cmath>

namespace {

constexpr double kCrore = 10'000'000;
constexpr double kLakh = 100'000;
constexpr double kThousand = 1'000;

const QString kRupee = QStringLiteral("₹");

// Removes only a final ".0": "20.0" becomes "20" and "2.5" stays, so -250000 is labelled "-2.5L"
// on an axis.
QString dropPointZero(QString t) {
  if (t.endsWith(QStringLiteral(".0"))) t.chop(2);
  return t;
}

}  // namespace

QMap<QString, QString> AmountFormatter::format(double x) {
  const double a = std::fabs(x);
  QString value, unit;
  if (a >= kCrore) {
    value = fixed_decimal::text(a / kCrore, 2);
    unit = QStringLiteral("Cr");
  } else if (a >= kLakh) {
    value = fixed_decimal::text(a / kLakh, 2);
    unit = QStringLiteral("L");
  } else if (a >= kThousand) {
    value = fixed_decimal::text(a / kThousand, 1);
    unit = QStringLiteral("K");
  } else {
    value = fixed_decimal::text(a, 0);
    // An amount such as 0.3 rounds to "0" and would look like nothing at all, so it is written
    // with two decimals instead.
    if (value == QStringLiteral("0") && a > 0) value = formatIndian(a);
  }
  return {{QStringLiteral("value"), value}, {QStringLiteral("unit"), unit}};
}

QString AmountFormatter::formatIndian(double x) {
  const QString grouped = fixed_decimal::groupFixed(fixed_decimal::text(std::fabs(x), 2), 4);
  return x < 0 ? QStringLiteral("-") + grouped : grouped;
}

QString AmountFormatter::currencyShort(double x) {
  const auto f = format(x);
  const QString unit = f.value(QStringLiteral("unit"));
  return (x < 0 ? QStringLiteral("-") + kRupee : kRupee) + f.value(QStringLiteral("value")) +
         (unit.isEmpty() ? QString() : QStringLiteral(" ") + unit);
}

QString AmountFormatter::currencyIndian(double x) { return kRupee + formatIndian(x); }

QString AmountFormatter::shortForm(double x) {
  const auto f = format(x);
  return f.value(QStringLiteral("value")) + f.value(QStringLiteral("unit"));
}

QString AmountFormatter::shortSpaced(double x) {
  const auto f = format(x);
  const QString unit = f.value(QStringLiteral("unit"));
  return f.value(QStringLiteral("value")) + (unit.isEmpty() ? QString() : QStringLiteral(" ") + unit);
}

QString AmountFormatter::axisShort(double x) {
  // Every comparison with NaN is false, so without this it would fall through to the last line as
  // a number.
  if (std::isnan(x)) return QStringLiteral("NaN");
  const QString sign = x < 0 ? QStringLiteral("-") : QString();
  const double m = std::fabs(x);
  if (m >= kCrore) return sign + dropPointZero(fixed_decimal::text(m / kCrore, 1)) + QStringLiteral("Cr");
  if (m >= kLakh) return sign + dropPointZero(fixed_decimal::text(m / kLakh, 1)) + QStringLiteral("L");
  if (m >= kThousand) return sign + dropPointZero(fixed_decimal::text(m / kThousand, 1)) + QStringLiteral("K");
  return sign + fixed_decimal::text(m, 0);
}
