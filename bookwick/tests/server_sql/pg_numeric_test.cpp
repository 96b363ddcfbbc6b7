// The exact numeric against PostgreSQL's numeric.
#include "services/server_sql/pg_numeric.h"
#include "services/server_sql/pg_semantics.h"
#include "services/server_sql/pg_values.h"
#include "tests/server_sql/pg_oracle.h"

#include <gtest/gtest.h>

#include <limits>

namespace pg_numeric_test {

PgNum P(const char* s) { return PgNum::parse(QString::fromUtf8(s)); }

CallCase num(const QString& pgExpr, std::function<PgNum()> f, const QString& refusal = {}) {
  return {QStringLiteral("SELECT (%1)::text").arg(pgExpr), [f] { return f().toString(); }, refusal};
}

CallCase parsed(const char* text, const QString& refusal = {}) {
  return num(
      QStringLiteral("'%1'::numeric").arg(QString::fromUtf8(text)), [text] { return P(text); }, refusal);
}

QString badSyntax(const char* text) {
  return QStringLiteral("invalid input syntax for type numeric: \"%1\"").arg(QString::fromUtf8(text));
}

const QString kOverflow = QStringLiteral("value overflows numeric format");

TEST(PgNumeric, ParsesLikePostgresAndRefusesWhatItCannotHold) {
  expectCallCases({
      parsed("1.50"),
      parsed("-.5"),
      parsed("1.5e1"),
      parsed("1e3"),
      parsed("1.5e-3"),
      parsed("+007"),
      parsed(" 12.0 "),
      parsed("5."),
      parsed("-0.00"),
      parsed("0.0e-5"),
      parsed("0e99999999"),
      parsed("1E+2"),
      parsed("1e-16383"),
      parsed("123456789012345678901234567890.123456789"),
      parsed("NaN", badSyntax("NaN")),
      parsed("Infinity", badSyntax("Infinity")),
      parsed("", badSyntax("")),
      parsed(".", badSyntax(".")),
      parsed("1e", badSyntax("1e")),
      parsed("abc", badSyntax("abc")),
      parsed("1.2.3", badSyntax("1.2.3")),
      parsed("1_000", badSyntax("1_000")),
      // Exponents beyond PostgreSQL's limits are refused before anything is expanded.
      parsed("1e999999999", kOverflow),
      parsed("1e131072", kOverflow),
      parsed("1e-16384", kOverflow),
      parsed("-1e99999999999999999999", kOverflow),
  });
}

TEST(PgNumeric, ArithmeticKeepsPostgresScales) {
  expectCallCases({
      num("0.1 + 0.20", [] { return P("0.1") + P("0.20"); }),
      num("-0.5 + 0.5", [] { return P("-0.5") + P("0.5"); }),
      num("1 - 0.001", [] { return P("1") - P("0.001"); }),
      num("2 * 0.50", [] { return P("2") * P("0.50"); }),
      num("1.50 * 2.0", [] { return P("1.50") * P("2.0"); }),
      num("-(1.50)", [] { return P("1.50").negate(); }),
      num("abs(-0.010)", [] { return P("-0.010").abs(); }),
      num("1::numeric / 3", [] { return P("1").divide(P("3")); }),
      num("2::numeric / 3", [] { return P("2").divide(P("3")); }),
      num("1::numeric / 8", [] { return P("1").divide(P("8")); }),
      num("10::numeric / 4", [] { return P("10").divide(P("4")); }),
      num("100000::numeric / 3", [] { return P("100000").divide(P("3")); }),
      num("123456789::numeric / 0.001", [] { return P("123456789").divide(P("0.001")); }),
      num("0::numeric / 5", [] { return P("0").divide(P("5")); }),
      num("-7::numeric / 2", [] { return P("-7").divide(P("2")); }),
      num("7::numeric / -0.3", [] { return P("7").divide(P("-0.3")); }),
      num("1e-20 / 3", [] { return P("1e-20").divide(P("3")); }),
      num("0.0001 / 3", [] { return P("0.0001").divide(P("3")); }),
      num("9999 / 10000.5", [] { return P("9999").divide(P("10000.5")); }),
      num("123456789012345678901234567890 / 7", [] { return P("123456789012345678901234567890").divide(P("7")); }),
      num("1 / 12345678901234567890", [] { return P("1").divide(P("12345678901234567890")); }),
      num("2.000000000000000000005 / 1", [] { return P("2.000000000000000000005").divide(P("1")); }),
      num(
          "1 / 0.00", [] { return P("1").divide(P("0.00")); }, QStringLiteral("division by zero")),
  });
}

TEST(PgNumeric, RoundTruncAndConversions) {
  expectCallCases({
      num("round(2.5, 0)", [] { return P("2.5").round(0); }),
      num("round(-2.5, 0)", [] { return P("-2.5").round(0); }),
      num("trunc(-2.7, 0)", [] { return P("-2.7").trunc(0); }),
      num("round(0.125, 2)", [] { return P("0.125").round(2); }),
      num("round(-0.4, 0)", [] { return P("-0.4").round(0); }),
      num("round(1.5, 3)", [] { return P("1.5").round(3); }),
      num("round(1234.5, -2)", [] { return P("1234.5").round(-2); }),
      num("trunc(1234.5, -2)", [] { return P("1234.5").trunc(-2); }),
      num("round(99.5, -2)", [] { return P("99.5").round(-2); }),
      num("round(1.5, 3000)", [] { return P("1.5").round(3000); }),
      num("round(5.5, -3000)", [] { return P("5.5").round(-3000); }),
      {"SELECT (9223372036854775807.4::numeric)::bigint::text",
       [] { return QString::number(P("9223372036854775807.4").toInt()); }},
      {"SELECT (-2.5::numeric)::bigint::text", [] { return QString::number(P("-2.5").toInt()); }},
      {"SELECT (9223372036854775807.5::numeric)::bigint::text",
       [] { return QString::number(P("9223372036854775807.5").toInt()); }, QStringLiteral("integer out of range")},
      {"SELECT (0.1::numeric)::float8::text", [] { return float8Text(P("0.1").toDouble()); }},
      {"SELECT ('1e400'::numeric)::float8::text", [] { return QString::number(P("1e400").toDouble()); },
       QStringLiteral("value out of range for type double precision")},
      {"SELECT (1.5 = 1.50)::int::text", [] { return QString::number(P("1.5") == P("1.50") ? 1 : 0); }},
      {"SELECT (2 < 10.0)::int::text", [] { return QString::number(P("2").compareTo(P("10.0")) < 0 ? 1 : 0); }},
      {"SELECT (-0.001 < 0)::int::text", [] { return QString::number(P("-0.001").compareTo(P("0")) < 0 ? 1 : 0); }},
  });
}

// 64-bit values reach GMP and come back without passing through a (possibly 32-bit) long.
TEST(PgNumeric, SixtyFourBitConversionsAreExact) {
  const std::int64_t kMin = std::numeric_limits<std::int64_t>::min(), kMax = std::numeric_limits<std::int64_t>::max();
  for (const std::int64_t n : {std::int64_t(0), std::int64_t(-1), std::int64_t(4294967295), std::int64_t(4294967296),
                               -std::int64_t(4294967297), std::int64_t(9007199254740993), -std::int64_t(9007199254740993),
                               kMin, kMin + 1, kMax}) {
    const mpz_class v = mpzFromInt64(n);
    EXPECT_EQ(v.get_str(), std::to_string(n));
    EXPECT_EQ(mpzToInt64(v), n) << n;
    mpz_class total(7);
    mpzAddInt64(total, n);
    EXPECT_EQ(total, v + 7) << n;
    mpzAddInt64(total, n, true);
    EXPECT_EQ(total, 7) << n;
    EXPECT_EQ(PgNum::fromInt(n).toString(), QString::number(n));
    EXPECT_EQ(PgNum::fromInt(n).toInt(), n);
  }
  EXPECT_FALSE(mpzToInt64(mpz_class("9223372036854775808")));
  EXPECT_FALSE(mpzToInt64(mpz_class("-9223372036854775809")));
  EXPECT_FALSE(mpzToInt64(mpz_class("18446744073709551616")));
  EXPECT_EQ(mpzToInt64(mpz_class("-9223372036854775808")), kMin);
}

TEST(PgNumeric, InvariantsOfTheType) {
  EXPECT_THROW(PgNum(mpz_class(1), -1), std::invalid_argument);
  EXPECT_EQ(P("1.5").hashCode(), P("1.50").hashCode());
  EXPECT_EQ(P("-0").hashCode(), P("0.000").hashCode());
  const PgNum::BaseWeight a = P("123456789").baseWeight(), b = P("0.001").baseWeight();
  EXPECT_EQ(std::make_pair(a.weight, a.firstDigit), std::make_pair(2, 1));
  EXPECT_EQ(std::make_pair(b.weight, b.firstDigit), std::make_pair(-1, 10));
  // A refused parse keeps its sentence as the worker's last refusal.
  PgSemantics::clearLastRefusal();
  EXPECT_THROW(P("x1"), PgSemanticsRefused);
  EXPECT_EQ(PgSemantics::lastRefusal(), badSyntax("x1"));
}

}  // namespace pg_numeric_test
