#pragma once
// Indian amount texts of the home boxes, charts and older reports: lakh and crore grouping (12,34,567)
// and the compact units K, L and Cr. Not the report kit's money texts (OnbFmt), which follow other rules.
#include <QMap>
#include <QString>

class AmountFormatter {
 public:
  AmountFormatter() = delete;

  // {"value", "unit"} of the magnitude; the sign is dropped. Thresholds look at the unrounded magnitude.
  static QMap<QString, QString> format(double x);
  // Two decimals, grouped from four digits, "-" before any negative (-0.001 gives -0.00).
  static QString formatIndian(double x);
  // "₹" or "-₹", then format's value and, when there is one, a space and the unit.
  static QString currencyShort(double x);
  // "₹" + formatIndian: a negative reads ₹-1,234.00.
  static QString currencyIndian(double x);

  // Compact forms without a rupee sign: unit glued on (1.23Cr), unit spaced (1.23 Cr), and the axis tick
  // form with its sign and at most one decimal (-2.5L, 1Cr).
  static QString shortForm(double x);
  static QString shortSpaced(double x);
  static QString axisShort(double x);
};
