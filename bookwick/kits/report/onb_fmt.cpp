/*
 * Turns amounts, counts, percentages and yyyyMMdd texts into display strings, and recasts
 * all-capital names. The number formatters share one path: screen out a missing value, format the
 * magnitude, then mark a negative from the original value, while percentages keep their own sign.
 * The moneyText pair works on the digits of the text, so no amount there passes through a double.
 * The date formatters hand back text they cannot read as it came, and show the missing mark only
 * when there is nothing to show.
 */
#include "kits/report/onb_fmt.h"

#include "period/date_utils.h"
#include "utils/fixed_decimal.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <gmpxx.h>

const QString OnbFmt::kMissing = QStringLiteral("—");

namespace {

const QString kRupee = QStringLiteral("₹");
const QString kDr = QStringLiteral(" Dr");

bool missing(const OnbFmt::Num& x) { return !x || !std::isfinite(*x); }
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool allDigits(const QString& s) { return !s.isEmpty() && std::all_of(s.begin(), s.end(), isAsciiDigit); }

// The whole format: a rounded magnitude grouped from four digits.
QString whole(double a) { return fixed_decimal::indianGroup(fixed_decimal::wholeDigits(a)); }
QString twoDecimals(double a) { return fixed_decimal::groupFixed(fixed_decimal::text(a, 2)); }

// Only a full ".00" is dropped: 2.00 becomes "2", while 2.50 keeps both decimals.
QString shortUnit(double v) {
  QString t = fixed_decimal::text(v, 2);
  if (t.endsWith(QStringLiteral(".00"))) t.chop(3);
  return t;
}

// Month number of characters 5 and 6, or 0.
int monthOf(const QString& t) {
  if (t.size() < 6) return 0;
  bool ok = false;
  const int m = t.mid(4, 2).toInt(&ok);
  return ok && m >= 1 && m <= 12 ? m : 0;
}

}  // namespace

QString OnbFmt::monthAbbrev(int month) { return DateUtils::monthAbbrev(month); }

QString OnbFmt::count(Num x) {
  if (missing(x)) return kMissing;
  return whole(std::fabs(*x));
}

