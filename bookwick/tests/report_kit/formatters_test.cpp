// Money, number and percentage texts of the report kit and of the two other formatters, as tables.
#include "kits/report/onb_fmt.h"
#include "utils/amount_formatter.h"
#include "utils/audit_number_formatter.h"
#include "utils/fixed_decimal.h"

#include <cmath>
#include <gmpxx.h>
#include <nlohmann/json.hpp>
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace formatters_test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The expected texts hold characters such as ₹ and —, so they are kept as UTF-8 and must be read
// with fromUtf8.
struct NumCase {
  std::optional<double> in;
  const char* out;
};

void expectAll(const char* name, QString (*fn)(OnbFmt::Num), std::initializer_list<NumCase> cases) {
  for (const auto& c : cases)
    EXPECT_EQ(fn(c.in), QString::fromUtf8(c.out)) << name << " of " << (c.in ? std::to_string(*c.in) : "none");
}

TEST(OnbFmt, CountCompactMoney) {
  // Halves round away from zero, so 2.5 gives 3, and the sign is dropped. Grouping takes the last
  // three digits, then pairs.
  expectAll("count", OnbFmt::count,
            {{1234567, "12,34,567"}, {2.5, "3"}, {-7, "7"}, {kNaN, "—"}, {kInf, "—"}, {std::nullopt, "—"}, {999, "999"},
             {1000, "1,000"}});
  // The unit is chosen before rounding: 999.5 stays in plain rupees and prints ₹1,000, while 1000
  // prints ₹1 K. The sign is also taken before rounding, so -0.4 is ₹0 Dr but -0.0 has no Dr.
  expectAll("compact", OnbFmt::compact,
            {{999, "₹999"},
             {999.5, "₹1,000"},
             {1000, "₹1 K"},
             {1500, "₹1.50 K"},
             {99999, "₹100 K"},
             {99999.99, "₹100 K"},
             {100000, "₹1 L"},
             {123456, "₹1.23 L"},
             {9999999, "₹100 L"},
             {10000000, "₹1 Cr"},
             {1234500000, "₹123.45 Cr"},
             {-2500, "₹2.50 K Dr"},
             {0, "₹0"},
             {-0.0, "₹0"},
             {-0.4, "₹0 Dr"},
             {-kInf, "—"}});
  // 0.125 is exact in binary, a true tie, and goes up to 0.13. The double nearest to 2.675 lies
  // slightly below it, so it gives 2.67.
  expectAll("money", OnbFmt::money,
            {{1234567.891, "₹12,34,567.89"}, {-500, "₹500.00 Dr"}, {0, "₹0.00"}, {0.125, "₹0.13"}, {2.675, "₹2.67"},
             {kNaN, "—"}});
  expectAll("moneyWhole", OnbFmt::moneyWhole, {{1234567.5, "₹12,34,568"}, {-0.5, "₹1 Dr"}, {0.49, "₹0"}});
}

