/*
 * Formats the money, dates, icons and grid colour that cards share. Input that cannot be formatted
 * comes back as a dash or unchanged, so callers need no error path.
 */
#include "kits/dashboard_cards/dash_card_shell.h"

#include "kits/base/app_brightness.h"
#include "utils/amount_formatter.h"

#include <cmath>

QString dashMoney(double amount) {
  if (!std::isfinite(amount)) return QStringLiteral("—");
  const QString sign = amount < 0 ? QStringLiteral("-") : QString();
  QString digits = AmountFormatter::formatIndian(std::fabs(amount));
  const qsizetype point = digits.indexOf(QLatin1Char('.'));
  // Cutting the text, not rounding again, turns 1,234.56 into 1,234.
  if (point >= 0) digits.truncate(point);
  return sign + QStringLiteral("₹") + digits;
}

QString dashDate(const QString& ymd) {
  if (ymd.size() < 8) return ymd;
  bool ok = false;
  // For "20250331" this reads "03", which picks entry 2, "Mar". The month alone is checked: day
  // and year are copied as text, and anything past the eighth character is dropped.
  int month = ymd.mid(4, 2).toInt(&ok);
  if (!ok) month = 0;
  if (month < 1 || month > 12) return ymd;
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return ymd.mid(6, 2) + QLatin1Char('-') + QLatin1String(kMonths[month - 1]) + QLatin1Char('-') + ymd.left(4);
}

QString dashIconSvg(const QString& markup, const QColor& colour) {
  // Each channel is padded to two digits, so red 5 becomes "05" and the colour keeps six digits.
  const QString hex = QStringLiteral("%1%2%3")
                          .arg(colour.red(), 2, 16, QLatin1Char('0'))
                          .arg(colour.green(), 2, 16, QLatin1Char('0'))
                          .arg(colour.blue(), 2, 16, QLatin1Char('0'))
                          .toLower();
  // The colour is filled in before the markup is joined on, so a "%1" inside the markup stays
  // untouched.
  return QStringLiteral(
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" "
             "fill=\"none\" stroke=\"#%1\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">")
             .arg(hex) +
         markup + QStringLiteral("</svg>");
}

QColor dashChartGridFor(bool dark) {
  QColor c = QColor::fromRgba(dark ? 0xFF2C2C3Au : 0xFFE5E7EBu);
  c.setAlphaF(0.7f);
  return c;
}

QColor dashChartGrid() { return dashChartGridFor(AppBrightness::instance().dark()); }
