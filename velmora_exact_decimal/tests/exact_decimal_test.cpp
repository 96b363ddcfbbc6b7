/*
 * Checks LedgerMovementDecimal in two ways: tables of fixed texts with their expected digits,
 * scale, printed form or error message, and random texts compared with GMP rationals. The random
 * part builds each value as a fraction alongside its text, without using the decimal class, then
 * compares parsing, sums, differences, order, rounding and printing against it. Both sides are
 * reduced to lowest terms before they are compared.
 */
#include "velmora_exact_decimal/exact_decimal.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

namespace exact_decimal_test {

using D = LedgerMovementDecimal;

// Gives the error message, or the printed value if the text was accepted, so a failed comparison
// shows what it was read as. Exceptions of other types pass through and fail the test.
QString failureOf(const QString& text) {
  try {
    D d(text);
    return QStringLiteral("accepted as ") + d.toString();
  } catch (const ExactDecimalError& e) {
    return e.userMessage();
  }
}

TEST(ExactDecimalCases, ParsesToUnscaledAndScale) {
  struct Case {
    const char* text;
    const char* unscaled;
    std::int64_t scale;
    const char* printed;
  };
  // The rows cover a missing integer part, leading zeros in number and exponent, kept trailing
  // zeros and the loss of the sign on "-0". "1.5e1" has its one fraction digit used up by the
  // exponent, leaving 15 with scale 0.
  const Case cases[] = {
      {"12.3400", "123400", 4, "12.3400"}, {".5", "5", 1, "0.5"},       {"+.5", "5", 1, "0.5"},
      {"-0", "0", 0, "0"},                 {"1.25e-2", "125", 4, "0.0125"}, {"1.5e1", "15", 0, "15"},
      {"2e3", "2000", 0, "2000"},          {"007", "7", 0, "7"},         {"-0.05", "-5", 2, "-0.05"},
      {"0.00", "0", 2, "0.00"},            {"1E+2", "100", 0, "100"},    {"1e0001", "10", 0, "10"},
      {"-1.5e-3", "-15", 4, "-0.0015"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const D d{QString::fromLatin1(c.text)};
    EXPECT_EQ(d.unscaledText(), QString::fromLatin1(c.unscaled));
    EXPECT_EQ(d.scale(), c.scale);
    EXPECT_EQ(d.toString(), QString::fromLatin1(c.printed));
  }
}

TEST(ExactDecimalCases, RefusesTextsOutsideThePattern) {
  // The messages are spelled out again because the constants are local to the implementation;
  // rewording them there means changing them here.
  const QString invalid = QStringLiteral("Missing or invalid exact money amount.");
  const QString exponent = QStringLiteral("Invalid money exponent.");
  struct Case {
    QString text;
    QString failure;
  };
  // The last two rows take different paths to the same message: twenty nines do not fit 64 bits,
  // while the smallest 64-bit integer does fit and is stopped by the exponent limit.
  const Case cases[] = {
      {QString(), invalid},
      {QStringLiteral("."), invalid},
      {QStringLiteral("1."), invalid},
      {QStringLiteral(" 1"), invalid},
      {QStringLiteral("1 "), invalid},
      {QStringLiteral("1,000"), invalid},
      {QStringLiteral("null"), invalid},
      {QStringLiteral("+-1"), invalid},
      {QStringLiteral("1e"), invalid},
      {QStringLiteral("1e+"), invalid},
      {QStringLiteral("e5"), invalid},
      {QStringLiteral("1.2.3"), invalid},
      {QStringLiteral("\u0661"), invalid},  // an Arabic-Indic digit is not a digit here
      {QStringLiteral("1e1001"), exponent},
      {QStringLiteral("1e-1001"), exponent},
      {QStringLiteral("1e99999999999999999999"), exponent},
      {QStringLiteral("1e-9223372036854775808"), exponent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(failureOf(c.text), c.failure);
  }
}

TEST(ExactDecimalCases, ExponentLimitsAndNumbers) {
  // The limit itself is allowed, in both directions. A positive exponent is multiplied out to
  // scale 0, while 1e-1000 stays a single digit with scale 1000.
  const D big(QStringLiteral("1e1000"));
  EXPECT_EQ(big.scale(), 0);
  EXPECT_EQ(big.toString(), QStringLiteral("1") + QString(1000, u'0'));
  EXPECT_EQ(D(QStringLiteral("1e-1000")).scale(), 1000);
  EXPECT_EQ(D(std::int64_t{-42}).toString(), QStringLiteral("-42"));
  EXPECT_EQ(D(5.0).toString(), QStringLiteral("5.0"));
  EXPECT_EQ(D(0.1).toString(), QStringLiteral("0.1"));
  EXPECT_EQ(D(1e21).toString(), QStringLiteral("1000000000000000000000"));
  EXPECT_THROW(D(std::numeric_limits<double>::quiet_NaN()), ExactDecimalError);
  EXPECT_THROW(D(std::numeric_limits<double>::infinity()), ExactDecimalError);
  EXPECT_EQ(D::zero().toString(), QStringLiteral("0"));
  EXPECT_TRUE(D::zero().isZero());
}

TEST(ExactDecimalCases, ComparisonKeepsEachTextForm) {
  const D a(QStringLiteral("1.50")), b(QStringLiteral("1.5"));
  EXPECT_EQ(a.compareTo(b), 0);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.toString(), QStringLiteral("1.50"));
  EXPECT_EQ(b.toString(), QStringLiteral("1.5"));
  // compareTo is held to exactly -1, 0 or 1, not just to the right sign.
  EXPECT_EQ(D(QStringLiteral("-2")).compareTo(D(QStringLiteral("1.99"))), -1);
  EXPECT_EQ(D(QStringLiteral("2.001")).compareTo(D(QStringLiteral("2"))), 1);
  EXPECT_TRUE(D(QStringLiteral("0.1")) < D(QStringLiteral("0.11")));
  EXPECT_EQ(D(QStringLiteral("-3.2")).sign(), -1);
  EXPECT_EQ(D(QStringLiteral("-0.000")).sign(), 0);
}

TEST(ExactDecimalCases, ArithmeticAndRounding) {
  EXPECT_EQ((D("1.1") + D("2.25")).toString(), QStringLiteral("3.35"));
  // A zero difference keeps the larger scale of the two operands, hence two fraction digits.
  EXPECT_EQ((D("0.1") - D("0.10")).toString(), QStringLiteral("0.00"));
  EXPECT_EQ((D("0.1") + D("0.2")).compareTo(D("0.3")), 0);
  EXPECT_EQ((-D("0")).toString(), QStringLiteral("0"));
  EXPECT_EQ((-D("0.00")).toString(), QStringLiteral("0.00"));
  EXPECT_EQ((-D("1.20")).toString(), QStringLiteral("-1.20"));
  struct Case {
    const char* text;
    int places;
    const char* printed;
  };
  // "9.995" carries through every digit: 999 remainder 5 becomes 1000, printed "10.00". "-0.004"
  // rounds to zero and loses its minus. "7" and "1.25" take the path that adds zeros or nothing.
  const Case cases[] = {
      {"0.005", 2, "0.01"},   {"-0.005", 2, "-0.01"}, {"0.004", 2, "0.00"},  {"-0.004", 2, "0.00"},
      {"7", 3, "7.000"},      {"2.345", 2, "2.35"},   {"-2.345", 2, "-2.35"}, {"2.3449", 2, "2.34"},
      {"9.995", 2, "10.00"},  {"-0.5", 0, "-1"},      {"0.49", 0, "0"},      {"1.25", 2, "1.25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const D r = D(c.text).rounded(c.places);
    EXPECT_EQ(r.toString(), QString::fromLatin1(c.printed));
    EXPECT_EQ(r.scale(), c.places);
  }
  // Caught by hand because the message must also name the refused count.
  try {
    (void)D("1").rounded(-2);
    FAIL() << "negative places accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("-2"), std::string::npos);
  }
}

TEST(ExactDecimalCases, ToDoubleIsNearest) {
  EXPECT_EQ(D("0.1").toDouble(), 0.1);
  EXPECT_EQ(D("-2.5").toDouble(), -2.5);
  EXPECT_EQ(D("1e1000").toDouble(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(D("-1e1000").toDouble(), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(D("1e-1000").toDouble(), 0.0);
  // Halfway between two doubles only after the 17th digit: truncation would pick the lower one.
  EXPECT_EQ(D("9007199254740993.0000000001").toDouble(), 9007199254740994.0);
}

// Random decimal texts against GMP rationals.
struct RandomText {
  QString text;
  mpq_class value;
};

RandomText randomText(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> len(0, 25), digit(0, 9), coin(0, 3), expo(-30, 30);
  std::string intPart, frac;
  // Up to 25 integer digits and 11 fraction digits, so many values are beyond what a 64-bit
  // integer holds.
  const int il = len(rng), fl = len(rng) % 12;
  for (int i = 0; i < il; ++i) intPart += char('0' + digit(rng));
  for (int i = 0; i < fl; ++i) frac += char('0' + digit(rng));
  // A text needs at least one digit, or parsing would refuse it.
  if (intPart.empty() && frac.empty()) intPart = "0";
  // The second draw happens only when the first gave no minus, so a quarter of the texts are
  // negative and three sixteenths carry a plus.
  std::string sign = coin(rng) == 0 ? "-" : coin(rng) == 0 ? "+" : "";
  std::string text = sign + intPart + (frac.empty() ? "" : "." + frac);
  int e = 0;
  if (coin(rng) == 0) {
    e = expo(rng);
    text += (coin(rng) == 0 ? "E" : "e") + std::to_string(e);
  }
  // Base 10 is stated because GMP's default would read a leading zero as octal.
  mpz_class num(intPart.empty() && frac.empty() ? "0" : (intPart + frac).empty() ? "0" : intPart + frac, 10);
  mpz_class den;
  mpz_ui_pow_ui(den.get_mpz_t(), 10, frac.size());
  mpq_class v(num, den);
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(e)));
  if (e > 0) v *= p;
  if (e < 0) v /= p;
  if (sign == "-") v = -v;
  // GMP compares rationals by numerator and denominator, so 150/100 would not equal 3/2 unless
  // reduced.
  v.canonicalize();
  return {QString::fromStdString(text), v};
}

// Rebuilds the value from the public digits and scale, so a mistake in either shows up: "-5" with
// scale 2 becomes -5/100, reduced to -1/20.
mpq_class asRational(const D& d) {
  mpz_class num(d.unscaledText().toStdString(), 10), den;
  mpz_ui_pow_ui(den.get_mpz_t(), 10, static_cast<unsigned long>(d.scale()));
  mpq_class q(num, den);
  q.canonicalize();
  return q;
}

mpq_class roundedRational(const mpq_class& v, int places) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(places));
  // Adding one half and taking the floor of the magnitude rounds halves away from zero by another
  // route than the class uses: 2.345 at two places gives 234.5 + 0.5 = 235, thus 235/100.
  mpq_class scaled = abs(v) * p + mpq_class(1, 2);
  mpz_class whole;
  mpz_fdiv_q(whole.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
  mpq_class out(whole, p);
  out.canonicalize();
  return sgn(v) < 0 ? mpq_class(-out) : out;
}

TEST(ExactDecimalCases, RandomTextsAgreeWithRationals) {
  // The fixed seed repeats the same texts on each run with the same standard library, so a failure
  // can be reproduced.
  std::mt19937_64 rng(20240401);
  for (int i = 0; i < 3000; ++i) {
    const RandomText a = randomText(rng), b = randomText(rng);
    SCOPED_TRACE(a.text.toStdString() + " and " + b.text.toStdString());
    const D da(a.text), db(b.text);
    // Stops the test here, since later checks mean nothing if the text was misread.
    ASSERT_EQ(asRational(da), a.value);
    EXPECT_EQ(asRational(da + db), a.value + b.value);
    EXPECT_EQ(asRational(da - db), a.value - b.value);
    // cmp promises only a sign, so it is brought to -1, 0 or 1 first.
    EXPECT_EQ(da.compareTo(db), cmp(a.value, b.value) < 0 ? -1 : cmp(a.value, b.value) > 0 ? 1 : 0);
    // Zero to five places falls on both sides of the scales drawn, so both cutting and padding are
    // exercised.
    const int places = int(rng() % 6);
    const D r = da.rounded(places);
    EXPECT_EQ(r.scale(), places);
    EXPECT_EQ(asRational(r), roundedRational(a.value, places));
    // The printed form reads back to the same value and scale.
    const D back(da.toString());
    EXPECT_EQ(back.scale(), da.scale());
    EXPECT_EQ(asRational(back), a.value);
    // A minus is printed only for values below zero, so a drawn "-0.0" must come out without one.
    EXPECT_EQ(da.toString().startsWith(u'-'), sgn(a.value) < 0);
  }
}

}  // namespace exact_decimal_test
