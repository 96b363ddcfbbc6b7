// The amount in Indian words: grouping, paise, rounding, sign and the limits.
#include "services/exporters/invoice_amount_words.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace invoice_amount_words_test {

// Adds the fixed opening and closing, so the table rows hold only what varies. It returns an
// optional to match sentence(), so an empty result fails the comparison and is not dereferenced.
std::optional<QString> words(const char* w) {
  return QStringLiteral("Indian Rupee ") + QString::fromUtf8(w) + QStringLiteral(" Only");
}

// Crores are counted in the same lakh and thousand steps as the rest: 1e13 is 10,00,000 crore,
// hence "Ten Lakh Crore". Rounding can carry into the rupees, as 99.999 becomes 100 with no paise
// part. The sign is taken from the amount before rounding, so -0.004 still says "Minus".
TEST(InvoiceAmountWords, Sentences) {
  const struct {
    double amount;
    const char* words;
  } cases[] = {
      {0, "Zero"},
      {0.5, "Zero and Fifty Paise"},
      {101, "One Hundred One"},
      {1'000'000, "Ten Lakh"},
      {10'050'000, "One Crore Fifty Thousand"},
      {123456.78, "One Lakh Twenty Three Thousand Four Hundred Fifty Six and Seventy Eight Paise"},
      {1e13, "Ten Lakh Crore"},
      {-1500, "Minus One Thousand Five Hundred"},
      {-0.004, "Minus Zero"},
      {99.999, "One Hundred"},
      {0.285, "Zero and Twenty Eight Paise"},  // 0.285 * 100 lies just under 28.5
      {0.005, "Zero and One Paise"},           // halves away from zero
      {19, "Nineteen"},
      {20, "Twenty"},
      {90.07, "Ninety and Seven Paise"},
      {11'800, "Eleven Thousand Eight Hundred"},
      {100'000, "One Lakh"},
      {10'000'000, "One Crore"},
      {10'000'000'000, "One Thousand Crore"},
      {1'000'000'000'000, "One Lakh Crore"},
      {9'999'999'999'999.99,
       "Nine Lakh Ninety Nine Thousand Nine Hundred Ninety Nine Crore Ninety Nine Lakh Ninety Nine Thousand "
       "Nine Hundred Ninety Nine and Ninety Nine Paise"},
      {2'147'483'648, "Two Hundred Fourteen Crore Seventy Four Lakh Eighty Three Thousand Six Hundred Forty Eight"},
  };
  for (const auto& c : cases) EXPECT_EQ(InvoiceAmountWords::sentence(c.amount), words(c.words)) << c.amount;
}

TEST(InvoiceAmountWords, NoWords) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(InvoiceAmountWords::sentence(std::nullopt), std::nullopt);
  // Doubles near 1e13 lie about 0.002 apart, so adding 0.01 does give a value past the limit and
  // is not lost to rounding.
  for (double v : {nan, inf, -inf, 1e13 + 0.01, -1e13 - 0.01, 1e300}) {
    EXPECT_EQ(InvoiceAmountWords::sentence(v), std::nullopt) << v;
    EXPECT_EQ(InvoiceAmountWords::taxSentence(v), std::nullopt) << v;
  }
  // The limit itself still has words; only amounts beyond it, on either side, have none.
  EXPECT_EQ(InvoiceAmountWords::sentence(-1e13), words("Minus Ten Lakh Crore"));
  EXPECT_EQ(InvoiceAmountWords::taxSentence(900), words("Nine Hundred"));
}

}  // namespace invoice_amount_words_test
