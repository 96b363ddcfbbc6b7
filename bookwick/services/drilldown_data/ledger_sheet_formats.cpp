/*
 * Turns yyyyMMdd text and amounts into display text. Dates are read by character position, and the
 * month is checked before it picks a name; when a check fails, the public functions hand the input
 * back. The as-on date is chosen by comparing text, and the money functions drop the sign, so the
 * caller has to show the debit or credit side itself.
 */
#include "services/drilldown_data/ledger_sheet_formats.h"

#include "utils/fixed_decimal.h"

#include <array>
#include <cmath>
#include <optional>

namespace {

constexpr std::array<const char*, 12> kShortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> kLongMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                     "July",    "August",   "September", "October", "November", "December"};

// Two ASCII digits as a number; none when either is something else.
std::optional<int> sheetTwoDigits(const QString& text, int at) {
  if (text.size() < at + 2) return std::nullopt;
  const QChar a = text.at(at), b = text.at(at + 1);
  // Tests for ASCII digits because the subtraction below is right only for them; QChar's own digit
  // test also accepts other scripts.
  if (a < QLatin1Char('0') || a > QLatin1Char('9') || b < QLatin1Char('0') || b > QLatin1Char('9')) return std::nullopt;
  return (a.unicode() - '0') * 10 + (b.unicode() - '0');
}

// The 1 to 12 check keeps month - 1 a valid index into both name tables.
std::optional<int> sheetMonthOf(const QString& ymd) {
  const auto m = sheetTwoDigits(ymd, 4);
  if (!m || *m < 1 || *m > 12) return std::nullopt;
  return m;
}

// Day and month abbreviation of an eight-character date with a real month, else none.
std::optional<QString> sheetDayMonth(const QString& ymd) {
  if (ymd.size() != 8) return std::nullopt;
  const auto month = sheetMonthOf(ymd);
  if (!month) return std::nullopt;
  // The day goes through a number to lose its leading zero: "20240405" gives "5 Apr".
  return QStringLiteral("%1 %2").arg(sheetTwoDigits(ymd, 6).value_or(0)).arg(QLatin1String(kShortMonths[*month - 1]));
}

}  // namespace

QString ledgerSheetMonthName(const QString& ymd) {
  // Six characters are enough here, so "202404" gives "April", while the day formats insist on
  // eight.
  if (ymd.size() <= 5) return ymd;
  const auto month = sheetMonthOf(ymd);
  return month ? QString::fromLatin1(kLongMonths[*month - 1]) : ymd;
}

QString ledgerSheetLongDate(const QString& ymd) {
  const auto dm = sheetDayMonth(ymd);
  return dm ? *dm + QLatin1Char(' ') + ymd.left(4) : ymd;
}

QString ledgerSheetDayMonth(const QString& ymd) { return sheetDayMonth(ymd).value_or(ymd); }

QString ledgerSheetAsOnYmd(const QString& periodEndYmd, const QDateTime& dataAsOn) {
  if (periodEndYmd.size() != 8 || !dataAsOn.isValid()) return periodEndYmd;
  // The conversion decides the day: 20:00 UTC on 31 March is already 1 April in India.
  const QDate d = dataAsOn.toLocalTime().date();
  const QString stored = QStringLiteral("%1%2%3")
                             .arg(d.year(), 4, 10, QLatin1Char('0'))
                             .arg(d.month(), 2, 10, QLatin1Char('0'))
                             .arg(d.day(), 2, 10, QLatin1Char('0'));
  // Zero-padded yyyyMMdd sorts as text in date order. With a period end of 20240331, books stored
  // on 20240315 give 20240315, and books stored on 20240410 give 20240331.
  return stored < periodEndYmd ? stored : periodEndYmd;
}

QString ledgerSheetPaise(double amount) {
  return fixed_decimal::groupFixed(fixed_decimal::text(std::fabs(amount), 2));
}

QString ledgerSheetMoney(double amount) {
  const double size = std::fabs(amount);
  // An amount of 1234.996 is 0.004 from 1235 and takes the whole-rupee form; 1234.50 keeps its
  // decimals.
  if (std::fabs(size - std::round(size)) < 0.005)
    return QStringLiteral("₹") + fixed_decimal::indianGroup(fixed_decimal::wholeDigits(size));
  return QStringLiteral("₹") + fixed_decimal::groupFixed(fixed_decimal::text(size, 2));
}
