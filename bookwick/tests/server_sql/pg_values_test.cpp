// Dates, timestamps and text forms against PostgreSQL.
#include "services/server_sql/pg_values.h"
#include "tests/server_sql/pg_oracle.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>

namespace pg_values_test {

// One refusal text serves impossible days (30 February), month 13, year 0 and the minute 60. It
// also covers answers PostgreSQL does have but the device refuses: the day after 9999-12-31, the
// day before 0001-01-01 and the time 24:00:00.
const QString kRange = QStringLiteral("date/time field value out of range");

// The parentheses make the cast apply to the whole expression. Without them '2024-01-31'::date + 1
// would cast only the 1 to text. An empty refusal marks a row that expects an answer.
CallCase text(const QString& pgExpr, std::function<QString()> f, const QString& refusal = {}) {
  return {QStringLiteral("SELECT (%1)::text").arg(pgExpr), std::move(f), refusal};
}

// The same input string goes into the SQL literal and into the parser, so one argument describes
// both sides. The lambda copies it because callers pass temporaries that are gone by the time the
// case runs.
CallCase ts(const QString& input, const QString& refusal = {}) {
  return text(
      QStringLiteral("'%1'::timestamp").arg(input), [input] { return PgTimestamp::parse(input).toPgText(); }, refusal);
}

// Seventeen significant digits are enough for a double to survive the trip through text, so
// PostgreSQL gets exactly the value the device function gets. Negative zero is spelled out because
// it compares equal to zero and its sign must not be lost.
QString repr(double x) { return x == 0 && std::signbit(x) ? QStringLiteral("-0") : QString::number(x, 'g', 17); }

// The leap-year rows cover the century rule: 2000 has a 29 February, 1900 does not. Year 33 needs
// zero padding, giving 0033-07-05. The differences cross leap days in both directions: 2024-02-01
// to 2024-03-01 is 29 days, and 1900-03-01 minus 2000-03-01 is -36525.
TEST(PgValues, Dates) {
  // The device functions differ in strictness. dateIn takes spaces around the date and one-digit
  // months, while dateAddDays refuses 2024-3-1, which PostgreSQL would accept.
  expectCallCases({
      text("make_date(2024, 2, 29)", [] { return pgDate(2024, 2, 29); }),
      text("make_date(2000, 2, 29)", [] { return pgDate(2000, 2, 29); }),
      text("make_date(33, 7, 5)", [] { return pgDate(33, 7, 5); }),
      text(
          "make_date(2023, 2, 29)", [] { return pgDate(2023, 2, 29); }, kRange),
      text(
          "make_date(1900, 2, 29)", [] { return pgDate(1900, 2, 29); }, kRange),
      text(
          "make_date(2024, 13, 1)", [] { return pgDate(2024, 13, 1); }, kRange),
      text(
          "make_date(2024, 4, 31)", [] { return pgDate(2024, 4, 31); }, kRange),
      text(
          "make_date(0, 1, 1)", [] { return pgDate(0, 1, 1); }, kRange),
      text("' 2024-4-1 '::date", [] { return dateIn(" 2024-4-1 "); }),
      text("'20240401'::date", [] { return dateIn("20240401"); }),
      text(
          "'2024-02-30'::date", [] { return dateIn("2024-02-30"); }, kRange),
      text(
          "'2024/04/01'::date", [] { return dateIn("2024/04/01"); },
          QStringLiteral("a date in a form the device does not read")),
      text("to_date('20240305', 'YYYYMMDD')", [] { return toDate("20240305", "YYYYMMDD"); }),
      text(
          "to_date('20240230', 'YYYYMMDD')", [] { return toDate("20240230", "YYYYMMDD"); }, kRange),
      text(
          "to_date('2024-03-05', 'YYYY-MM-DD')", [] { return toDate("2024-03-05", "YYYY-MM-DD"); },
          QStringLiteral("to_date format YYYY-MM-DD")),
      text(
          "to_date('2024035', 'YYYYMMDD')", [] { return toDate("2024035", "YYYYMMDD"); },
          QStringLiteral("to_date of \"2024035\"")),
      text("'2024-03-01'::date - '2024-02-01'::date",
           [] { return QString::number(dateDiff("2024-03-01", "2024-02-01")); }),
      text("'1900-03-01'::date - '2000-03-01'::date",
           [] { return QString::number(dateDiff("1900-03-01", "2000-03-01")); }),
      text("'0001-01-01'::date - '1970-01-01'::date",
           [] { return QString::number(dateDiff("0001-01-01", "1970-01-01")); }),
      // Not a calendar date: PostgreSQL errors, so the device refuses rather than count it as 1 March.
      text(
          "'2023-02-29'::date - '2023-02-01'::date",
          [] { return QString::number(dateDiff("2023-02-29", "2023-02-01")); }, kRange),
      text("'2024-01-31'::date + 1", [] { return dateAddDays("2024-01-31", 1); }),
      text("'1970-01-01'::date - 1", [] { return dateAddDays("1970-01-01", -1); }),
      text("'2024-03-01'::date + 36500", [] { return dateAddDays("2024-03-01", 36500); }),
      text(
          "'9999-12-31'::date + 1", [] { return dateAddDays("9999-12-31", 1); }, kRange),
      text(
          "'0001-01-01'::date - 1", [] { return dateAddDays("0001-01-01", -1); }, kRange),
      text(
          "'2024-3-1'::date + 1", [] { return dateAddDays("2024-3-1", 1); },
          QStringLiteral("a date in an unknown form")),
  });
}

TEST(PgValues, Timestamps) {
  // A seventh fraction digit is accepted in .1234564, which PostgreSQL rounds to .123456, but
  // .1234565 lies halfway between two microseconds and is refused. A trailing Z is read, though an
  // offset such as +05:30 is refused even though PostgreSQL ignores it for this type.
  expectCallCases({
      ts("2024-03-31 10:05:00.5"),
      ts("2024-03-31 10:05:00.1234564"),
      ts("2024-03-31T10:05:00"),
      ts("2024-03-31"),
      ts("2024-03-31Z"),
      ts(" 2024-03-31 23:59:59.000001 "),
      ts("2024-02-29 00:00:00.000000000"),
      ts("2024-03-31 10:05:00.1234565", QStringLiteral("a timestamp finer than a microsecond")),
      ts("2024-03-31T24:00:00", kRange),
      ts("2024-03-31 10:60:00", kRange),
      ts("2023-02-29", kRange),
      ts("0000-01-01", kRange),
      ts("2024-03-31 10:05", QStringLiteral("a timestamp in an unknown form")),
      ts("2024-03-31 10:05:00+05:30", QStringLiteral("a timestamp in an unknown form")),
      {"SELECT to_json('2024-03-31 10:05:00.5'::timestamp)::text",
       [] { return u'"' + PgTimestamp::parse("2024-03-31 10:05:00.5").toJsonText() + u'"'; }},
  });
  // The sort key orders a date before a later timestamp of the same day, and by microseconds.
  EXPECT_LT(PgTimestamp::parse("2024-01-02").sortKey(), PgTimestamp::parse("2024-01-02 00:00:01").sortKey());
  // Catches a fraction read as a bare number, where 9 would sort after 1. By place value .09 is
  // 090000 microseconds and .1 is 100000.
  EXPECT_LT(PgTimestamp::parse("2024-01-02 00:00:01.09").sortKey(),
            PgTimestamp::parse("2024-01-02 00:00:01.1").sortKey());
  // The key is text compared character by character, so the fraction is padded to six digits.
  EXPECT_EQ(PgTimestamp::parse("2024-03-31 10:05:00.5").sortKey(), QStringLiteral("2024-03-31 10:05:00.500000"));
}

TEST(PgValues, ToChar) {
  std::vector<CallCase> cases;
  // Eight patterns by two values give sixteen cases. The day 05 separates FMDD, which writes 5,
  // from DD, which writes 05. The year 0099 checks that YYYY keeps its leading zeros.
  for (const char* pattern :
       {"YYYYMMDD", "YYYY-MM-DD", "FMDD Mon YYYY", "DD Mon YYYY", "DD-Mon-YYYY", "Mon YYYY", "YYYY-MM", "YYYYMM"}) {
    for (const char* value : {"2024-03-05 23:59:59", "0099-12-25"}) {
      // Both placeholders are filled in one arg call. The lambda copies only the pointers, which
      // stay valid after the loop because they point to string literals.
      cases.push_back({QStringLiteral("SELECT to_char('%1'::timestamp, '%2')").arg(value, pattern),
                       [=] { return toChar(value, pattern); }});
    }
  }
  // PostgreSQL would format this as 05/03/2024, but the device refuses a pattern it does not
  // support and names it in the refusal.
  cases.push_back({"SELECT to_char('2024-03-05'::timestamp, 'DD/MM/YYYY')",
                   [] { return toChar("2024-03-05", "DD/MM/YYYY"); }, QStringLiteral("to_char format DD/MM/YYYY")});
  expectCallCases(cases);
}

TEST(PgValues, DoubleTextForms) {
  // The list sits on the edges of the text form: 1e14 is written in full and 1e15 with an
  // exponent, likewise 0.0001 and 0.00001. It also holds the smallest and largest positive doubles
  // and negative zero.
  std::vector<double> values = {0.1 + 0.2, 1e15,    1e14,     123456789012345.6,
                                0.0001,    0.00001, 5e-324,   1.7976931348623157e308,
                                -0.0,      100.0,   123000.0, 1.5e-7,
                                123.456,   -2.5,    1e20,     2.675,
                                0.1,       1e21,    -1e-5,    4.35,
                                1.0 / 3};
  // Doubles of every size and shape, reproducibly.
  std::mt19937_64 rng(20240305);
  // The fixed seed gives the same doubles on each run. Random bit patterns reach very large and
  // very small exponents, and those that are NaN or infinite are dropped because float8Text
  // refuses them.
  for (int i = 0; i < 200; ++i) {
    double d = std::bit_cast<double>(rng());
    if (std::isfinite(d)) values.push_back(d);
    // Adds amounts with two decimals, from 0 to 999999.99, which raw bit patterns would hardly
    // ever produce.
    values.push_back(double(rng() % 100000000) / 100.0);
  }
  std::vector<CallCase> cases;
  for (double x : values) {
    const QString r = repr(x);
    cases.push_back({QStringLiteral("SELECT '%1'::float8::text").arg(r), [x] { return float8Text(x); }});
    // The cast to numeric keeps 15 significant digits, so 0.1 + 0.2 becomes 0.3 here while the
    // float8 text is 0.30000000000000004.
    cases.push_back(
        {QStringLiteral("SELECT '%1'::float8::numeric::text").arg(r), [x] { return float8ToNumeric(x).toString(); }});
    // Unlike the numeric cast, to_jsonb keeps the shortest exact digits, so 0.1 + 0.2 stays
    // 0.30000000000000004. The next case puts the direct text function to the same query.
    cases.push_back(
        {QStringLiteral("SELECT to_jsonb('%1'::float8)::text").arg(r), [x] { return float8Exact(x).toString(); }});
    cases.push_back(
        {QStringLiteral("SELECT to_jsonb('%1'::float8)::text").arg(r), [x] { return float8ExactText(x); }});
  }
  // The short way to the same text, over many more doubles than PostgreSQL is asked about.
  for (int i = 0; i < 200000; ++i) {
    // Odd rounds take raw bits. Even rounds divide a whole number between minus and plus one
    // billion by a power of two up to 2^39, giving exact binary fractions of ordinary size. The
    // cast to a signed type comes before the subtraction so that the result can be negative.
    const double d = i % 2 ? std::bit_cast<double>(rng()) : double(std::int64_t(rng() % 2000000001) - 1000000000) /
                                                                   double(std::int64_t(1) << (rng() % 40));
    if (!std::isfinite(d)) continue;
    // Stops at the first mismatch instead of reporting thousands, and prints the digits needed to
    // reproduce the double.
    ASSERT_EQ(float8ExactText(d), float8Exact(d).toString()) << repr(d).toStdString();
  }
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4. Adding 0.5 and rounding down would
  // fail on 0.49999999999999994, where the sum is already 1, and on 4503599627370497, which must
  // stay unchanged. -0.4 must keep its sign as -0.
  for (double x : {2.5, 3.5, -2.5, -0.4, 0.49999999999999994, 4503599627370497.0, -7.5e300}) {
    cases.push_back(
        {QStringLiteral("SELECT round('%1'::float8)::text").arg(repr(x)), [x] { return float8Text(float8Rint(x)); }});
  }
  cases.push_back({"SELECT 'Infinity'::float8::text", [] { return float8Text(HUGE_VAL); },
                   QStringLiteral("a non-finite double precision")});
  expectCallCases(cases);
}

TEST(PgValues, TextHelpers) {
  // Positions count characters, not storage units: the l in héllo is at 3, though its UTF-8 byte
  // is the fourth, and the x after the emoji is at 2, though the emoji takes two QChars. In
  // split_part a negative field counts from the end, so -1 gives c, and a field past either end
  // gives an empty string. An empty delimiter leaves the whole text as the single field.
  expectCallCases({
      text("ARRAY['a', NULL, 'b c', '', 'null']::text[]",
           [] {
             // A missing element is written as a bare NULL, so the text null has to be quoted, as
             // do the empty string and the element with a space.
             return textArrayText({QString("a"), std::nullopt, QString("b c"), QString(""), QString("null")});
           }),
      text(R"(ARRAY['a"b', 'a\b', '{x}', 'a,b', E'\t', 'NULLS', 'é']::text[])",
           [] {
             // Quotes, backslashes, braces, commas and the tab force quoting. NULLS and é do not,
             // so quoting too eagerly fails as well.
             return textArrayText({QString(R"(a"b)"), QString(R"(a\b)"), QString("{x}"), QString("a,b"), QString("\t"),
                                   QString("NULLS"), QString::fromUtf8("é")});
           }),
      text("ARRAY[]::text[]", [] { return textArrayText({}); }),
      text("md5('h\u00e9llo')", [] { return md5Hex(QString::fromUtf8("h\u00e9llo")); }),
      text("md5('')", [] { return md5Hex(QString()); }),
      text("strpos('h\u00e9llo', 'l')", [] { return QString::number(strpos(QString::fromUtf8("h\u00e9llo"), "l")); }),
      text("strpos('\U0001F600x', 'x')", [] { return QString::number(strpos(QString::fromUtf8("\U0001F600x"), "x")); }),
      text("strpos('abc', '')", [] { return QString::number(strpos("abc", "")); }),
      text("strpos('abc', 'z')", [] { return QString::number(strpos("abc", "z")); }),
      text("split_part('a,b,c', ',', -1)", [] { return splitPart("a,b,c", ",", -1); }),
      text("split_part('a,b,c', ',', 2)", [] { return splitPart("a,b,c", ",", 2); }),
      text("split_part('a,b,c', ',', 4)", [] { return splitPart("a,b,c", ",", 4); }),
      text("split_part('a,b,c', ',', -4)", [] { return splitPart("a,b,c", ",", -4); }),
      text("split_part('a::b', '::', 2)", [] { return splitPart("a::b", "::", 2); }),
      text("split_part('', ',', 1)", [] { return splitPart("", ",", 1); }),
      text("split_part('abc', '', 1)", [] { return splitPart("abc", "", 1); }),
      text("split_part('abc', '', -1)", [] { return splitPart("abc", "", -1); }),
      text("split_part('abc', '', 2)", [] { return splitPart("abc", "", 2); }),
      text(
          "split_part('a,b', ',', 0)", [] { return splitPart("a,b", ",", 0); },
          QStringLiteral("field position must not be zero")),
  });
}

}  // namespace pg_values_test