QString OnbFmt::compact(Num x) {
  if (missing(x)) return kMissing;
  const double a = std::fabs(*x);
  QString out;
  // Tested from the largest unit down, so 250,000 stops at lakh and gives "₹2.50 L"; under 1,000
  // the rupees are shown whole.
  if (a >= 10'000'000)
    out = kRupee + shortUnit(a / 10'000'000) + QStringLiteral(" Cr");
  else if (a >= 100'000)
    out = kRupee + shortUnit(a / 100'000) + QStringLiteral(" L");
  else if (a >= 1'000)
    out = kRupee + shortUnit(a / 1'000) + QStringLiteral(" K");
  else
    out = kRupee + whole(a);
  return *x < 0 ? out + kDr : out;
}

QString OnbFmt::money(Num x) {
  if (missing(x)) return kMissing;
  const QString out = kRupee + twoDecimals(std::fabs(*x));
  return *x < 0 ? out + kDr : out;
}

QString OnbFmt::moneyWhole(Num x) {
  if (missing(x)) return kMissing;
  const QString out = kRupee + whole(std::fabs(*x));
  return *x < 0 ? out + kDr : out;
}

// Wraps the text as a JSON string so both overloads go through the same digit parser.
QString OnbFmt::moneyText(const QString& v, bool signedForm) { return moneyText(json::fromQString(v), signedForm); }

QString OnbFmt::moneyText(const Json& v, bool signedForm) {
  if (v.is_null()) return kMissing;
  const QString t = json::textForm(v);
  // Whole text: optional "-", digits, optionally "." and digits. Checked by hand so that nothing
  // (a final line feed included) can trail the match.
  qsizetype i = 0;
  const bool negative = t.startsWith(QLatin1Char('-'));
  if (negative) ++i;
  const qsizetype intStart = i;
  while (i < t.size() && isAsciiDigit(t[i])) ++i;
  // At least one digit must stand before the point: ".5" is missing, while "5." passes with an
  // empty fraction.
  if (i == intStart) return kMissing;
  const QString intPart = t.mid(intStart, i - intStart);
  QString frac;
  if (i < t.size() && t[i] == QLatin1Char('.')) {
    const qsizetype fs = ++i;
    while (i < t.size() && isAsciiDigit(t[i])) ++i;
    frac = t.mid(fs, i - fs);
  }
  if (i != t.size()) return kMissing;
  // Pads the fraction to two paise digits: "5" becomes "50", and no fraction becomes "00".
  const QString firstTwo = (frac + QStringLiteral("00")).left(2);
  // The third decimal alone settles half-up rounding. It acts on the magnitude, so "-1.005"
  // becomes 101 paise and shows "₹1.01 Dr".
  const bool roundUp = frac.size() >= 3 && frac[2] >= QLatin1Char('5');
  QString s;
  bool zero = false;
  // 16 rupee digits and 2 paise digits reach at most 10^18 even after rounding up, below the
  // qint64 limit of about 9.22 × 10^18.
  if (intPart.size() <= 16) {
    // Up to 16 rupee digits the paise fit a 64-bit integer: no big number needed (lists of thousands of
    // amounts format here).
    qint64 paise = 0;
    for (const QChar c : intPart) paise = paise * 10 + (c.unicode() - u'0');
    for (const QChar c : firstTwo) paise = paise * 10 + (c.unicode() - u'0');
    if (roundUp) paise += 1;
    zero = paise == 0;
    s = QString::number(paise);
  } else {
    // The base is passed because GMP's default of 0 would read a leading zero as octal.
    mpz_class paise(json::toStd(intPart + firstTwo), 10);
    if (roundUp) paise += 1;
    zero = paise == 0;
    s = QString::fromStdString(paise.get_str());
  }
  // Leaves at least one rupee digit before the paise: 5 paise becomes "005", shown as "₹0.05".
  if (s.size() < 3) s = QString(3 - s.size(), QLatin1Char('0')) + s;
  const QString rupees = s.left(s.size() - 2);
  const QString out = kRupee + fixed_decimal::indianGroup(rupees) + QLatin1Char('.') + s.right(2);
  // The sign is judged after rounding, so "-0.004" shows a plain "₹0.00".
  if (negative && !zero) return signedForm ? QStringLiteral("-") + out : out + kDr;
  return out;
}

QString OnbFmt::inUnit(Num x, OnbUnit unit) {
  if (missing(x)) return kMissing;
  const double a = std::fabs(*x);
  QString out;
  switch (unit) {
    case OnbUnit::rupee:
      out = kRupee + whole(a);
      break;
    case OnbUnit::lakh:
    case OnbUnit::crore: {
      const bool lakh = unit == OnbUnit::lakh;
      const double d = a / (lakh ? 100'000.0 : 10'000'000.0);
      const QString suffix = lakh ? QStringLiteral(" L") : QStringLiteral(" Cr");
      // An amount too small for two decimals is not shown as zero: 400 rupees is 0.004 lakh and
      // reads "< ₹0.01 L", while a true zero reads "₹0.00 L".
      out = (a > 0 && d < 0.005) ? QStringLiteral("< ") + kRupee + QStringLiteral("0.01") + suffix
                                 : kRupee + fixed_decimal::text(d, 2) + suffix;
      break;
    }
  }
  return *x < 0 ? out + kDr : out;
}

// One unit for a whole set, picked by the median magnitude so that a single huge value does not
// decide it: 5,000, 200,000 and 90,000,000 give lakh.
OnbUnit OnbFmt::unitFor(const std::vector<double>& values) {
  if (values.empty()) return OnbUnit::rupee;
  std::vector<double> a;
  a.reserve(values.size());
  for (double v : values) a.push_back(std::fabs(v));
  // NaN sorts last so the order stays strict-weak.
  std::sort(a.begin(), a.end(), [](double l, double r) {
    if (std::isnan(l)) return false;
    if (std::isnan(r)) return true;
    return l < r;
  });
  const size_t n = a.size();
  const double m = n % 2 ? a[n / 2] : (a[n / 2 - 1] + a[n / 2]) / 2;
  // A NaN median fails both tests and falls through to rupee.
  if (m >= 10'000'000) return OnbUnit::crore;
  if (m >= 100'000) return OnbUnit::lakh;
  return OnbUnit::rupee;
}

QString OnbFmt::pct(Num x) {
  if (missing(x)) return kMissing;
  return fixed_decimal::text(*x, 1) + QLatin1Char('%');
}

QString OnbFmt::pctSigned(Num x) {
  if (missing(x)) return kMissing;
  // Only the plus is added here; a minus comes with the pct text, and zero has no sign.
  return (*x > 0 ? QStringLiteral("+") : QString()) + pct(x);
}

QString OnbFmt::date(const std::optional<QString>& ymd) {
  if (!ymd) return kMissing;
  const QString& t = *ymd;
  if (t.size() != 8) return t;
  const int m = monthOf(t);
  if (!m) return t;
  // A day the month does not have (00, 31 in February) would print an impossible date: keep the input.
  if (!allDigits(t) || !QDate(t.left(4).toInt(), m, t.mid(6, 2).toInt()).isValid()) return t;
  return t.mid(6, 2) + QLatin1Char('-') + monthAbbrev(m) + QLatin1Char('-') + t.left(4);
}

QString OnbFmt::window(const std::optional<QString>& from, const std::optional<QString>& to) {
  return date(from) + QStringLiteral(" to ") + date(to);
}

QString OnbFmt::pillRange(const std::optional<QString>& from, const std::optional<QString>& to) {
  const QStringList a = date(from).split(QLatin1Char('-'));
  const QStringList b = date(to).split(QLatin1Char('-'));
  // A formatted date splits into three parts. A missing one, or "20240431" kept as typed, does
  // not, and the pair falls back to the plain window.
  if (a.size() != 3 || b.size() != 3) return window(from, to);
  const QString dash = QStringLiteral(" – ");
  if (from == to) return b.join(QLatin1Char(' '));
  // A shared year is printed once: "01 Apr – 30 Apr 2024".
  if (a[2] == b[2]) return a[0] + QLatin1Char(' ') + a[1] + dash + b.join(QLatin1Char(' '));
  return a.join(QLatin1Char(' ')) + dash + b.join(QLatin1Char(' '));
}

QString OnbFmt::month(const std::optional<QString>& t) {
  if (!t) return kMissing;
  if (t->size() < 6) return *t;
  // Only the month is checked, so "202404" and "20240401" both give "Apr 2024".
  const int m = monthOf(*t);
  return m ? monthAbbrev(m) + QLatin1Char(' ') + t->left(4) : *t;
}

QString OnbFmt::monthShort(const std::optional<QString>& t) {
  if (!t) return kMissing;
  if (t->size() < 6) return *t;
  const int m = monthOf(*t);
  return m ? monthAbbrev(m) : *t;
}

QString OnbFmt::fullDate(const QDate& d) {
  if (!d.isValid()) return kMissing;
  return QString::number(d.day()) + QLatin1Char(' ') + DateUtils::monthName(d.month()) + QLatin1Char(' ') +
         QString::number(d.year());
}

QString OnbFmt::fullDate(const std::optional<QString>& v) {
  if (!v || v->trimmed().isEmpty()) return kMissing;
  const QString t = v->trimmed();
  QString digits;
  // Two shapes are read, 20240401 and 2024-04-01, and both come down to eight digits; other text
  // goes back trimmed.
  if (t.size() == 8 && allDigits(t)) {
    digits = t;
  } else if (t.size() == 10 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-') && allDigits(t.left(4)) &&
             allDigits(t.mid(5, 2)) && allDigits(t.mid(8, 2))) {
    digits = t.left(4) + t.mid(5, 2) + t.mid(8, 2);
  } else {
    return t;
  }
  const QDate d(digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt());
  return d.isValid() ? fullDate(d) : t;
}

QString OnbLedgerName::displayCase(const QString& name) {
  // Only a name equal to its own upper-case form is recast.
  if (name != name.toUpper()) return name;
  static const QStringList joiners = {QStringLiteral("AND"), QStringLiteral("OF"), QStringLiteral("THE"),
                                      QStringLiteral("FOR")};
  QStringList words = name.split(QLatin1Char(' '));
  for (qsizetype i = 0; i < words.size(); ++i) {
    QString& w = words[i];
    // A word holding a digit is a number or a code (a voucher number, a reference): kept as written.
    if (std::any_of(w.cbegin(), w.cend(), [](QChar c) { return isAsciiDigit(c); })) continue;
    // A joining word is lowered except in first place, and other words of up to three letters stay
    // in capitals: "THE HOUSE OF TEA" becomes "THE House of TEA".
    if (i > 0 && joiners.contains(w)) {
      w = w.toLower();
    } else if (w.size() > 3) {
      QString lower = w.toLower();
      bool up = true;
      for (QChar& c : lower) {
        // Tested before the letter is raised: a capital does not count here, so testing afterwards
        // would raise every letter. A letter after a hyphen or bracket is raised, as in
        // "Smith-Jones".
        const bool alnum = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || isAsciiDigit(c);
        if (up) c = c.toUpper();
        up = !alnum;
      }
      w = lower;
    }
  }
  return words.join(QLatin1Char(' '));
}