// Strings are rounded as decimal digits, without going through a double. That is why "1.005" gives
// 1.01 although the double 1.005 lies below the tie, and why a 24-digit amount keeps all its
// digits.
TEST(OnbFmt, MoneyTextKeepsEveryDigit) {
  struct Case {
    Json in;
    bool signedForm;
    const char* out;
  };
  // The sign follows the rounded result here, so "-0.004" has neither a minus nor Dr, unlike
  // compact. Rounding may carry through all the digits: "99999.995" becomes 1,00,000.00. "5." is
  // accepted, but a missing whole part, a plus, a space, a comma, an exponent or a trailing
  // newline gives the dash.
  const Case cases[] = {
      {"1234567.891", false, "₹12,34,567.89"},
      {"-1234.565", false, "₹1,234.57 Dr"},
      {"-1234.565", true, "-₹1,234.57"},
      {"0.005", false, "₹0.01"},
      {"-0.004", false, "₹0.00"},
      {"-0.004", true, "₹0.00"},
      {"12", false, "₹12.00"},
      {12, false, "₹12.00"},
      {12.5, false, "₹12.50"},
      {"5.", false, "₹5.00"},
      {"99999.995", false, "₹1,00,000.00"},
      {"1.0049", false, "₹1.00"},
      {"1.005", false, "₹1.01"},
      {"9999999999999999.995", false, "₹10,00,00,00,00,00,00,000.00"},
      {"-9999999999999999.994", true, "-₹9,99,99,99,99,99,99,999.99"},
      {"99999999999999999.995", false, "₹1,00,00,00,00,00,00,00,000.00"},
      {"0000000000000000000012.345", false, "₹12.35"},
      {"123456789012345678901234", false, "₹1,23,45,67,89,01,23,45,67,89,01,234.00"},
      {"-123456789012345678901234.999", false, "₹1,23,45,67,89,01,23,45,67,89,01,235.00 Dr"},
      {"1,234", false, "—"},
      {" 12", false, "—"},
      {".5", false, "—"},
      {"+5", false, "—"},
      {"5\n", false, "—"},
      {"1e5", false, "—"},
      {1e21, false, "—"},
      {"", false, "—"},
      {"-", false, "—"},
      {Json(), false, "—"},
      {true, false, "—"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OnbFmt::moneyText(c.in, c.signedForm), QString::fromUtf8(c.out)) << c.in.dump();
}

TEST(OnbFmt, UnitsAndPercentages) {
  struct UnitCase {
    double in;
    OnbUnit unit;
    const char* out;
  };
  // 40000 is 0.004 crore and would print as 0.00, so a nonzero amount gets the "less than" form
  // instead. 50000 is 0.005 and rounds up to 0.01; a real 0 prints plainly.
  for (const auto& c : std::initializer_list<UnitCase>{{12345678, OnbUnit::crore, "₹1.23 Cr"},
                                                       {40000, OnbUnit::crore, "< ₹0.01 Cr"},
                                                       {50000, OnbUnit::crore, "₹0.01 Cr"},
                                                       {0, OnbUnit::lakh, "₹0.00 L"},
                                                       {20000000, OnbUnit::lakh, "₹200.00 L"},
                                                       {-40000, OnbUnit::crore, "< ₹0.01 Cr Dr"},
                                                       {1234.5, OnbUnit::rupee, "₹1,235"}})
    EXPECT_EQ(OnbFmt::inUnit(c.in, c.unit), QString::fromUtf8(c.out)) << c.in;
  EXPECT_EQ(OnbFmt::inUnit(std::nullopt, OnbUnit::lakh), QStringLiteral("—"));

  // These results fit a unit picked by the middle of the sorted sizes, ignoring sign: 2e7 gives
  // crore although 5e6 is below it, and 100000 beside 90000 is not enough for lakh.
  EXPECT_EQ(OnbFmt::unitFor({5e6, 2e7, 3e7}), OnbUnit::crore);
  EXPECT_EQ(OnbFmt::unitFor({100000, 90000}), OnbUnit::rupee);
  EXPECT_EQ(OnbFmt::unitFor({-3e7}), OnbUnit::crore);
  EXPECT_EQ(OnbFmt::unitFor({}), OnbUnit::rupee);
  // Sorted as 1, 2e5, NaN, the middle value is 2e5. NaN needs a fixed place because it compares
  // false with everything and would break a plain sort.
  EXPECT_EQ(OnbFmt::unitFor({2e5, kNaN, 1}), OnbUnit::lakh) << "NaN sorts last";

  // The sign survives rounding to zero, so -0.04 prints -0.0%. In the signed form 0.04 likewise
  // gets a plus, while an exact 0 gets none.
  expectAll("pct", OnbFmt::pct, {{12.345, "12.3%"}, {-3.04, "-3.0%"}, {-0.04, "-0.0%"}, {0, "0.0%"}, {kNaN, "—"}});
  expectAll("pctSigned", OnbFmt::pctSigned,
            {{4.25, "+4.3%"}, {0.04, "+0.0%"}, {0, "0.0%"}, {-3, "-3.0%"}});
}

TEST(OnbFmt, DatesAndMonths) {
  using O = std::optional<QString>;
  // The pointer's type also selects the fullDate overload that takes text; the one taking a QDate
  // is called directly after the loop.
  struct Case {
    QString (*fn)(const O&);
    O in;
    const char* out;
  };
  // Compact dates must have eight digits for date, and month reads the first six of them. fullDate
  // also trims spaces and accepts dashes. Text that cannot be read comes back unchanged, while a
  // missing or blank value gives the dash.
  const Case cases[] = {
      {OnbFmt::date, QStringLiteral("20240401"), "01-Apr-2024"},
      {OnbFmt::date, QStringLiteral("20241301"), "20241301"},
      {OnbFmt::date, QStringLiteral("2024-04-01"), "2024-04-01"},
      // Impossible days print the input, not a date that cannot exist.
      {OnbFmt::date, QStringLiteral("20240400"), "20240400"},
      {OnbFmt::date, QStringLiteral("20240231"), "20240231"},
      {OnbFmt::date, QStringLiteral("2024041x"), "2024041x"},
      {OnbFmt::date, std::nullopt, "—"},
      {OnbFmt::month, QStringLiteral("20240415"), "Apr 2024"},
      {OnbFmt::month, QStringLiteral("2024"), "2024"},
      {OnbFmt::month, QStringLiteral("202413"), "202413"},
      {OnbFmt::month, std::nullopt, "—"},
      {OnbFmt::monthShort, QStringLiteral("202412"), "Dec"},
      {OnbFmt::fullDate, QStringLiteral("20240401"), "1 April 2024"},
      {OnbFmt::fullDate, QStringLiteral(" 2024-04-01 "), "1 April 2024"},
      {OnbFmt::fullDate, QStringLiteral("20240231"), "20240231"},
      {OnbFmt::fullDate, QStringLiteral("01/04/2024"), "01/04/2024"},
      {OnbFmt::fullDate, QStringLiteral("   "), "—"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.fn(c.in), QString::fromUtf8(c.out)) << c.in.value_or("none").toStdString();
  EXPECT_EQ(OnbFmt::fullDate(QDate(2024, 4, 1)), QStringLiteral("1 April 2024"));

  EXPECT_EQ(OnbFmt::window(QStringLiteral("20240401"), QStringLiteral("20250331")),
            QStringLiteral("01-Apr-2024 to 31-Mar-2025"));
  // One day prints once, and two dates in the same year share the year at the end. When an end is
  // not a full date, the text takes the same "to" form as window.
  EXPECT_EQ(OnbFmt::pillRange(QStringLiteral("20240401"), QStringLiteral("20240401")), QStringLiteral("01 Apr 2024"));
  EXPECT_EQ(OnbFmt::pillRange(QStringLiteral("20240401"), QStringLiteral("20240630")),
            QStringLiteral("01 Apr – 30 Jun 2024"));
  EXPECT_EQ(OnbFmt::pillRange(QStringLiteral("20240401"), QStringLiteral("20250331")),
            QStringLiteral("01 Apr 2024 – 31 Mar 2025"));
  EXPECT_EQ(OnbFmt::pillRange(QStringLiteral("2024"), QStringLiteral("20250331")),
            QStringLiteral("2024 to 31-Mar-2025"));
}

TEST(OnbLedgerName, DisplayCase) {
  // Linking words such as AND, OF and FOR go to lower case, but a leading AND stays as typed.
  // Short words such as CO, THE and TWO keep their capitals, and a double space is kept.
  const std::pair<const char*, const char*> cases[] = {
      {"NORTH STAR AND SONS", "North Star and Sons"},
      {"DEPARTMENT OF WATER FOR CITIES", "Department of Water for Cities"},
      {"AND CO", "AND CO"},
      {"THE OF", "THE of"},
      {"M/S. NEW-AGE & CO", "M/S. New-Age & CO"},
      {"SALES (LOCAL)", "Sales (Local)"},
      {"CITY BANK A/C 1234", "City Bank A/C 1234"},
      {"North Star and Sons", "North Star and Sons"},
      {"ÉCOLE", "ÉCole"},
      {"TWO  SPACES", "TWO  Spaces"},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(OnbLedgerName::displayCase(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

// A voucher number or reference is shown as the books hold it, also inside a name typed in capitals.
TEST(OnbLedgerName, VoucherNumbersKeepTheirCase) {
  // A digit keeps the whole word as typed: BILL stays in capitals within BILL-0042, while NORTH in
  // the same name is changed.
  const std::pair<const char*, const char*> cases[] = {
      {"INV/5/24-25", "INV/5/24-25"},
      {"SALES INV/5/24-25", "Sales INV/5/24-25"},
      {"GST/23-24/5678", "GST/23-24/5678"},
      {"BILL-0042 OF NORTH STAR", "BILL-0042 of North Star"},
      {"SO2024A", "SO2024A"},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(OnbLedgerName::displayCase(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(AmountFormatter, FormsAndThresholds) {
  struct Case {
    double x;
    const char* shortForm;
    const char* spaced;
    const char* axis;
  };
  // The short forms drop the sign and the axis form keeps it, even on "-0". Thousands take one
  // decimal, lakhs and crores two, and the axis form cuts a trailing zero decimal. The unit is
  // picked before rounding, so 9999999 prints as 100.00L and 999.6 as 1000.
  const Case cases[] = {
      {12345678, "1.23Cr", "1.23 Cr", "1.2Cr"},   {10000000, "1.00Cr", "1.00 Cr", "1Cr"},
      {1234567890, "123.46Cr", "123.46 Cr", "123.5Cr"}, {9999999, "100.00L", "100.00 L", "100L"},
      {150000, "1.50L", "1.50 L", "1.5L"},        {100000, "1.00L", "1.00 L", "1L"},
      {-250000, "2.50L", "2.50 L", "-2.5L"},      {99960, "100.0K", "100.0 K", "100K"},
      {45678.9, "45.7K", "45.7 K", "45.7K"},      {2500, "2.5K", "2.5 K", "2.5K"},
      {1000, "1.0K", "1.0 K", "1K"},              {999.6, "1000", "1000", "1000"},
      {950, "950", "950", "950"},                 {0.4, "0.40", "0.40", "0"},
      {0.004, "0.00", "0.00", "0"},               {0, "0", "0", "0"},
      {-0.4, "0.40", "0.40", "-0"},               {99999.99, "100.0K", "100.0 K", "100K"},
      {kNaN, "NaN", "NaN", "NaN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AmountFormatter::shortForm(c.x), QString::fromUtf8(c.shortForm)) << c.x;
    EXPECT_EQ(AmountFormatter::shortSpaced(c.x), QString::fromUtf8(c.spaced)) << c.x;
    EXPECT_EQ(AmountFormatter::axisShort(c.x), QString::fromUtf8(c.axis)) << c.x;
  }
  // The value comes back apart from its unit, which is empty below a thousand. The minus is lost
  // here, so a caller that needs it must take it from the amount.
  const auto f = AmountFormatter::format(0.3);
  EXPECT_EQ(f.value("value"), "0.30");
  EXPECT_EQ(f.value("unit"), "");
  EXPECT_EQ(AmountFormatter::format(-250000).value("value"), "2.50");
  EXPECT_EQ(AmountFormatter::format(-250000).value("unit"), "L");

  EXPECT_EQ(AmountFormatter::currencyShort(9999999), QStringLiteral("₹100.00 L"));
  EXPECT_EQ(AmountFormatter::currencyShort(1234567), QStringLiteral("₹12.35 L"));
  // The minus stands before the rupee sign here, but after it in currencyIndian below.
  EXPECT_EQ(AmountFormatter::currencyShort(-3200), QStringLiteral("-₹3.2 K"));
  EXPECT_EQ(AmountFormatter::currencyShort(450), QStringLiteral("₹450"));
  EXPECT_EQ(AmountFormatter::currencyShort(0.4), QStringLiteral("₹0.40"));
  EXPECT_EQ(AmountFormatter::formatIndian(1234567.891), QStringLiteral("12,34,567.89"));
  EXPECT_EQ(AmountFormatter::formatIndian(1234), QStringLiteral("1,234.00"));
  EXPECT_EQ(AmountFormatter::formatIndian(-0.004), QStringLiteral("-0.00"));
  EXPECT_EQ(AmountFormatter::formatIndian(2.675), QStringLiteral("2.67"));
  EXPECT_EQ(AmountFormatter::currencyIndian(-1234), QStringLiteral("₹-1,234.00"));
}

TEST(AuditNumberFormatter, GroupsFromFiveDigitsAndKeepsExactDecimals) {
  EXPECT_EQ(AuditNumberFormatter::compactIndianNumber(1234567), QStringLiteral("₹12.35 L"));
  EXPECT_EQ(AuditNumberFormatter::compactIndianNumber(-4500), QStringLiteral("-₹4.5 K"));
  EXPECT_EQ(AuditNumberFormatter::compactIndianNumber(10000000), QStringLiteral("₹1 Cr"));
  // Below a thousand the compact form has two decimals and no unit, whereas a whole crore drops
  // its decimals.
  EXPECT_EQ(AuditNumberFormatter::compactIndianNumber(999), QStringLiteral("₹999.00"));
  EXPECT_EQ(AuditNumberFormatter::compactIndianNumber(0), QStringLiteral("₹0.00"));
  EXPECT_EQ(AuditNumberFormatter::indianNumber(1234.5), QStringLiteral("1234.50"));
  EXPECT_EQ(AuditNumberFormatter::indianNumber(12345), QStringLiteral("12,345.00"));
  EXPECT_EQ(AuditNumberFormatter::indianNumber(1234567), QStringLiteral("12,34,567.00"));
  // Rounding comes before grouping: 9999.999 has four whole digits, but it prints as 10000.00 and
  // so gets its comma.
  EXPECT_EQ(AuditNumberFormatter::indianNumber(9999.999), QStringLiteral("10,000.00"));
  EXPECT_EQ(AuditNumberFormatter::indianNumber(kNaN), QString());
  // Characters that are not digits are dropped, not interpreted: the point goes as well as the
  // minus, so "-12345.6" is grouped as 123456.
  EXPECT_EQ(AuditNumberFormatter::indianDigits(QStringLiteral("-12345.6")), QStringLiteral("1,23,456"));
  EXPECT_EQ(AuditNumberFormatter::indianDigits(QStringLiteral("123456789")), QStringLiteral("12,34,56,789"));

  struct Case {
    Json in;
    std::optional<const char*> out;
  };
  // Nothing is rounded: leading zeros and trailing decimal zeros go, and a negative zero loses its
  // minus. A plus sign is accepted here, unlike in moneyText, and text that cannot be read gives
  // an empty optional instead of a dash.
  const Case cases[] = {
      {"-0012345.5000", "-12,345.5"}, {"+1234", "1234"},   {"-0.00", "0"},       {"-0", "0"},
      {"12.", "12"},                  {"1234567", "12,34,567"}, {"007", "7"},     {2.5, "2.5"},
      {100, "100"},                   {"1e5", std::nullopt}, {"1,234", std::nullopt}, {" 1", std::nullopt},
      {"1\n", std::nullopt},          {Json(), std::nullopt}, {"-.5", std::nullopt},
      {"123456789012345678901234.50", "1,23,45,67,89,01,23,45,67,89,01,234.5"},
  };
  for (const auto& c : cases) {
    const auto got = AuditNumberFormatter::exactDecimal(c.in);
    if (c.out)
      EXPECT_EQ(got, QString::fromUtf8(*c.out)) << c.in.dump();
    else
      EXPECT_FALSE(got) << c.in.dump();
  }
}

// Random doubles against GMP's own exact reading: the two-decimal text equals the exact value rounded
// half away from zero, and reading the text back lands within half a unit of the last place.
TEST(FixedDecimal, MatchesAnExactOracleOnRandomDoubles) {
  // The fixed seed makes a failure repeatable with the same standard library.
  std::mt19937_64 rng(20240401);
  std::uniform_real_distribution<double> mag(-1e12, 1e12);
  std::uniform_int_distribution<int> cents(-100000, 100000);
  for (int i = 0; i < 20000; ++i) {
    // Thousandths produce ties: 125 / 1000.0 is exactly 0.125, halfway at two places. As i runs,
    // the parity and the remainder by 3 pair both sources with 0, 1 and 2 places.
    const double x = i % 2 ? mag(rng) : cents(rng) / 1000.0;  // many values sit near a tie
    const int places = i % 3;
    const QString got = fixed_decimal::text(x, places);
    // A rational built from a double holds its exact binary value, so multiplying by 10 below adds
    // no rounding error.
    mpq_class exact(x);
    mpq_class scaled = exact;
    for (int p = 0; p < places; ++p) scaled *= 10;
    // Without its point the text is a whole number of last-place units, so 0.13 becomes 13. Base
    // 10 must be given, because by default GMP reads a leading 0 as octal. The copy is needed
    // since remove changes the string in place.
    mpq_class back(mpz_class(QString(got).remove('.').remove('-').toStdString(), 10));
    if (x < 0) back = -back;
    const mpq_class diff = abs(scaled - back);
    // For 0.125 at two places the scaled value is 12.5: 13 passes as the tie away from zero, while
    // 12 is just as near but fails.
    ASSERT_TRUE(diff < mpq_class(1, 2) || (diff == mpq_class(1, 2) && abs(back) > abs(scaled)))
        << x << " -> " << got.toStdString();
  }
}

}  // namespace formatters_test
