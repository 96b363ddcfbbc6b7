/*
 * Fixes an amount as a whole number of paise, then cuts that integer into Indian groups and names
 * each one from two word tables. Both public methods share one path through rupeesAndPaise(),
 * whose empty result passes straight up, so a caller gets a full sentence or nothing. The helpers
 * below it check no ranges and rely on their callers.
 */
#include "services/exporters/invoice_amount_words.h"

#include <QStringList>
#include <cmath>

namespace {
// Indexed by the number itself, 0 to 19. The blank at 0 is never printed, because callers skip
// zero parts first.
constexpr const char* kOnes[] = {"",        "One",     "Two",       "Three",    "Four",
                                 "Five",    "Six",     "Seven",     "Eight",    "Nine",
                                 "Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                                 "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
constexpr const char* kTens[] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
// Ten lakh crore: the largest amount written.
constexpr double kLimit = 1e13;
}  // namespace

std::optional<QString> InvoiceAmountWords::sentence(std::optional<double> amount) {
  const auto words = rupeesAndPaise(amount);
  if (!words) return std::nullopt;
  return QStringLiteral("Indian Rupee ") + *words + QStringLiteral(" Only");
}

std::optional<QString> InvoiceAmountWords::taxSentence(double amount) { return sentence(amount); }

std::optional<QString> InvoiceAmountWords::rupeesAndPaise(std::optional<double> amount) {
  if (!amount || !std::isfinite(*amount) || std::fabs(*amount) > kLimit) return std::nullopt;
  const QString sign = *amount < 0 ? QStringLiteral("Minus ") : QString();
  // At most 1e15 paise: well inside 64 bits. llround rounds halves away from zero.
  const std::int64_t paiseTotal = std::llround(std::fabs(*amount) * 100.0);
  // Splitting after rounding lets paise carry into rupees: 1.999 becomes 200 paise, so "Two", not
  // one rupee and a hundred paise.
  const std::int64_t rupees = paiseTotal / 100;
  const int paise = static_cast<int>(paiseTotal % 100);
  if (rupees == 0 && paise == 0) return sign + QStringLiteral("Zero");
  // indian(0) would give an empty text, so 0.50 needs this to read "Zero and Fifty Paise".
  const QString rupeeWords = rupees == 0 ? QStringLiteral("Zero") : indian(rupees);
  if (paise != 0) return sign + rupeeWords + QStringLiteral(" and ") + indian(paise) + QStringLiteral(" Paise");
  return sign + rupeeWords;
}

// 1234567 splits into 0, 12, 34, 5 and 67: "Twelve Lakh Thirty Four Thousand Five Hundred Sixty
// Seven".
QString InvoiceAmountWords::indian(std::int64_t n) {
  struct Group {
    std::int64_t value;
    const char* word;
  };
  // Crore has no modulus, so it takes everything above the lakhs.
  const Group groups[] = {{n / 10'000'000, "Crore"},
                          {(n / 100'000) % 100, "Lakh"},
                          {(n / 1'000) % 100, "Thousand"},
                          {(n / 100) % 10, "Hundred"},
                          {n % 100, nullptr}};
  QStringList parts;
  for (const Group& g : groups) {
    if (g.value == 0) continue;
    // Only the crore group can pass 999; it is written by the same rule, one level down (at most twice for 1e13).
    QString words = g.value > 999 ? indian(g.value) : underThousand(static_cast<int>(g.value));
    if (g.word) words += QLatin1Char(' ') + QLatin1String(g.word);
    parts << words;
  }
  return parts.join(QLatin1Char(' '));
}

// Needs n from 1 to 999, as the hundreds digit indexes kOnes.
QString InvoiceAmountWords::underThousand(int n) {
  if (n < 100) return underHundred(n);
  QString words = QLatin1String(kOnes[n / 100]) + QStringLiteral(" Hundred");
  if (n % 100 != 0) words += QLatin1Char(' ') + underHundred(n % 100);
  return words;
}

QString InvoiceAmountWords::underHundred(int n) {
  if (n < 20) return QLatin1String(kOnes[n]);
  QString words = QLatin1String(kTens[n / 10]);
  if (n % 10 != 0) words += QLatin1Char(' ') + QLatin1String(kOnes[n % 10]);
  return words;
}
