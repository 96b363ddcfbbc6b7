// The cloud stand-in's money and quantity texts: what its replies and sentences spell, read back exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "standins/cloud/ingest/stored_rows.h"

namespace stored_rows_text_test {

// Rupees grouped the Indian way, written from the right: the last three digits, then pairs.
std::string groupedFromTheRight(std::uint64_t rupees) {
  std::string digits = std::to_string(rupees), out;
  // A comma goes in just before the digit that follows a finished group, at placed counts of 3, 5,
  // 7 and so on. 1234567 places 7, 6, 5, a comma, 4, 3, a comma, 2, 1 and gives 12,34,567; 999
  // ends before any comma is due.
  int placed = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, ++placed) {
    if (placed == 3 || (placed > 3 && (placed - 3) % 2 == 0)) out.insert(out.begin(), ',');
    out.insert(out.begin(), *it);
  }
  return out;
}

TEST(StoredRowsText, SentenceRupeesGroupTheIndianWayAndKeepEveryPaisa) {
  const struct {
    std::int64_t paise;
    const char* text;
  } cases[] = {
      {0, "\u20B90.00"},
      {5, "\u20B90.05"},
      {-5, "-\u20B90.05"},
      {99999, "\u20B9999.99"},
      {100000, "\u20B91,000.00"},
      {12345678, "\u20B91,23,456.78"},
      {1000000000, "\u20B91,00,00,000.00"},
      {-123456789012, "-\u20B91,23,45,67,890.12"},
      {std::numeric_limits<std::int64_t>::min(), "-\u20B992,23,37,20,36,85,47,758.08"},
      {std::numeric_limits<std::int64_t>::max(), "\u20B992,23,37,20,36,85,47,758.07"},
  };
  for (const auto& c : cases) EXPECT_EQ(stored_rows::sentenceRupees(c.paise), c.text) << c.paise;

  // The fixed seed gives every run the same amounts, so a failure can be repeated.
  std::mt19937_64 random(20270104);
  for (int i = 0; i < 2000; ++i) {
    // A shift of at least 1 clears the top bit, so p is never negative and -p cannot overflow.
    // Shifts up to 63 spread the amounts from one or two digits to nearly the full range.
    const std::int64_t p = static_cast<std::int64_t>(random() >> (1 + random() % 63));
    const std::int64_t signedP = (i % 2) ? -p : p;
    // Rupees and paise are split from the unsigned magnitude, and the sign is added from signedP,
    // so a zero on an odd turn expects no minus.
    const std::uint64_t a = static_cast<std::uint64_t>(p);
    std::string cents = std::to_string(a % 100);
    // Five paise must read .05; without the padding the expected text would say .5.
    if (cents.size() < 2) cents.insert(0, "0");
    const std::string expected = std::string(signedP < 0 ? "-" : "") + "\u20B9" + groupedFromTheRight(a / 100) + "." + cents;
    ASSERT_EQ(stored_rows::sentenceRupees(signedP), expected) << signedP;
    // The plain text reads back to the same paise.
    ASSERT_EQ(stored_rows::paiseOfText(stored_rows::moneyText(signedP)), signedP) << signedP;
  }
}

// At most thirteen whole digits, then optionally a point with one or two decimals; one decimal
// counts tens of paise, so 1250.5 is 125050. Signs, spaces, commas and exponents give no value
// instead of a partial reading.
TEST(StoredRowsText, DigitsReadAsPaiseOnlyInTheirOneSpelling) {
  const struct {
    const char* text;
    std::optional<std::int64_t> paise;
  } cases[] = {
      {"1250", 125000},
      {"1250.5", 125050},
      {"1250.50", 125050},
      {"0.05", 5},
      {"0", 0},
      {"9999999999999.99", 999999999999999},
      {"10000000000000", std::nullopt},  // fourteen whole digits
      {"1.234", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {"", std::nullopt},
      {".5", std::nullopt},
      {"5.", std::nullopt},
      {"1e3", std::nullopt},
      {" 12", std::nullopt},
      {"1,250", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(stored_rows::paiseOfDigits(c.text), c.paise) << '"' << c.text << '"';
}

// The input counts thousandths and trailing zeros are dropped with their point: 12500 is 12.5 and
// 3000 is 3. The minimum is listed because its magnitude does not fit in a signed 64-bit integer.
TEST(StoredRowsText, QuantitiesAreTheirShortestExactDecimal) {
  const struct {
    std::int64_t thousandths;
    const char* text;
  } cases[] = {
      {0, "0"},
      {3000, "3"},
      {12500, "12.5"},
      {125, "0.125"},
      {-125, "-0.125"},
      {1010, "1.01"},
      {-2000, "-2"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775.808"},
  };
  for (const auto& c : cases) EXPECT_EQ(stored_rows::quantityText(c.thousandths), c.text) << c.thousandths;
}

}  // namespace stored_rows_text_test
