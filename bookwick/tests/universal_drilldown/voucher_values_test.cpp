// The lenient readers of a voucher reply and the money and date texts: what each makes of numbers, texts,
// flags and stray values, the calendar checks, the Indian grouping and the upload stamp.
#include "core/clock.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace voucher_values_test {

using V = VoucherDetailService;

// Takes JSON source, so quotes inside the C++ text matter: "1" is the number one, and "\"1\"" is
// the text "1". Malformed source throws and fails the test.
Json parsed(const char* text) { return Json::parse(text); }

// A number's text keeps its JSON form, so 5.0 and 5 read differently, while texts lose the white
// space at both ends.
TEST(VoucherValues, TextIntegerAndNumberReaders) {
  EXPECT_EQ(V::s(Json()), QString());
  EXPECT_EQ(V::s(Json(5.0)), QStringLiteral("5.0"));
  EXPECT_EQ(V::s(Json(5)), QStringLiteral("5"));
  EXPECT_EQ(V::s(Json("  Cash \n")), QStringLiteral("Cash"));
  EXPECT_EQ(V::s(Json(true)), QStringLiteral("true"));

  // Only a JSON integer, or a text holding a whole decimal number, counts. Anything else gives 0,
  // even 1.0 and "1e3", whose values are whole.
  const struct {
    const char* json;
    qint64 i;
  } ints[] = {
      {"1", 1},       {"\"1\"", 1},     {"1.0", 0},        {"\"1.0\"", 0},  {"\"true\"", 0}, {"true", 0},
      {"null", 0},    {"\" -42 \"", -42}, {"\"+7\"", 7},   {"\"1e3\"", 0},  {"\"\"", 0},     {"[1]", 0},
      {"9007199254740993", 9007199254740993LL},  // past a double's integers: kept whole
      {"\"99999999999999999999\"", 0},           // past 64 bits: no integer
  };
  for (const auto& c : ints) EXPECT_EQ(V::i(parsed(c.json)), c.i) << c.json;

  // Zero alone is ambiguous, so each row also states whether the value was unreadable: null and an
  // empty text are a readable 0, while "1,250.00" gives 0 and is flagged.
  const struct {
    const char* json;
    double d;
    bool unreadable;
  } nums[] = {
      {"\"12.50\"", 12.5, false}, {"12.5", 12.5, false},     {"\"1,250.00\"", 0, true}, {"\"\"", 0, false},
      {"null", 0, false},         {"\" -3e2 \"", -300, false}, {"\"+.5\"", 0.5, false}, {"\"5.\"", 5, false},
      {"\"abc\"", 0, true},       {"\"Infinity\"", 0, true}, {"\"NaN\"", 0, true},       {"\"1e\"", 0, true},
      {"\"0x10\"", 0, true},      {"true", 0, true},         {"{}", 0, true},            {"-11800", -11800, false},
  };
  for (const auto& c : nums) {
    // Exact comparison of doubles works here because every expected value, such as 12.5 or -300,
    // has an exact binary form.
    EXPECT_EQ(V::d(parsed(c.json)), c.d) << c.json;
    EXPECT_EQ(V::unreadable(parsed(c.json)), c.unreadable) << c.json;
  }
  // A number too large for a double reads as infinity, and an infinite amount cannot be read.
  EXPECT_TRUE(std::isinf(V::d(Json("1e400"))));
  EXPECT_TRUE(V::unreadable(Json(std::numeric_limits<double>::infinity())));
  EXPECT_TRUE(V::unreadable(Json(std::nan(""))));
}

