// The replacements installed on SQLite, statement by statement against PostgreSQL 15.
#include "tests/server_sql/pg_oracle.h"

#include "services/server_sql/pg_regex.h"
#include "standins/pg/pg_cluster.h"

#include <gtest/gtest.h>

#include <random>

namespace pg_sql_cases_test {

const QString kExtent = QStringLiteral("a regular expression whose match could differ from PostgreSQL's");
const QString kConstruct = QStringLiteral("a regex construct the device does not read");

SqlCase same(const QString& sql, const QString& refusal = {}) { return {sql, {}, refusal}; }
SqlCase pair(const QString& pg, const QString& device, const QString& refusal = {}) { return {pg, device, refusal}; }

// The device's ordering of `values` under PG_EN against PostgreSQL's ORDER BY in en_US.UTF-8.
SqlCase order(const QStringList& values, const QString& refusal = {}) {
  QStringList rows;
  for (const QString& v : values) rows << QStringLiteral("('%1')").arg(v);
  const QString list = rows.join(u',');
  return {QStringLiteral("SELECT string_agg(v, ' < ' ORDER BY v) FROM (VALUES %1) AS t(v)").arg(list),
          QStringLiteral("SELECT group_concat(v, ' < ') FROM (SELECT column1 AS v FROM (VALUES %1) "
                         "ORDER BY v COLLATE PG_EN)")
              .arg(list),
          refusal};
}

// A boolean test: PostgreSQL's form cast to an integer, the device's as SQLite writes the operator.
SqlCase test(const QString& pgExpr, const QString& deviceExpr, const QString& refusal = {}) {
  return {QStringLiteral("SELECT (%1)::int").arg(pgExpr), QStringLiteral("SELECT %1").arg(deviceExpr), refusal};
}

TEST(PgSqlCases, TextOrderMatchesPostgresOrRefuses) {
  expectSqlCases({
      order({"kiwis", "Kiwi", "kiwi", "L"}),
      order({"10", "1", "2", "a1", "a 2", "b"}),
      order({"ab", "aB", "Ab", "AB", "a", "b"}),
      order({"x_1", "x2", "_z", "Y", "y9", "!a"}),
      order({"\u00e9", "\u00e9"}),  // equal non-ASCII texts compare equal without a note
      order({"a-b", "ab", "a b", "a_b", "$b", "a$b"}),
      // A digit followed by punctuation, with a difference in case.
      order({"Flat 3b", "Flat 3-B", "a1B", "A1 b", "0a", "0-A", "1-2-A", "12a"}),
      order({"a\tb", "a\nb", "a\u007fb", "ab"}),
      order({"\u00e9clair", "eclair"}, "non-ASCII text in an ORDER BY"),
      // PostgreSQL gives U+FFFD a weight after the letters; the device does not guess.
      order({"a\ufffda", "ab"}, "non-ASCII text in an ORDER BY"),
  });
}

TEST(PgSqlCases, TextLengthSubstringAndCase) {
  expectSqlCases({
      same("SELECT length('h\u00e9llo')"),
      same("SELECT length('\U0001F600a')"),
      same("SELECT length(NULL)"),
      pair("SELECT length(5)", "SELECT length(5)", "LENGTH of a number"),
      same("SELECT substr('hello', 0, 3)"),
      same("SELECT substr('hello', -1)"),
      same("SELECT substr('hello', 2)"),
      same("SELECT substr('hello', 10)"),
      same("SELECT substr('hello', -5, 7)"),
      same("SELECT substr('h\U0001F600llo', 2, 2)"),
      same("SELECT substr('hello', 2, NULL)"),
      // Positions at the ends of PostgreSQL's 32-bit range, and beyond it (PostgreSQL has no such SUBSTRING).
      same("SELECT substr('hello', 2147483647, 2147483647)"),
      same("SELECT substr('hello', -2147483648, 2147483647)"),
      same("SELECT substr('hello', -2147483647, 2147483647)"),
      same("SELECT substr('hello', 3, 2147483647)"),
      same("SELECT substr('hello', 9223372036854775807, 9223372036854775807)", "a SUBSTRING position out of range"),
      same("SELECT substr('hello', -9223372036854775808, 9223372036854775807)", "a SUBSTRING position out of range"),
      same("SELECT substr('hello', 2, 9223372036854775807)", "a SUBSTRING position out of range"),
      pair("SELECT substr('hello', 2)", "SELECT substr('hello', 4.6116860184273879e18)", "a SUBSTRING position out of range"),
      pair("SELECT substr('hello', 2, 2)", "SELECT substr('hello', 2.0, 2)"),
      same("SELECT substr('hello', 2, -1)", "negative SUBSTRING length"),
      pair("SELECT substr('12345', 2)", "SELECT substr(12345, 2)", "SUBSTRING of a number"),
      pair("SELECT substr('hello', 1)", "SELECT substr('hello', 1.5)", "a fractional position"),
      same("SELECT upper('abc-Z9'), lower('ABC-z9')"),
      pair("SELECT upper('\u00e9')", "SELECT upper('\u00e9')", "UPPER/LOWER of non-ASCII text"),
      pair("SELECT lower(5::text)", "SELECT lower(5)", "UPPER/LOWER of a number"),
      pair("SELECT 'abc'::text", "SELECT pg_text('abc')"),
      pair("SELECT NULL::text", "SELECT pg_text(NULL)"),
      pair("SELECT 5::text", "SELECT pg_text(5)", "::text of a number"),
  });
}

TEST(PgSqlCases, RoundIntAndFloatCasts) {
  expectSqlCases({
      pair("SELECT round(3.7::float8)", "SELECT round(3.7)"),
      pair("SELECT round(-2.4::float8)", "SELECT round(-2.4)"),
      pair("SELECT round(-0.4::numeric)::float8", "SELECT round(-0.4)"),
      pair("SELECT round(7)", "SELECT round(7)"),
      pair("SELECT round(2.5::numeric)", "SELECT round(2.5)", "ROUND of an exact half"),
      pair("SELECT round(-3.5::float8)", "SELECT round(-3.5)", "ROUND of an exact half"),
      pair("SELECT round('abc')", "SELECT round('abc')", "ROUND of abc"),
      pair("SELECT round(2.675::numeric, 2)::float8", "SELECT round(2.675, 2)"),
      pair("SELECT round(-2.5::numeric, 0)::float8", "SELECT round(-2.5, 0)"),
      pair("SELECT round(0.125::numeric, 2)::float8", "SELECT round(0.125, 2)"),
      pair("SELECT round(1234.5::numeric, -2)::float8", "SELECT round(1234.5, -2)"),
      pair("SELECT round(0.30000000000000004::numeric, 16)::float8", "SELECT round(0.30000000000000004, 16)"),
      pair("SELECT round(1e300::numeric, -400)::float8", "SELECT round(1e300, -400)"),
      same("SELECT round(1250, -2)"),
      same("SELECT round(9007199254740993, -1)"),
      same("SELECT round(-4294967297, -1)"),
      same("SELECT round(-9223372036854775807, -2)"),
      pair("SELECT round(5, 2)::float8", "SELECT round(5, 2)"),
      pair("SELECT round(9223372036854775807, -1)", "SELECT round(9223372036854775807, -1)", "integer out of range"),
      pair("SELECT round(2.5, 1)", "SELECT round(2.5, 0.5)", "a fractional position"),
      pair("SELECT round(NULL::numeric, 2)", "SELECT round(NULL, 2)"),
      pair("SELECT 2.6::float8::bigint", "SELECT pg_int(2.6)"),
      pair("SELECT (-2.6)::float8::bigint", "SELECT pg_int(-2.6)"),
      pair("SELECT 2.5::float8::bigint", "SELECT pg_int(2.5)", "::int of an exact half"),
      pair("SELECT (-3.5)::float8::bigint", "SELECT pg_int(-3.5)", "::int of an exact half"),
      pair("SELECT ' 42 '::bigint", "SELECT pg_int(' 42 ')"),
      pair("SELECT '+7'::bigint", "SELECT pg_int('+7')"),
      pair("SELECT '-9223372036854775808'::bigint", "SELECT pg_int('-9223372036854775808')"),
      pair("SELECT '9223372036854775808'::bigint", "SELECT pg_int('9223372036854775808')",
           "::int of 9223372036854775808"),
      pair("SELECT '4.2'::bigint", "SELECT pg_int('4.2')", "::int of 4.2"),
      pair("SELECT 1e19::float8::bigint", "SELECT pg_int(1e19)", "::int out of range"),
      pair("SELECT ''::bigint", "SELECT pg_int('')", "::int of "),
      pair("SELECT ' 1.5e3 '::float8", "SELECT pg_float8(' 1.5e3 ')"),
      pair("SELECT '.5'::float8, '5.'::float8, '-0.1'::float8",
           "SELECT pg_float8('.5'), pg_float8('5.'), pg_float8('-0.1')"),
      pair("SELECT 5::float8", "SELECT pg_float8(5)"),
      pair("SELECT 'abc'::float8", "SELECT pg_float8('abc')", "::double precision of abc"),
      pair("SELECT '1e400'::float8", "SELECT pg_float8('1e400')", "::double precision of 1e400"),
      pair("SELECT 'Infinity'::float8", "SELECT pg_float8('Infinity')", "::double precision of Infinity"),
      pair("SELECT '0x10'::float8", "SELECT pg_float8('0x10')", "::double precision of 0x10"),
  });
}

TEST(PgSqlCases, RoundPlacesAndSubstringPositionsPastTheIntegerRange) {
  // ROUND's places are PostgreSQL's 32-bit integer (it clamps those to what a numeric holds); it has no
  // ROUND or SUBSTRING for wider ones, even when another argument is NULL.
  const QString out = QStringLiteral("integer out of range");
  expectSqlCases({
      pair("SELECT round(1234.5678, 2147483648)::float8", "SELECT round(1234.5678, 2147483648)", out),
      pair("SELECT round(1234.5678, -2147483649)::float8", "SELECT round(1234.5678, -2147483649)", out),
      pair("SELECT round(1234.5678, 4294967298)::float8", "SELECT round(1234.5678, 4294967298)", out),
      pair("SELECT round(1234.5678, 2147483648.0)::float8", "SELECT round(1234.5678, 2147483648.0)", out),
      pair("SELECT round(1250, 2147483648)::float8", "SELECT round(1250, 2147483648)", out),
      pair("SELECT round(1250, -4294967296)::float8", "SELECT round(1250, -4294967296)", out),
      pair("SELECT round(1250, -9223372036854775808)::float8", "SELECT round(1250, -9223372036854775808)", out),
      pair("SELECT round(NULL, 2147483648)", "SELECT round(NULL, 2147483648)", out),
      pair("SELECT round(1234.5678, 2147483647)::float8", "SELECT round(1234.5678, 2147483647)"),
      pair("SELECT round(1234.5678, -2147483648)::float8", "SELECT round(1234.5678, -2147483648)"),
      pair("SELECT round(1250, 2147483647)::float8", "SELECT round(1250, 2147483647)"),
      pair("SELECT round(-1250, -2147483648)::float8", "SELECT round(-1250, -2147483648)"),
      pair("SELECT round(1250, NULL)", "SELECT round(1250, NULL)"),
      same("SELECT substr(NULL, 2147483648)", "a SUBSTRING position out of range"),
      same("SELECT substr('hello', NULL, -2147483649)", "a SUBSTRING position out of range"),
      same("SELECT substr(NULL, 1, 2147483647)"),
  });
}

TEST(PgSqlCases, GreatestLeastAndGuards) {
  expectSqlCases({
      pair("SELECT greatest(NULL::int, NULL::int)", "SELECT greatest(NULL, NULL)"),
      same("SELECT greatest(1, 2.5, 2)"),
      same("SELECT least(3, NULL, 1.5)"),
      same("SELECT greatest(4, 9223372036854775807, 2)"),
      same("SELECT greatest('10', '09'), least('10', '09')"),
      pair("SELECT greatest('10', '9')", "SELECT greatest('10', '9')", "GREATEST/LEAST over text"),
      pair("SELECT least('ab', 'b')", "SELECT least('ab', 'b')", "GREATEST/LEAST over text"),
      pair("SELECT greatest('1', 2)", "SELECT greatest('1', 2)", "GREATEST/LEAST over mixed types"),
      pair("SELECT 1", "SELECT pg_one(1)"),
      pair("SELECT 1", "SELECT pg_one(2)", "DISTINCT ON would choose between tied rows"),
  });
}

TEST(PgSqlCases, Aggregates) {
  expectSqlCases({
      pair("SELECT bool_or(v)::int FROM (VALUES (false), (true), (NULL)) AS t(v)",
           "SELECT bool_or(column1) FROM (VALUES (0), (1), (NULL))"),
      pair("SELECT bool_or(v)::int FROM (VALUES (false), (false)) AS t(v)",
           "SELECT bool_or(column1) FROM (VALUES (0), (0.0))"),
      pair("SELECT bool_or(v)::int FROM (VALUES (NULL::boolean)) AS t(v)",
           "SELECT bool_or(column1) FROM (VALUES (NULL))"),
      pair("SELECT bool_or(v::boolean)::int FROM (VALUES ('x')) AS t(v)", "SELECT bool_or(column1) FROM (VALUES ('x'))",
           "BOOL_OR of x"),
      pair("SELECT string_agg(DISTINCT v, ', ' ORDER BY v) FROM (VALUES ('b'), ('a'), ('b'), (NULL)) AS t(v)",
           "SELECT pg_string_agg_distinct(column1, ', ') FROM (VALUES ('b'), ('a'), ('b'), (NULL))"),
      pair("SELECT string_agg(DISTINCT v, '/' ORDER BY v) FROM (VALUES ('B'), ('b'), ('a 2'), ('a1')) AS t(v)",
           "SELECT pg_string_agg_distinct(column1, '/') FROM (VALUES ('B'), ('b'), ('a 2'), ('a1'))"),
      pair("SELECT string_agg(DISTINCT v, ',' ORDER BY v) FROM (VALUES (NULL::text)) AS t(v)",
           "SELECT pg_string_agg_distinct(column1, ',') FROM (VALUES (NULL))"),
      pair("SELECT 1", "SELECT pg_string_agg_distinct(column1, ',') FROM (VALUES (5))", "STRING_AGG of a number"),
      pair("SELECT 1", "SELECT pg_string_agg_distinct('a', NULL)", "STRING_AGG separator"),
      pair("SELECT 1", "SELECT pg_string_agg_distinct(column1, column2) FROM (VALUES ('a', ','), ('b', ';'))",
           "STRING_AGG with a changing separator"),
      // Exact sums of the amounts PostgreSQL holds as numeric; SQLite's own sum would give 0.6000000000000001.
      pair("SELECT sum(v)::float8 FROM (VALUES (0.1), (0.2), (0.3)) AS t(v)",
           "SELECT sum(column1) FROM (VALUES (0.1), (0.2), (0.3))"),
      pair("SELECT sum(v)::float8 FROM (VALUES (1234567.89), (0.01), (-0.3), (1e-7)) AS t(v)",
           "SELECT sum(column1) FROM (VALUES (1234567.89), (0.01), (-0.3), (1e-7))"),
      pair("SELECT sum(v) FROM (VALUES (1), (2), (3)) AS t(v)", "SELECT sum(column1) FROM (VALUES (1), (2), (3))"),
      // Integers past 2^32 and 2^53, and amounts past 2^31 paise (which a 32-bit `long` would wrap).
      pair("SELECT sum(v) FROM (VALUES (4294967296), (4294967297), (9007199254740993), (-9007199254740995)) AS t(v)",
           "SELECT sum(column1) FROM (VALUES (4294967296), (4294967297), (9007199254740993), (-9007199254740995))"),
      pair("SELECT sum(v) FROM (VALUES (-9223372036854775807), (-1)) AS t(v)",
           "SELECT sum(column1) FROM (VALUES (-9223372036854775807), (-1))"),
      pair("SELECT sum(v)::float8 FROM (VALUES (21474836.48), (0.01), (-90071992547.41), (42949672.96)) AS t(v)",
           "SELECT sum(column1) FROM (VALUES (21474836.48), (0.01), (-90071992547.41), (42949672.96))"),
      pair("SELECT sum(v)::float8 FROM (VALUES (4294967296.25), (1.5)) AS t(v)",
           "SELECT sum(column1) FROM (VALUES (4294967296.25), (1.5))"),
      pair("SELECT sum(v) FROM (VALUES (1)) AS t(v) WHERE false", "SELECT sum(column1) FROM (VALUES (1)) WHERE 0"),
      pair("SELECT sum(v) FROM (VALUES (9223372036854775807), (1)) AS t(v)",
           "SELECT sum(column1) FROM (VALUES (9223372036854775807), (1))", "an integer sum out of range"),
      pair("SELECT sum(v::numeric) FROM (VALUES ('a')) AS t(v)", "SELECT sum(column1) FROM (VALUES ('a'))",
           "SUM over text"),
      pair("SELECT string_agg(s::float8::text, ';' ORDER BY i) FROM (SELECT i, sum(v) OVER (ORDER BY i ROWS "
           "BETWEEN 1 PRECEDING AND CURRENT ROW) AS s FROM (VALUES (1, 0.1), (2, 0.2), (3, 0.3), (4, 0.45)) AS t(i, "
           "v)) q",
           "SELECT group_concat(s, ';') FROM (SELECT sum(column2) OVER (ORDER BY column1 ROWS BETWEEN 1 PRECEDING "
           "AND CURRENT ROW) AS s FROM (VALUES (1, 0.1), (2, 0.2), (3, 0.3), (4, 0.45)) ORDER BY column1)"),
  });
}

TEST(PgSqlCases, Like) {
  expectSqlCases({
      test(R"('a_c' LIKE 'a\_c')", R"('a_c' LIKE 'a\_c')"),
      test(R"('abc' LIKE 'a\_c')", R"('abc' LIKE 'a\_c')"),
      test(R"('abc' LIKE 'a%')", R"('abc' LIKE 'a%')"),
      test(R"('abc' LIKE '%b%c%')", R"('abc' LIKE '%b%c%')"),
      test(R"('abc' LIKE 'a%%d')", R"('abc' LIKE 'a%%d')"),
      test(R"('ABC' LIKE 'a%')", R"('ABC' LIKE 'a%')"),
      test(R"('' LIKE '%')", R"('' LIKE '%')"),
      test(R"('a%' LIKE 'a!%' ESCAPE '!')", R"('a%' LIKE 'a!%' ESCAPE '!')"),
      test(R"('a\b' LIKE 'a\b' ESCAPE '')", R"('a\b' LIKE 'a\b' ESCAPE '')"),
      test(R"('ab' LIKE 'a\')", R"('ab' LIKE 'a\')", "LIKE pattern ends with the escape"),
      test(R"('ab' LIKE 'ab' ESCAPE 'xy')", R"('ab' LIKE 'ab' ESCAPE 'xy')", "a multi-character ESCAPE"),
      test("'\u00e9t\u00e9' LIKE '_t_'", "'\u00e9t\u00e9' LIKE '_t_'"),
      test("'\U0001F600x' LIKE '%x'", "'\U0001F600x' LIKE '%x'"),
      test("'\U0001F600x' LIKE '\U0001F600_'", "'\U0001F600x' LIKE '\U0001F600_'",
           "LIKE with _ on text outside the Basic Multilingual Plane"),
      test(R"(123::text LIKE '1%')", R"(123 LIKE '1%')"),
      pair("SELECT NULL::int", R"(SELECT NULL LIKE 'a')"),
      pair("SELECT NULL::int", R"(SELECT 'a' LIKE 'a' ESCAPE NULL)"),
      test(R"('ABC' ILIKE 'a_c')", R"('ABC' GLOB 'a_c')"),
      test(R"('abc' ILIKE 'A\%C')", R"('abc' GLOB 'A\%C')"),
      test("'\u00c9' ILIKE '\u00e9'", "'\u00c9' GLOB '\u00e9'", "ILIKE on non-ASCII text"),
  });
}

TEST(PgSqlCases, RegularExpressionMatch) {
  expectSqlCases({
      test(R"('abc' ~ 'b')", R"('abc' REGEXP 'b')"),
      test(R"('ABC' ~* 'b')", R"('ABC' MATCH 'b')"),
      test(R"('A' ~* '[a-c]')", R"('A' MATCH '[a-c]')"),
      test(R"('abc' ~ '')", R"('abc' REGEXP '')"),
      test(R"('cab' ~ 'c(?:ab)')", R"('cab' REGEXP 'c(?:ab)')"),
      test(R"('abc' ~ '(?:ab)c')", R"('abc' REGEXP '(?:ab)c')"),
      test(R"('abc' ~ '(?i)ABC')", R"('abc' REGEXP '(?i)ABC')", "a regex director or embedded option"),
      test(R"('abc' ~ '(?=a)abc')", R"('abc' REGEXP '(?=a)abc')"),
      test(R"('bar' ~ '(?<!x)bar')", R"('bar' REGEXP '(?<!x)bar')"),
      test(R"('abc' ~ '***:abc')", R"('abc' REGEXP '***:abc')", "a regex director or embedded option"),
      test(R"('abc' ~ 'a(?i)bc')", R"('abc' REGEXP 'a(?i)bc')", "a regex director or embedded option"),
      test(R"(']' ~ '[]a]')", R"(']' REGEXP '[]a]')"),
      test(R"('a' ~ '[]a]')", R"('a' REGEXP '[]a]')"),
      test(R"('b' ~ '^[^]a]$')", R"('b' REGEXP '^[^]a]$')"),
      test(R"(']' ~ '^[^]a]$')", R"(']' REGEXP '^[^]a]$')"),
      test(R"('x' ~ '^[[:digit:]x]$')", R"('x' REGEXP '^[[:digit:]x]$')"),
      test(R"('5' ~ '^[[:digit:]x]$')", R"('5' REGEXP '^[[:digit:]x]$')"),
      test(R"('y' ~ '^[[:digit:]x]$')", R"('y' REGEXP '^[[:digit:]x]$')"),
      test(R"('a.b,c' ~ '^[[:alpha:][:punct:]]+$')", R"('a.b,c' REGEXP '^[[:alpha:][:punct:]]+$')"),
      test(R"('Ab9 f' ~ '^[[:upper:]][[:lower:]][[:alnum:]][[:blank:]][[:xdigit:]]$')",
           R"('Ab9 f' REGEXP '^[[:upper:]][[:lower:]][[:alnum:]][[:blank:]][[:xdigit:]]$')"),
      test(R"(chr(11) ~ '^[[:space:]]$')", R"(char(11) REGEXP '^[[:space:]]$')"),
      test(R"('aa' ~ '(a)\1')", R"('aa' REGEXP '(a)\1')", "regex escape \\1"),
      test(R"('a' ~ '\1')", R"('a' REGEXP '\1')", "regex escape \\1"),
      test(R"('A' ~ '\x41')", R"('A' REGEXP '\x41')", "regex escape \\x"),
      test(R"('a' ~ '\Aa')", R"('a' REGEXP '\Aa')", "regex escape \\A"),
      test(R"('.' ~ '\.')", R"('.' REGEXP '\.')"),
      test(R"('a' ~ '\.')", R"('a' REGEXP '\.')"),
      test(R"('a+b' ~ '^a\+b$')", R"('a+b' REGEXP '^a\+b$')"),
      test(R"('\' ~ '^\B$')", R"('\' REGEXP '^\B$')"),
      test(R"(chr(8) ~ '^\b$')", R"(char(8) REGEXP '^\b$')"),
      test(R"(chr(7) || chr(12) || chr(9) || chr(10) || chr(13) ~ '^\a\f\t\n\r$')",
           R"(char(7, 12, 9, 10, 13) REGEXP '^\a\f\t\n\r$')"),
      test(R"(chr(11) ~ '\v')", R"(char(11) REGEXP '\v')"),
      test(R"(chr(10) ~ '\v')", R"(char(10) REGEXP '\v')"),
      test(R"('a1 _' ~ '^\w\d\s\w$')", R"('a1 _' REGEXP '^\w\d\s\w$')"),
      test(R"('a-' ~ '^\D\W$')", R"('a-' REGEXP '^\D\W$')"),
      test(R"('foo bar' ~ '\mbar')", R"('foo bar' REGEXP '\mbar')"),
      test(R"('foobar' ~ '\mbar')", R"('foobar' REGEXP '\mbar')"),
      test(R"('foo bar' ~ 'o\M')", R"('foo bar' REGEXP 'o\M')"),
      test(R"('a b' ~ 'a\y')", R"('a b' REGEXP 'a\y')"),
      test(R"('ab' ~ 'a\Yb')", R"('ab' REGEXP 'a\Yb')"),
      test(R"('ab' || chr(10) ~ 'b$')", R"('ab' || char(10) REGEXP 'b$')"),
      test(R"(chr(10) ~ '^.$')", R"(char(10) REGEXP '^.$')"),
      test(R"('foobar' ~ 'foo(?=bar)')", R"('foobar' REGEXP 'foo(?=bar)')"),
      test(R"('foobaz' ~ 'foo(?!bar)')", R"('foobaz' REGEXP 'foo(?!bar)')"),
      test(R"('xbar' ~ 'x(?<=x)bar')", R"('xbar' REGEXP 'x(?<=x)bar')"),
      test(R"('xbar' ~ '(?<=x)bar')", R"('xbar' REGEXP '(?<=x)bar')"),
      test(R"('ybar' ~ 'y(?<!x)bar')", R"('ybar' REGEXP 'y(?<!x)bar')"),
      test(R"('aaa' ~ '^a{2,3}$')", R"('aaa' REGEXP '^a{2,3}$')"),
      test(R"('aaaa' ~ '^a{2,3}$')", R"('aaaa' REGEXP '^a{2,3}$')"),
      test(R"('aa' ~ '^a{2}$')", R"('aa' REGEXP '^a{2}$')"),
      test(R"('aaa' ~ '^a{2,}$')", R"('aaa' REGEXP '^a{2,}$')"),
      test(R"('ab' ~ 'a|x')", R"('ab' REGEXP 'a|x')"),
      test(R"('a' ~ 'a{256}')", R"('a' REGEXP 'a{256}')", kConstruct),
      test(R"('a' ~ 'a{3,2}')", R"('a' REGEXP 'a{3,2}')", kConstruct),
      test(R"('aa' ~ 'a*+')", R"('aa' REGEXP 'a*+')", kConstruct),
      test(R"('aa' ~ 'a**')", R"('aa' REGEXP 'a**')", kConstruct),
      test(R"('a' ~ '*a')", R"('a' REGEXP '*a')", kConstruct),
      test(R"('a' ~ '^*a')", R"('a' REGEXP '^*a')", kConstruct),
      test(R"('a' ~ '(*)a')", R"('a' REGEXP '(*)a')", kConstruct),
      test(R"('ba' ~ 'b(?=a)*a')", R"('ba' REGEXP 'b(?=a)*a')", kConstruct),
      // Ranges: PostgreSQL's invalid ones (chained, reversed, with a class at an end) fail the pattern.
      test(R"('d' ~ '[a-c-e]')", R"('d' REGEXP '[a-c-e]')"),
      test(R"('d' ~ '[a-c-e-g]')", R"('d' REGEXP '[a-c-e-g]')"),
      test(R"('b' ~ '[c-a]')", R"('b' REGEXP '[c-a]')"),
      test(R"('b' ~ '[a--]')", R"('b' REGEXP '[a--]')"),
      test(R"('z' ~ '[z-[]')", R"('z' REGEXP '[z-[]')"),
      test(R"('a' ~ '[[:digit:]-z]')", R"('a' REGEXP '[[:digit:]-z]')"),
      test(R"('a' ~ '[a-[:digit:]]')", R"('a' REGEXP '[a-[:digit:]]')"),
      test(R"('a\' ~ 'a\')", R"('a\' REGEXP 'a\')", "a trailing backslash"),
      test(R"('a' ~ '[[:foo:]]')", R"('a' REGEXP '[[:foo:]]')", "class [:foo:]"),
      test(R"('a' ~ '[[:alpha')", R"('a' REGEXP '[[:alpha')", "an unclosed [: class"),
      test(R"('a' ~ '[[.a.]]')", R"('a' REGEXP '[[.a.]]')", "a collating element in brackets"),
      test(R"('a' ~ '[[=a=]]')", R"('a' REGEXP '[[=a=]]')", "a collating element in brackets"),
      test(R"('a' ~ '[a\]]')", R"('a' REGEXP '[a\]]')", "an escape inside brackets"),
      test(R"('a' ~ '[abc')", R"('a' REGEXP '[abc')", "an unclosed bracket"),
      test(R"('a' ~ '[z-a]')", R"('a' REGEXP '[z-a]')"),
      test(R"('a' ~ '(a')", R"('a' REGEXP '(a')"),
      test(R"(123::text ~ '2')", R"(123 REGEXP '2')"),
      pair("SELECT NULL::int", R"(SELECT NULL REGEXP 'a')"),
      test("'a\ufffd' ~ '[[:alpha:]]'", "'a\ufffd' REGEXP '[[:alpha:]]'"),
      test("'\ufffd' ~ '^.$'", "'\ufffd' REGEXP '^.$'"),
      test("'a\ufffd' ~ '[[:punct:]]'", "'a\ufffd' REGEXP '[[:punct:]]'", "a regular expression on non-ASCII text"),
      test("'\u00e9' ~ 'e'", "'\u00e9' REGEXP 'e'", "a regular expression on non-ASCII text"),
      test("'e' ~ '\u00e9'", "'e' REGEXP '\u00e9'", "a regular expression on non-ASCII text"),
  });
}

TEST(PgSqlCases, SubstringAndReplaceWithPatterns) {
  expectSqlCases({
      pair("SELECT substring('order 42' FROM '[0-9]+')", "SELECT pg_regex_substr('order 42', '[0-9]+')"),
      pair("SELECT substring('ab' FROM 'a(x)?b')", "SELECT pg_regex_substr('ab', 'a(x)?b')"),
      pair("SELECT substring('abc' FROM 'a(b)c')", "SELECT pg_regex_substr('abc', 'a(b)c')"),
      pair("SELECT substring('xaab' FROM 'a*b')", "SELECT pg_regex_substr('xaab', 'a*b')"),
      pair("SELECT substring('abc' FROM 'z')", "SELECT pg_regex_substr('abc', 'z')"),
      pair("SELECT substring('ab' FROM 'a|ab')", "SELECT pg_regex_substr('ab', 'a|ab')", kExtent),
      pair("SELECT substring('ab' FROM 'a?(ab)?')", "SELECT pg_regex_substr('ab', 'a?(ab)?')", kExtent),
      pair("SELECT substring('abcbd' FROM 'a.*?b')", "SELECT pg_regex_substr('abcbd', 'a.*?b')", kExtent),
      pair("SELECT substring('abc' FROM '(a|ab)c')", "SELECT pg_regex_substr('abc', '(a|ab)c')", kExtent),
      pair("SELECT substring('abab' FROM '(ab)*')", "SELECT pg_regex_substr('abab', '(ab)*')"),
      pair("SELECT substring('abcabc' FROM '([a-c])+')", "SELECT pg_regex_substr('abcabc', '([a-c])+')"),
      pair("SELECT substring('aaa' FROM '(a*)(a)')", "SELECT pg_regex_substr('aaa', '(a*)(a)')"),
      // PostgreSQL reports an empty last pass of a repeated group that can match nothing.
      pair("SELECT substring('aab' FROM '(a*)+b')", "SELECT pg_regex_substr('aab', '(a*)+b')", kExtent),
      pair("SELECT substring('\u00e9' FROM 'x')", "SELECT pg_regex_substr('\u00e9', 'x')",
           "SUBSTRING pattern on non-ASCII text"),
      pair("SELECT regexp_replace('aXbX', 'x', '-', 'gi')", "SELECT regexp_replace('aXbX', 'x', '-', 'gi')"),
      same(R"(SELECT regexp_replace('abc', '(b)', '[\1\&]'))"),
      same(R"(SELECT regexp_replace('aaa', 'a', 'b'))"),
      same(R"(SELECT regexp_replace('abc', 'x*', '-', 'g'))"),
      same(R"(SELECT regexp_replace('abc', 'b*', '-', 'g'))"),
      same(R"(SELECT regexp_replace('a.b', '\.', '\\'))"),
      same(R"(SELECT regexp_replace('abc', 'b', '\0\x\'))"),
      same(R"(SELECT regexp_replace('abcabc', '^a', 'X', 'g'))"),
      same(R"(SELECT regexp_replace('ab ab', '\mab', 'X', 'g'))"),
      same(R"(SELECT regexp_replace('2024-03-05', '(\d+)-(\d+)-(\d+)', '\3/\2/\1'))"),
      same(R"(SELECT regexp_replace('abcd', '[bc]+|d', '-', 'g'))"),
      same(R"(SELECT regexp_replace('ab', 'a|ab', 'X'))", kExtent),
      same(R"(SELECT regexp_replace('abab', '(a)(b)', '', 'g'))"),
      same(R"(SELECT regexp_replace('abc', 'b', 'x', NULL))"),
      same(R"(SELECT regexp_replace('abc', 'b', 'x', 'gx'))", "regexp_replace flags \"gx\""),
      same(R"(SELECT regexp_replace('abc', '(b)', '\2'))", "regexp_replace group \\2"),
      // Valid bracket ranges, '-' as a bound or a literal, over every ASCII punctuation mark.
      same(R"(SELECT regexp_replace('abcde-!"#$%&''()*+,-./z]^_`', '[a-c-]', 'X', 'g'))"),
      same(R"(SELECT regexp_replace('abcde-!"#$%&''()*+,-./z]^_`', '[-a-c]', 'X', 'g'))"),
      same(R"(SELECT regexp_replace('abcde-!"#$%&''()*+,-./z]^_`', '[--a]', 'X', 'g'))"),
      same(R"(SELECT regexp_replace('abcde-!"#$%&''()*+,-./z]^_`', '[!--]', 'X', 'g'))"),
      same(R"(SELECT regexp_replace('abcde-!"#$%&''()*+,-./z]^_`', '[]-a]', 'X', 'g'))"),
      same(R"(SELECT regexp_replace('abcde-!"#$%&''()*+,-./z]^_`', '[^-a]', 'X', 'g'))"),
      same(R"(SELECT regexp_replace('abcde-!"#$%&''()*+,-./z]^_`', '[---]', 'X', 'g'))"),
      same(R"(SELECT regexp_replace('abcde-!"#$%&''()*+,-./z]^_`', '[a-a[]', 'X', 'g'))"),
      same(R"(SELECT regexp_replace('abcde-!"#$%&''()*+,-./z]^_`', '[\^]', 'X', 'g'))", "an escape inside brackets"),
      // A capture group that repeats something, inside a repeated group at any depth.
      pair("SELECT substring('aab' FROM '^(?:(a+))+b')", "SELECT pg_regex_substr('aab', '^(?:(a+))+b')", kExtent),
      pair(R"(SELECT substring('x12y' FROM 'x(?:(\d+))+y'))", R"(SELECT pg_regex_substr('x12y', 'x(?:(\d+))+y'))", kExtent),
      pair("SELECT substring('aabaab' FROM '(?:x?(?:(a+)b))+')", "SELECT pg_regex_substr('aabaab', '(?:x?(?:(a+)b))+')",
           kExtent),
      pair("SELECT substring('abb' FROM '(?:(a)?b)+')", "SELECT pg_regex_substr('abb', '(?:(a)?b)+')", kExtent),
      same(R"(SELECT regexp_replace('x12y', 'x(?:(\d+))+y', '<\1>'))", kExtent),
      // Repeated groups whose captures do not vary stay exact.
      pair("SELECT substring('abab' FROM '(?:(ab))+')", "SELECT pg_regex_substr('abab', '(?:(ab))+')"),
      pair(R"(SELECT substring('x1a2y' FROM 'x(?:(\d)a?)+y'))", R"(SELECT pg_regex_substr('x1a2y', 'x(?:(\d)a?)+y'))"),
      same("SELECT regexp_replace('\u00e9', 'x', 'y')", "regexp_replace on non-ASCII text"),
      same("SELECT regexp_replace('abc', 'b', '\u00e9')", "regexp_replace on non-ASCII text"),
  });
}

// Random pairs over letters of both cases, digits, spaces and punctuation: the device's order of each
// pair must be PostgreSQL's (the order has no divergence note for ASCII, so it must be exact).
TEST(PgSqlCases, TextOrderOfRandomPairsMatchesPostgres) {
  const std::string alphabet = "aAbBzZ0129 -_.,/$'!~&(";
  std::mt19937_64 rng(20261217);
  constexpr int kPairs = 40000, kBatch = 8000;
  int compared = 0;
  for (int batch = 0; batch < kPairs / kBatch; ++batch) {
    std::vector<std::pair<QString, QString>> pairs;
    QStringList rows;
    for (int i = 0; i < kBatch; ++i) {
      std::string s[2];
      for (auto& x : s) {
        const int n = 1 + int(rng() % 8);
        for (int k = 0; k < n; ++k) x += alphabet[rng() % alphabet.size()];
      }
      // Many pairs share a prefix, so later levels of the order decide.
      if (rng() % 2) s[1] = s[0].substr(0, rng() % (s[0].size() + 1)) + s[1];
      if (rng() % 4 == 0) s[1] = s[0], s[1][rng() % s[1].size()] = alphabet[rng() % alphabet.size()];
      pairs.emplace_back(QString::fromStdString(s[0]), QString::fromStdString(s[1]));
      const auto quoted = [](QString v) { return QStringLiteral("'") + v.replace(u'\'', QStringLiteral("''")) + u'\''; };
      rows << QStringLiteral("(%1,%2,%3)").arg(i).arg(quoted(pairs.back().first), quoted(pairs.back().second));
    }
    const PgCluster::Result r = PgCluster::shared().query(
        QStringLiteral("SELECT string_agg(((a > b)::int - (a < b)::int)::text, '' ORDER BY i) "
                       "FROM (VALUES %1) AS t(i, a, b)")
            .arg(rows.join(u',')));
    ASSERT_FALSE(r.failed) << r.error.toStdString();
    const QString signs = r.rows.at(0).at(0).value_or(QString());
    ASSERT_EQ(signs.size(), kBatch + std::count(signs.begin(), signs.end(), u'-'));
    int at = 0;
    for (const auto& [a, b] : pairs) {
      const int pg = signs[at] == u'-' ? (++at, -1) : signs[at].digitValue();
      ++at;
      PgSemantics sem;
      const int mine = sem.compare(a, b);
      const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
      const int mineUtf8 = sem.compareUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
      ASSERT_EQ((mine > 0) - (mine < 0), pg) << "'" << a.toStdString() << "' vs '" << b.toStdString() << "'";
      ASSERT_EQ((mineUtf8 > 0) - (mineUtf8 < 0), pg) << "'" << a.toStdString() << "' vs '" << b.toStdString() << "'";
      ASSERT_FALSE(sem.divergenceNote) << a.toStdString() << " / " << b.toStdString();
      ++compared;
    }
  }
  EXPECT_EQ(compared, kPairs);
}

// LIKE over random patterns and subjects, PostgreSQL deciding each: literals that repeat (so a run's first
// place is not its only one), both wildcards, the escape, and a non-ASCII letter in some subjects and patterns.
TEST(PgSqlCases, LikeOfRandomPatternsMatchesPostgres) {
  const std::vector<QString> letters = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"),
                                        QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("\\"),
                                        QString(QChar(0xE9))};
  std::mt19937_64 rng(20270103);
  constexpr int kCases = 6000;
  std::vector<std::pair<QString, QString>> cases;
  QStringList rows;
  while (int(cases.size()) < kCases) {
    QString pattern, subject;
    for (int k = 0, n = int(rng() % 7); k < n; ++k) pattern += letters[rng() % letters.size()];
    for (int k = 0, n = int(rng() % 9); k < n; ++k) subject += letters[rng() % 3];
    if (rng() % 8 == 0) subject += QChar(0xE9);
    // A pattern that ends with its escape is refused on both sides: asked for elsewhere.
    qsizetype tail = 0;
    while (tail < pattern.size() && pattern[pattern.size() - 1 - tail] == u'\\') ++tail;
    if (tail % 2 == 1) continue;
    cases.emplace_back(pattern, subject);
    const auto quoted = [](QString v) { return QStringLiteral("'") + v.replace(u'\'', QStringLiteral("''")) + u'\''; };
    rows << QStringLiteral("(%1,%2,%3)").arg(rows.size()).arg(quoted(subject), quoted(pattern));
  }
  const PgCluster::Result r = PgCluster::shared().query(
      QStringLiteral("SELECT string_agg((s LIKE p)::int::text, '' ORDER BY i) FROM (VALUES %1) AS t(i, s, p)")
          .arg(rows.join(u',')));
  ASSERT_FALSE(r.failed) << r.error.toStdString();
  const QString answers = r.rows.at(0).at(0).value_or(QString());
  ASSERT_EQ(answers.size(), kCases);
  int matched = 0;
  for (int i = 0; i < kCases; ++i) {
    const auto& [pattern, subject] = cases[std::size_t(i)];
    const bool pg = answers[i] == u'1';
    matched += pg;
    const PgPreparedLike like(pattern, QStringLiteral("\\"), false);
    const QByteArray bytes = subject.toUtf8();
    ASSERT_EQ(like.matchUtf8(bytes.constData(), int(bytes.size())), pg)
        << "'" << subject.toStdString() << "' LIKE '" << pattern.toStdString() << "'";
    ASSERT_EQ(like.match(subject), pg) << "'" << subject.toStdString() << "' LIKE '" << pattern.toStdString() << "'";
  }
  // Both answers are common, so neither side can pass by always saying one.
  EXPECT_GT(matched, kCases / 20);
  EXPECT_LT(matched, kCases - kCases / 20);
}

}  // namespace pg_sql_cases_test