TEST(VoucherValues, TextHelpers) {
  // Control characters vanish without a space in their place, so the tab joins "of" and "India".
  // In the literal, the space after each hex escape also ends it.
  EXPECT_EQ(V::clean(Json(" Bank\x01 of\tIndia\x1f ")), QStringLiteral("Bank ofIndia"));
  EXPECT_EQ(V::flatName(QStringLiteral(" Customer\r\nA \n")), QStringLiteral("CustomerA"));
  EXPECT_EQ(V::joinNonEmpty({QString(), QStringLiteral("a"), QString(), QStringLiteral("b")}, QStringLiteral(" · ")),
            QStringLiteral("a · b"));
  EXPECT_EQ(V::joinNonEmpty({QString(), QString()}, QStringLiteral(", ")), QString());
  EXPECT_EQ(V::first({QString(), QStringLiteral("x"), QStringLiteral("y")}), QStringLiteral("x"));
  EXPECT_EQ(V::first({}), QString());
  EXPECT_FALSE(V::emptyNull(QString()).has_value());
  EXPECT_EQ(V::emptyNull(QStringLiteral("a")), QStringLiteral("a"));
  // The decimal point is dropped as well, so 12 and 4.5 run together as 1245; the result is a
  // string of digits, not a quantity.
  EXPECT_EQ(V::digitsOf(QStringLiteral("12 Nos, 4.5 kg")), QStringLiteral("1245"));
}

TEST(VoucherValues, CalendarTexts) {
  // Longer input is cut to its first eight digits, so 20251231999 is 31 December 2025. Too few
  // digits, a day that does not exist or a year before 1900 gives the dash.
  const struct {
    const char* in;
    const char* dmy;
  } dates[] = {
      {"20250405", "05-Apr-2025"}, {"2025-04-05T10:30:00", "05-Apr-2025"}, {"20250230", "—"},
      {"18991231", "—"},           {"2025", "—"},                          {"19000101", "01-Jan-1900"},
      {"20240229", "29-Feb-2024"}, {"20250001", "—"},                      {"20251301", "—"},
      {"", "—"},                   {"20251231999", "31-Dec-2025"},
  };
  for (const auto& c : dates) EXPECT_EQ(V::dMY(QString::fromUtf8(c.in)), QString::fromUtf8(c.dmy)) << c.in;

  EXPECT_EQ(V::digits8(Json("2025-04-05")), QStringLiteral("20250405"));
  // Parts without leading zeros leave only six digits, and nothing is padded, so the result is
  // empty.
  EXPECT_EQ(V::digits8(Json("2025-4-5")), QString());
  EXPECT_EQ(V::digits8(Json(20250405)), QStringLiteral("20250405"));
  EXPECT_EQ(V::digits8(Json()), QString());

  EXPECT_EQ(V::daysBetween(QStringLiteral("20250401"), QStringLiteral("20250501")), 30);
  EXPECT_EQ(V::daysBetween(QStringLiteral("20250501"), QStringLiteral("20250401")), -30);
  // 2024 is a leap year, hence 366; the later date does not count itself.
  EXPECT_EQ(V::daysBetween(QStringLiteral("20240101"), QStringLiteral("20250101")), 366);
  EXPECT_FALSE(V::daysBetween(QStringLiteral("2025041"), QStringLiteral("20250501")).has_value());
  // This text has eight characters but not eight digits, so a check of length alone would let it
  // through.
  EXPECT_FALSE(V::daysBetween(QStringLiteral("2025-4-1"), QStringLiteral("20250501")).has_value());

  // February 2025 has 28 days: 28 of the 30 reach 28 February, and the last two reach 2 March.
  EXPECT_EQ(V::addDays(QStringLiteral("20250131"), 30), QStringLiteral("20250302"));
  EXPECT_EQ(V::addDays(QStringLiteral("20241231"), 1), QStringLiteral("20250101"));
  EXPECT_EQ(V::addDays(QStringLiteral("20250301"), -1), QStringLiteral("20250228"));
  // The year keeps its leading zeros, so the result still has eight digits.
  EXPECT_EQ(V::addDays(QStringLiteral("00500101"), 0), QStringLiteral("00500101"));
  EXPECT_EQ(V::addDays(QString(), 30), QString());
  // A step far beyond the calendar gives an empty text instead of a wrapped date.
  EXPECT_EQ(V::addDays(QStringLiteral("20250131"), std::numeric_limits<qint64>::max()), QString());
}

TEST(VoucherValues, FutureDatesGoByTheInstalledClock) {
  // Declared before the ScopedClock that refers to it, so it is destroyed after it.
  FakeClock clock(QDateTime(QDate(2026, 4, 15), QTime(12, 0), Qt::UTC));
  ScopedClock scoped(clock);
  EXPECT_FALSE(V::isFutureDated(QStringLiteral("20260415")));
  EXPECT_TRUE(V::isFutureDated(QStringLiteral(" 20260416 ")));
  EXPECT_FALSE(V::isFutureDated(QStringLiteral("20260414")));
  // A day after the clock's today, yet not future: the dashed form is not accepted here.
  EXPECT_FALSE(V::isFutureDated(QStringLiteral("2026-04-16")));
  EXPECT_FALSE(V::isFutureDated(QString()));
}

TEST(VoucherValues, UploadStamps) {
  // Seconds are cut, not rounded, so 14:03:59 shows as 14:03. Offsets can move the day: 00:10 at
  // +0530 is 18:40 on the day before. Text that is not wholly a date-time comes back unchanged.
  const struct {
    const char* in;
    const char* out;
  } stamps[] = {
      {"2025-04-05T14:03:59Z", "05-Apr-2025 14:03"},
      {"2025-04-05T14:03:59.123456Z", "05-Apr-2025 14:03"},
      {"2025-04-05 09:15", "05-Apr-2025 09:15"},                // no zone: shown as written
      {"2025-04-05T23:30:00+05:30", "05-Apr-2025 18:00"},       // an offset: shown in universal time
      {"2025-04-05T00:10:00+0530", "04-Apr-2025 18:40"},
      {"2025-04-05T20:00:00-02:00", "05-Apr-2025 22:00"},
      {"2025-04-05", "05-Apr-2025 00:00"},
      {"20250405", "05-Apr-2025 00:00"},
      {"yesterday", "yesterday"},
      {"2025-02-30T10:00:00Z", "2025-02-30T10:00:00Z"},          // no such day: not a date-time
      {"2025-04-05T10:00:00Z trailing", "2025-04-05T10:00:00Z trailing"},
  };
  for (const auto& c : stamps) EXPECT_EQ(V::stamp(Json(c.in)), QString::fromUtf8(c.out)) << c.in;
  EXPECT_EQ(V::stamp(Json()), QString());
  EXPECT_EQ(V::stamp(Json("   ")), QString());

  EXPECT_EQ(V::auditTrail(QString(), QString()), QStringLiteral("Sync time not recorded"));
  // With both stamps present the first one is shown; the second is used only when the first is
  // empty.
  EXPECT_EQ(V::auditTrail(QStringLiteral("06-Apr-2025 09:45"), QStringLiteral("05-Apr-2025 18:00")),
            QStringLiteral("Uploaded to Velmora 06-Apr-2025 09:45"));
  EXPECT_EQ(V::auditTrail(QString(), QStringLiteral("05-Apr-2025 18:00")),
            QStringLiteral("Uploaded to Velmora 05-Apr-2025 18:00"));
}

TEST(VoucherValues, IndianMoneyTexts) {
  // Negative amounts stand in brackets. Rounding works on the stored double: 0.125 is exact and
  // goes up to 0.13, while 2.675 is stored slightly below that and gives 2.67. A carry must reach
  // the grouping, as in 999.995 to 1,000.00.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1234567.891, "12,34,567.89"}, {-950, "(950.00)"},       {0.004, "0.00"},          {0, "0.00"},
      {999, "999.00"},               {1234.5, "1,234.50"},      {123456789, "12,34,56,789.00"},
      {100000, "1,00,000.00"},       {-11682, "(11,682.00)"},   {0.125, "0.13"},          {2.675, "2.67"},
      {9.999, "10.00"},              {999.995, "1,000.00"},     {1e20, "10,00,00,00,00,00,00,00,00,000.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(V::inr(c.value), QString::fromUtf8(c.text)) << c.value;
  EXPECT_EQ(V::inr(std::numeric_limits<double>::infinity()), QStringLiteral("—"));
  EXPECT_EQ(V::inr(-std::numeric_limits<double>::infinity()), QStringLiteral("—"));
  EXPECT_EQ(V::inr(std::nan("")), QStringLiteral("—"));
  // 1e20 above is still written out in full; from this size on the text is the dash used for
  // infinity and NaN.
  EXPECT_EQ(V::inr(1e21), QStringLiteral("—"));
}

}  // namespace voucher_values_test
