// The pg_ family, jsonb and the aggregates, statement by statement against PostgreSQL 15.
#include "services/server_sql/pg_functions.h"
#include "standins/pg/pg_cluster.h"
#include "tests/server_sql/pg_oracle.h"

#include <gtest/gtest.h>

#include <random>

namespace pg_functions_test {

// The PostgreSQL statement comes first and the device's second; both are QString, so a swapped
// pair still compiles. An empty refusal, the default, marks a case where no refusal text is named.
// Where the device turns down something that has no PostgreSQL counterpart, the tables put a plain
// SELECT 1 on the first side.
SqlCase pair(const QString& pg, const QString& device, const QString& refusal = {}) { return {pg, device, refusal}; }

// The device's failing-function note after one statement.
QString failingNote(const QString& sql) {
  // A new device for each call, so a note left by an earlier statement cannot be taken for this
  // one's.
  DeviceDb device;
  // The statement has to run before semantics() is read below, since the note is a result of the
  // run.
  const DeviceOutcome out = device.run(sql);
  // EXPECT rather than ASSERT: gtest's fatal checks return without a value, which a function
  // returning QString does not allow.
  EXPECT_TRUE(out.failed) << sql.toStdString();
  // A missing note becomes an empty text, so the caller's comparison fails with a readable
  // difference instead of reading an empty optional.
  return device.semantics().failingFunctionNote.value_or(QString());
}

// Decimal numbers go to the device as quoted texts, because an unquoted 1.10 would be a double in
// SQLite and lose its written zeros and exact digits. Whole numbers may also go unquoted. The
// PostgreSQL side casts results to text where the number of places printed matters.
TEST(PgFunctions, NumericDoubleAndIntegerCaseTable) {
  // Halves show the two rounding rules: as numeric, 2.5 becomes 3 and -2.5 becomes -3, away from
  // zero; as float8, 2.5 becomes 2 and 3.5 becomes 4, to the even neighbour. Integer division cuts
  // toward zero, so -7 / 2 is -3 and -7 % 2 is -1. In numeric(5,2) there is room for three digits
  // before the point: 123.456 becomes 123.46, while 1234.5 overflows. The least bigint divided by
  // -1 has no bigint result, yet its remainder is simply 0.
  expectSqlCases({
      pair("SELECT (1.5::numeric + 2.25)::text", "SELECT pg_num_add('1.5', '2.25')"),
      pair("SELECT (1.10::numeric - 3)::text", "SELECT pg_num_sub('1.10', 3)"),
      pair("SELECT (1.10::numeric * 0.5)::text", "SELECT pg_num_mul('1.10', '0.5')"),
      pair("SELECT (1::numeric / 3)::text", "SELECT pg_num_div(1, 3)"),
      pair("SELECT (123456789::numeric / 0.001)::text", "SELECT pg_num_div(123456789, '0.001')"),
      pair("SELECT 1::numeric / 0", "SELECT pg_num_div('1', '0')", "division by zero"),
      pair("SELECT (-7.5::numeric % 2)::text", "SELECT pg_num_mod('-7.5', 2)"),
      // Past 16 significant digits the rounded quotient would reach the next whole number; the remainder is exact.
      pair("SELECT (2.99999999999999999999::numeric % 1)::text", "SELECT pg_num_mod('2.99999999999999999999', 1)"),
      pair("SELECT (123456789012345678901234567890::numeric % 7.000000000000000001)::text",
           "SELECT pg_num_mod('123456789012345678901234567890', '7.000000000000000001')"),
      pair("SELECT (5::numeric % 0)::text", "SELECT pg_num_mod(5, '0')", "division by zero"),
      pair("SELECT (123.456::numeric(5,2))::text", "SELECT pg_num_typmod('123.456', 5, 2)"),
      pair("SELECT (1234.5::numeric(5,2))::text", "SELECT pg_num_typmod('1234.5', 5, 2)", "numeric field overflow"),
      pair("SELECT (0.001::numeric(1,0))::text", "SELECT pg_num_typmod('0.001', 1, 0)"),
      pair("SELECT sign(-0.5::numeric)::text", "SELECT pg_num_sign('-0.5')"),
      pair("SELECT (2.5::numeric)::bigint", "SELECT pg_num_int('2.5')"),
      pair("SELECT (-2.5::numeric)::bigint", "SELECT pg_num_int('-2.5')"),
      pair("SELECT round(2.345::numeric, 2)::text", "SELECT pg_num_round('2.345', 2)"),
      pair("SELECT trunc(-2.345::numeric, 1)::text", "SELECT pg_num_trunc('-2.345', 1)"),
      pair("SELECT abs(-0.50::numeric)::text", "SELECT pg_num_abs('-0.50')"),
      pair("SELECT (0.1::float8)::numeric::text", "SELECT pg_num_in(0.1)"),
      pair("SELECT ('12.50'::numeric)::float8", "SELECT pg_num_f8('12.50')"),
      pair("SELECT (2.5::float8)::bigint", "SELECT pg_f8_int(2.5)"),
      pair("SELECT (3.5::float8)::bigint", "SELECT pg_f8_int(3.5)"),
      pair("SELECT (9.3e18::float8)::bigint", "SELECT pg_f8_int(9.3e18)", "integer out of range"),
      pair("SELECT (1e21::float8)::text", "SELECT pg_f8_text(1e21)"),
      pair("SELECT (0.1::float8)::numeric::text", "SELECT pg_f8_num(0.1)"),
      pair("SELECT 1::float8 / 0", "SELECT pg_f8_div(1, 0)", "division by zero"),
      pair("SELECT 1e308::float8 / 1e-10", "SELECT pg_f8_div(1e308, 1e-10)", "value out of range: overflow"),
      pair("SELECT -7 / 2", "SELECT pg_int_div(-7, 2)"),
      pair("SELECT -7 % 2", "SELECT pg_int_mod(-7, 2)"),
      pair("SELECT 5 / 0", "SELECT pg_int_div(5, 0)", "division by zero"),
      pair("SELECT (-9223372036854775808)::bigint / -1", "SELECT pg_int_div(-9223372036854775808, -1)",
           "bigint out of range"),
      pair("SELECT (-9223372036854775808)::bigint % -1", "SELECT pg_int_mod(-9223372036854775808, -1)"),
      pair("SELECT ' -42 '::bigint", "SELECT pg_in_int(' -42 ')"),
      pair("SELECT '4.0'::bigint", "SELECT pg_in_int('4.0')", "invalid input syntax for type integer"),
      pair("SELECT ' 1.5e3 '::float8", "SELECT pg_in_f8(' 1.5e3 ')"),
      pair("SELECT '.5'::float8", "SELECT pg_in_f8('.5')"),
      pair("SELECT '1e400'::float8", "SELECT pg_in_f8('1e400')", "\"1e400\" is out of range for type double precision"),
      pair("SELECT ' YES '::boolean::int", "SELECT pg_in_bool(' YES ')"),
      pair("SELECT 'off'::boolean::int", "SELECT pg_in_bool('off')"),
      pair("SELECT 'tr'::boolean::int", "SELECT pg_in_bool('tr')", "invalid input syntax for type boolean"),
      pair("SELECT 42::text", "SELECT pg_in_text(42)"),
  });
  // The failing-function note names the function and the refusal.
  EXPECT_EQ(failingNote("SELECT pg_int_div(5, 0)"), QStringLiteral("pg_int_div: division by zero"));
  // Both divisions refuse with the same words, so the function name in front is what tells the two
  // notes apart.
  EXPECT_EQ(failingNote("SELECT pg_num_div('1', '0')"), QStringLiteral("pg_num_div: division by zero"));
}

// Two rules meet here. Argument readers look at the SQLite type as well as the value: pg_int_div
// takes 7.0, being whole, and refuses 4.5, while pg_num and pg_in_int refuse even 4.0. A NULL
// operand gives NULL before the other one is read, so pg_num_add(NULL, 'x') answers although 'x'
// is no number. The precision of pg_num_typmod is outside that rule: a NULL there is refused.
TEST(PgFunctions, ReadersAndTheNullRule) {
  // The first argument of pg_greatest and pg_least is a type code that picks the ordering. Under
  // 'n', '10' beats '9.5', which a text comparison would reverse, and the NULL between them is
  // skipped. The pair 9007199254740993 and 9007199254740992 lies at 2 to the 53rd, where doubles
  // can no longer tell neighbours apart, so code 'i' has to compare as integers. With '1.0' and
  // '1' the values are equal but print differently, so the result shows which one was kept.
  expectSqlCases({
      pair("SELECT 1", "SELECT pg_in_int(4.0)", "a text of double"),
      pair("SELECT 1", "SELECT pg_num(4.0)", "a numeric of double"),
      pair("SELECT 1", "SELECT pg_int_div(4.5, 1)", "an integer of double"),
      pair("SELECT (4::numeric / 2)::text", "SELECT pg_num_div(4, 2.0)", "a numeric of double"),
      pair("SELECT 7 / 2", "SELECT pg_int_div(7.0, 2)"),
      pair("SELECT NULL::text", "SELECT pg_num_add(NULL, 'x')"),
      pair("SELECT NULL::text", "SELECT pg_num_typmod(NULL, 5, 2)"),
      pair("SELECT 1", "SELECT pg_num_typmod('1', NULL, 2)", "an integer of null"),
      pair("SELECT greatest(10::numeric, NULL, 9.5)::text", "SELECT pg_greatest('n', '10', NULL, '9.5')"),
      pair("SELECT least(NULL::text, NULL)", "SELECT pg_least('t', NULL, NULL)"),
      pair("SELECT greatest(1.0::numeric, 1)::text", "SELECT pg_greatest('n', '1.0', '1')"),
      pair("SELECT greatest(9007199254740993, 9007199254740992)", "SELECT pg_greatest('i', 9007199254740993, 9007199254740992)"),
      pair("SELECT greatest('b', 'B', 'a')", "SELECT pg_greatest('t', 'b', 'B', 'a')"),
      pair("SELECT greatest('2024-01-02'::date, '2023-12-31')::text", "SELECT pg_greatest('d', '2024-01-02', '2023-12-31')"),
      pair("SELECT 1", "SELECT pg_greatest('j', '1', '2')", "ordering values of type code j"),
      pair("SELECT 1", "SELECT pg_zero_offset(3)", "a guard offset that is not zero"),
      pair("SELECT 0", "SELECT pg_zero_offset(NULL)"),
  });
}

// Counts and positions are in characters, not bytes: the accented letter takes two bytes in UTF-8
// but counts once, so left with -2 leaves the first three letters. Month steps clamp to the last
// day of the target month and come before day steps.
TEST(PgFunctions, TextDateAndIntervalCases) {
  // Traced through: 2023-01-31 plus a month is 2023-02-28. For '-1 mon 2 days' from 2024-03-31
  // 08:00, the month goes first to 2024-02-29, then two days lead to 2024-03-02 08:00; days first
  // would have ended elsewhere. 2024-02-28 plus 2 crosses the leap day to 2024-03-01, and the
  // distance from 2024-02-01 to 2024-03-01 is 29. A negative split_part position counts from the
  // end, so -1 gives 'c'.
  expectSqlCases({
      pair("SELECT left('h\u00e9llo', -2)", "SELECT pg_left('h\u00e9llo', -2)"),
      pair("SELECT right('abc', 10)", "SELECT pg_right('abc', 10)"),
      pair("SELECT right('abcdef', -2)", "SELECT pg_right('abcdef', -2)"),
      pair("SELECT left('abc', -2147483648)", "SELECT pg_left('abc', -2147483648)"),
      pair("SELECT left('abc', 2147483647)", "SELECT pg_left('abc', 2147483647)"),
      pair("SELECT split_part('a,b,c', ',', -1)", "SELECT pg_split_part('a,b,c', ',', -1)"),
      pair("SELECT strpos('h\u00e9llo', 'llo')", "SELECT pg_strpos('h\u00e9llo', 'llo')"),
      pair("SELECT md5('abc')", "SELECT pg_md5('abc')"),
      pair(R"(SELECT regexp_split_to_array('a1b22c3', '\d+')::text)", R"(SELECT pg_arr_text(pg_regexp_split('a1b22c3', '\d+')))"),
      pair(R"(SELECT regexp_split_to_array('a1b', '\d*')::text)", R"(SELECT pg_regexp_split('a1b', '\d*'))",
           "a split pattern that can match nothing"),
      pair("SELECT ('2023-01-31'::timestamp + interval '1 month')::text",
           "SELECT pg_date_add_interval('2023-01-31', '1 month')"),
      pair("SELECT ('2024-03-31 08:00:00'::timestamp + interval '-1 mon 2 days')::text",
           "SELECT pg_date_add_interval('2024-03-31 08:00:00', '-1 mon 2 days')"),
      pair("SELECT ('2024-01-31 10:30:00'::timestamp + interval '1 month')::text",
           "SELECT pg_date_add_interval('2024-01-31 10:30:00', '1 month')"),
      pair("SELECT 1", "SELECT pg_date_add_interval('2024-01-31', '1 year')", "an interval the device does not read: 1 year"),
      pair("SELECT extract(month from date '2024-07-04')::text", "SELECT pg_extract('Month', '2024-07-04')"),
      pair("SELECT make_date(2024, 2, 29)::text", "SELECT pg_make_date(2024, 2, 29)"),
      pair("SELECT make_date(2023, 2, 29)::text", "SELECT pg_make_date(2023, 2, 29)", "date/time field value out of range"),
      pair("SELECT ('2024-03-01'::date - '2024-02-01'::date)", "SELECT pg_date_diff('2024-03-01', '2024-02-01')"),
      pair("SELECT ('2024-02-28'::date + 2)::text", "SELECT pg_date_add('2024-02-28', 2)"),
  });
}

// The device keeps an array as JSON list text, which is why some cases pass '[null]' or '[1.5]'
// directly. Such text carries no PostgreSQL element type, so the functions that compare or print
// elements are handed a type code.
TEST(PgFunctions, ArrayCases) {
  // Subscripts start at 1: position 0 gives NULL and position 3 of three elements gives the last.
  // The slice 3:2 is empty, '[]' on the device, and NULLIF turns it into the NULL that
  // array_length gives for an empty array. Removing 1 from '1.0' and '2' compares as numeric and
  // leaves '2'. Two NULL elements do not count as overlapping. array_to_string leaves NULLs out,
  // so true, NULL, false prints as t,f.
  expectSqlCases({
      pair("SELECT array_to_string(ARRAY[true, NULL, false], ',')", "SELECT pg_arr_to_string(pg_arr('b', 1, NULL, 0), ',', 'b')"),
      pair("SELECT array_to_string(ARRAY[1.5::float8, 1e21, 0.1], ';')",
           "SELECT pg_arr_to_string(pg_arr('f', 1.5, 1e21, 0.1), ';', 'f')"),
      pair("SELECT array_to_string((ARRAY[1, 2, 3])[1:2], ',')",
           "SELECT pg_arr_to_string(pg_arr_slice(pg_arr('i', 1, 2, 3), NULL, 2), ',', 'i')"),
      pair("SELECT array_length((ARRAY[1, 2, 3])[3:2], 1)", "SELECT NULLIF(pg_arr_slice(pg_arr('i', 1, 2, 3), 3, 2), '[]')"),
      pair("SELECT (ARRAY[1, 2, 3])[0]", "SELECT pg_arr_get(pg_arr('i', 1, 2, 3), 0, 'i')"),
      pair("SELECT (ARRAY[1, 2, 3])[3]", "SELECT pg_arr_get(pg_arr('i', 1, 2, 3), 3, 'i')"),
      pair("SELECT array_to_string(array_remove(ARRAY['1.0', '2']::numeric[], 1), ',')",
           "SELECT pg_arr_to_string(pg_arr_remove(pg_arr('n', '1.0', '2'), '1', 'n'), ',', 'n')"),
      pair("SELECT (ARRAY[NULL::int] && ARRAY[NULL::int])::int", "SELECT pg_arr_overlap('[null]', '[null]', 'i')"),
      pair("SELECT (ARRAY[1, 5] && ARRAY[5, 7])::int", "SELECT pg_arr_overlap(pg_arr('i', 1, 5), pg_arr('i', 5, 7), 'i')"),
      pair("SELECT array_append(ARRAY['a'], NULL)::text", "SELECT pg_arr_text(pg_arr_append(pg_arr('t', 'a'), NULL, 't'))"),
      pair("SELECT ARRAY['', 'a b', NULL, 'x\"y']::text", "SELECT pg_arr_text(pg_arr('t', '', 'a b', NULL, 'x\"y'))"),
      pair("SELECT 1", "SELECT pg_arr_get('{\"a\":1}', 1, 'i')", "an array that is not a list"),
      pair("SELECT 1", "SELECT pg_arr_get('[1.5]', 1, 'i')", "an integer element"),
  });
}

// Canonical text means one spelling per value: fixed spacing, members in jsonb's own key order,
// the last of duplicate keys kept, and numbers without exponents. The json builders are tested
// beside the jsonb ones because their spacing and number forms differ.
TEST(PgFunctions, JsonbCanonicalTextAndKeyOrderMatchPostgres) {
  // Keys sort by byte length first, then by bytes: b, a, aa come out as a, b, aa, and the accented
  // key, two bytes long, lands after both z and ab. Among numbers, 1.50 keeps its zero, 1e3
  // becomes 1000 and -0 becomes 0. The last argument of pg_jsonb_get and pg_jsonb_path picks the
  // form of the result: 1 for text as ->> gives it, 0 for JSON as -> gives it. So a JSON null
  // comes back as SQL NULL with 1 and as the text null with 0.
  expectSqlCases({
      pair(R"(SELECT '{"b":1, "a":[1,2], "aa":null}'::jsonb::text)", R"(SELECT pg_jsonb_in('{"b":1, "a":[1,2], "aa":null}'))"),
      pair(R"(SELECT '{"a":1,"a":2}'::jsonb::text)", R"(SELECT pg_jsonb_in('{"a":1,"a":2}'))"),
      pair(R"(SELECT '[1.50, 1e3, -0, 1.5E-3]'::jsonb::text)", R"(SELECT pg_jsonb_in('[1.50, 1e3, -0, 1.5E-3]'))"),
      pair(R"(SELECT '{"é":1,"z":2,"ab":3}'::jsonb::text)", R"(SELECT pg_jsonb_in('{"é":1,"z":2,"ab":3}'))"),
      pair(R"(SELECT '"a\u0001\/b\"\\"'::jsonb::text)", R"(SELECT pg_jsonb_in('"a\u0001\/b\"\\"'))"),
      pair(R"(SELECT ' [ ] '::jsonb::text)", R"(SELECT pg_jsonb_in(' [ ] '))"),
      pair("SELECT '01'::jsonb::text", "SELECT pg_jsonb_in('01')", "invalid input syntax for type json"),
      pair("SELECT '[1,]'::jsonb::text", "SELECT pg_jsonb_in('[1,]')", "invalid input syntax for type json"),
      pair("SELECT '[1] x'::jsonb::text", "SELECT pg_jsonb_in('[1] x')", "invalid input syntax for type json"),
      pair("SELECT '+1'::jsonb::text", "SELECT pg_jsonb_in('+1')", "invalid input syntax for type json"),
      pair(R"(SELECT '"\u0000"'::jsonb::text)", R"(SELECT pg_jsonb_in('"\u0000"'))", "\\u0000 in a JSONB string"),
      pair("SELECT '[10,20,30]'::jsonb ->> -1", "SELECT pg_jsonb_get('[10,20,30]', -1, 1)"),
      pair("SELECT '[10,20,30]'::jsonb ->> 3", "SELECT pg_jsonb_get('[10,20,30]', 3, 1)"),
      pair(R"(SELECT ('{"a":"x"}'::jsonb -> 'a')::text)", R"(SELECT pg_jsonb_get('{"a":"x"}', 'a', 0))"),
      pair(R"(SELECT '{"a":null}'::jsonb ->> 'a')", R"(SELECT pg_jsonb_get('{"a":null}', 'a', 1))"),
      pair(R"(SELECT ('{"a":null}'::jsonb -> 'a')::text)", R"(SELECT pg_jsonb_get('{"a":null}', 'a', 0))"),
      pair(R"(SELECT ('{"a":[{"b":7}]}'::jsonb #> '{a, -1 , b}')::text)", R"(SELECT pg_jsonb_path('{"a":[{"b":7}]}', '{a, -1 , b}', 0))"),
      pair(R"(SELECT ('{"a":[{"b":7}]}'::jsonb #> '{}')::text)", R"(SELECT pg_jsonb_path('{"a":[{"b":7}]}', '{}', 0))"),
      pair(R"(SELECT ('{"a":1}'::jsonb || '{"a":2,"b":3}')::text)", R"(SELECT pg_jsonb_concat('{"a":1}', '{"a":2,"b":3}'))"),
      pair(R"(SELECT ('[1]'::jsonb || '2')::text)", R"(SELECT pg_jsonb_concat('[1]', '2'))"),
      pair(R"(SELECT ('{"a":1}'::jsonb || '[2]')::text)", R"(SELECT pg_jsonb_concat('{"a":1}', '[2]'))"),
      pair(R"(SELECT ('["a","b","a"]'::jsonb - 'a')::text)", R"(SELECT pg_jsonb_delete('["a","b","a"]', 'a'))"),
      pair(R"(SELECT ('[1,2,3]'::jsonb - -1)::text)", R"(SELECT pg_jsonb_delete('[1,2,3]', -1))"),
      pair(R"(SELECT ('{"a":1}'::jsonb - 0)::text)", R"(SELECT pg_jsonb_delete('{"a":1}', 0))",
           "cannot delete from scalar or object using integer index"),
      pair("SELECT jsonb_build_object('b', 1, 'a', 'x', 'b', 2)::text",
           "SELECT pg_jsonb_obj('b', '1', 'a', '\"x\"', 'b', '2')"),
      pair("SELECT json_build_object('a', 1, 'b', NULL::int)::text", "SELECT pg_json_obj('a', '1', 'b', NULL)"),
      pair("SELECT jsonb_build_array(1, 'x', NULL)::text", "SELECT pg_jsonb_arr('1', '\"x\"', NULL)"),
      pair("SELECT to_jsonb(ARRAY[1, NULL])::text", "SELECT pg_to_jsonb('[1,null]', 'ai')"),
      pair("SELECT to_json(ARRAY[1, NULL])::text", "SELECT pg_to_json('[1,null]', 'ai')"),
      pair("SELECT to_jsonb(0.1::float8)::text", "SELECT pg_to_jsonb(0.1, 'f')"),
      pair("SELECT to_jsonb(1e21::float8)::text", "SELECT pg_to_jsonb(1e21, 'f')"),
      pair("SELECT to_json(1e21::float8)::text", "SELECT pg_to_json(1e21, 'f')"),
      pair("SELECT to_jsonb(true)::text", "SELECT pg_to_jsonb(1, 'b')"),
      pair("SELECT to_jsonb('2024-07-04 10:30:00'::timestamp)::text", "SELECT pg_to_jsonb('2024-07-04 10:30:00', 's')"),
      pair("SELECT jsonb_typeof('[]')", "SELECT pg_jsonb_typeof('[]')"),
      pair("SELECT jsonb_array_length('[]')", "SELECT pg_jsonb_len('[]')"),
      pair("SELECT jsonb_array_length('{}')", "SELECT pg_jsonb_len('{}')", "cannot get array length of a non-array"),
  });
}

// Random documents with keys of every UTF-8 length, nesting, numbers in many written forms: the device's
// canonical text must be PostgreSQL's.
TEST(PgFunctions, RandomJsonbDocumentsMatchPostgres) {
  // A fixed seed, so a failing document turns up again on the next run.
  std::mt19937_64 rng(11);
  // UTF-8 lengths run from zero bytes for the empty key to four for the emoji. QString counts
  // UTF-16 units, where the euro sign is one unit but three bytes, so an ordering by QString
  // length would put it among the one-byte keys and fail here.
  const QStringList keys = {"a", "b", "ab", "ba", "A", "\u00e9", "z\u00e9", "\u20ac", "aaa", "", "k1", "\U0001F600"};
  // The 24-digit integer fits neither 64 bits nor a double exactly, so numbers have to be carried
  // as decimal text. The zeros of -12.000 must survive, while exponents must be written out.
  const QStringList numbers = {"0", "-0", "1.50", "1e3", "1.5E-3", "-12.000", "123456789012345678901234", "2e-7", "0.1"};
  // The doubled backslashes put JSON escapes, not raw control characters, into the document, so
  // the reader has to decode them and the writer has to encode them again.
  const auto scalar = [&]() -> QString {
    switch (rng() % 5) {
      case 0: return numbers[rng() % numbers.size()];
      case 1: return QStringLiteral("\"s%1\\n\"").arg(rng() % 100);
      case 2: return QStringLiteral("true");
      case 3: return QStringLiteral("null");
      default: return QStringLiteral("\"\u00e9\\u0001\"");
    }
  };
  // Gathered first, so that PostgreSQL can be asked about the whole set in a single statement.
  QStringList docs;
  for (int d = 0; d < 300; ++d) {
    QString doc = QStringLiteral("{");
    // One to seven members with keys drawn independently, so a key can repeat within a document
    // and the rule that the last duplicate wins is exercised.
    const int n = 1 + int(rng() % 7);
    for (int k = 0; k < n; ++k) {
      // Spacing varies in the input because the canonical text must not depend on it.
      if (k) doc += rng() % 2 ? QStringLiteral(",") : QStringLiteral(" , ");
      doc += QStringLiteral("\"%1\":").arg(keys[rng() % keys.size()]);
      // About one member in four is a list holding a scalar and a small object, which puts key and
      // number handling below the top level too.
      if (rng() % 4 == 0)
        doc += QStringLiteral("[%1, {\"%2\": %3}]").arg(scalar(), keys[rng() % keys.size()], scalar());
      else
        doc += scalar();
    }
    // The closing brace is appended as a character rather than through arg, leaving the finished
    // document untouched.
    docs << doc + u'}';
  }
  QStringList rows;
  // The documents go into the SQL literal unescaped, which works because no key or scalar above
  // holds a single quote. A new entry with one would need doubling, as the literal helper in the
  // next test does.
  for (int i = 0; i < docs.size(); ++i) rows << QStringLiteral("(%1, '%2')").arg(i).arg(docs[i]);
  // The index travels with each document for ORDER BY; VALUES alone promises no order, and the
  // comparison below pairs row i with document i.
  const PgCluster::Result r = PgCluster::shared().query(
      QStringLiteral("SELECT j::jsonb::text FROM (VALUES %1) AS t(i, j) ORDER BY i").arg(rows.join(u',')));
  // Fatal checks, because the loop below indexes r.rows by document: a failed query or a short
  // result would read past its end.
  ASSERT_FALSE(r.failed) << r.error.toStdString();
  ASSERT_EQ(int(r.rows.size()), docs.size());
  // The JSON reader and writer are called directly here, without a SQLite statement in between. A
  // NULL from PostgreSQL would show up as an empty text and so as a difference.
  for (int i = 0; i < docs.size(); ++i)
    EXPECT_EQ(PgJsonb::text(*PgJsonb::parse(docs[i])), r.rows[size_t(i)][0].value_or(QString())) << docs[i].toStdString();
}

// Objects built from a row's plain values, as a dashboard's statements build them: texts with quotes,
// backslashes and control characters, ASCII or not, integers, doubles and NULLs under keys of every
// length, duplicates included. The device's text must be PostgreSQL's.
TEST(PgFunctions, RandomJsonbObjectsFromPlainValuesMatchPostgres) {
  // The seed is fixed here as well, which keeps a reported case repeatable.
  std::mt19937_64 rng(23);
  // Two keys need escaping when written: one ends in a double quote and one in a control
  // character. Ordering goes by the raw key, so z followed by a quote counts as two bytes although
  // its JSON form is longer.
  const QStringList keys = {"a", "b", "ab", "ba", "A", "", "k1", "amount", "\u00e9", "z\"", "t\u0001"};
  // Single pieces that JSON escapes, such as the quote, the backslash and control characters,
  // stand beside ones it leaves alone, such as the slash and the accented letter. The apostrophe
  // matters to SQL alone.
  const QStringList pieces = {"a", "Bank 1", "\"", "\\", "\n", "\t", "\u0001", "\u001f", "\u00e9", " ", "/", "'"};
  // 1.0 / 3 has no short decimal form, 1e21 and 5e-7 are commonly printed with an exponent that
  // jsonb writes out, and the last value is not a double at all: it rounds to -9007199254740992
  // when compiled.
  const double doubles[] = {0.1, -2.5, 1e21, 12345.67, 1.0 / 3, 5e-7, 100.0, -9007199254740993.0};
  // QString::replace changes the string in place, hence the copy. An apostrophe in the text
  // becomes two, so a text of one apostrophe ends up as four in the SQL.
  const auto literal = [](const QString& s) { return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\''; };
  std::vector<SqlCase> cases;
  // Each round adds to both argument lists in step: one key and one value to pg, the matching key
  // and value to device. A push to one list without the other would pair keys with the wrong
  // values.
  for (int c = 0; c < 200; ++c) {
    QStringList pg, device;
    // Zero to four members; zero leaves both argument lists empty and tests the empty object.
    const int n = int(rng() % 5);
    for (int k = 0; k < n; ++k) {
      const QString key = literal(keys[int(rng() % keys.size())]);
      pg << key;
      device << key;
      switch (rng() % 4) {
        case 0: {
          QString text;
          // Up to three pieces are joined, and none at all gives the empty text, which must become
          // an empty JSON string and not null.
          for (int p = int(rng() % 4); p > 0; --p) text += pieces[int(rng() % pieces.size())];
          // The cast states the type, and the type decides the JSON form: text becomes a quoted
          // string, a bigint or float8 a bare number. On the device the codes 't', 'i' and 'f'
          // play that part.
          pg << literal(text) + QStringLiteral("::text");
          device << QStringLiteral("pg_to_jsonb(%1, 't')").arg(literal(text));
          break;
        }
        case 1: {
          // The conversion to signed comes before the shift, so the sign is kept while the size
          // varies. A shift of 0 leaves a full 64-bit value and the largest, 62, leaves something
          // from -2 to 1.
          const qint64 v = qint64(rng()) >> int(rng() % 63);
          pg << QString::number(v) + QStringLiteral("::bigint");
          device << QStringLiteral("pg_to_jsonb(%1, 'i')").arg(v);
          break;
        }
        case 2: {
          // Seventeen significant digits are enough to bring back exactly the same double. In this
          // form 100.0 is written as 100, so the device sees a SQLite integer under code 'f' and
          // must still treat it as a double.
          const QString d = QString::number(doubles[rng() % std::size(doubles)], 'g', 17);
          pg << literal(d) + QStringLiteral("::float8");
          device << QStringLiteral("pg_to_jsonb(%1, 'f')").arg(d);
          break;
        }
        // A NULL value must become a JSON null under its key rather than drop the member.
        default:
          pg << QStringLiteral("NULL::text");
          device << QStringLiteral("pg_to_jsonb(NULL, 't')");
      }
    }
    // PostgreSQL converts the plain values inside jsonb_build_object, while the device has them
    // converted one by one through pg_to_jsonb before pg_jsonb_obj puts them together. Comparing
    // the finished text covers escaping, number form, key order and duplicates at once.
    cases.push_back(pair(QStringLiteral("SELECT jsonb_build_object(%1)::text").arg(pg.join(QStringLiteral(", "))),
                         QStringLiteral("SELECT pg_jsonb_obj(%1)").arg(device.join(QStringLiteral(", ")))));
  }
  // The whole batch is compared after the loop, once the 200 pairs are built.
  expectSqlCases(cases);
}

// The two halves hold the limit from both sides: far past kMaxDepth there must be a refusal, and
// exactly at kMaxDepth an answer.
TEST(PgFunctions, JsonbReaderRefusesDeepNestingWithoutRecursion) {
  // With one nested call per bracket, this many levels could exhaust the stack and end the test
  // process instead of failing one test.
  const QString deep = QString(200000, u'[') + QString(200000, u']');
  // A try block instead of EXPECT_THROW, because the sentence inside the exception is checked as
  // well as its type.
  try {
    PgJsonb::parse(deep);
    // Reached when parse returns normally; FAIL then ends the test at once.
    FAIL() << "a value nested 200,000 deep must be refused";
  } catch (const PgSemanticsRefused& r) {
    // The wording matters because a refusal's sentence is what the outcome reports, as the refusal
    // texts in the case tables show.
    EXPECT_EQ(r.sentence(), QStringLiteral("a JSON value nested too deeply"));
  }
  // Nested empty lists are already in canonical form, without a space anywhere, so reading and
  // writing must give back the very same text. It also shows that the writer copes with the
  // greatest depth the reader lets through.
  const QString ok = QString(PgJsonb::kMaxDepth, u'[') + QString(PgJsonb::kMaxDepth, u']');
  EXPECT_EQ(PgJsonb::text(*PgJsonb::parse(ok)), ok);
}

// PG_NUM and PG_TS make SQLite order texts by the value they spell. By plain text '10' would come
// before '2' and '9'; by number the row is -1.5, 2, 9, 10. A date without a time counts as
// midnight, so '2024-01-02' stands before '2024-01-02 00:00:01'. A text that is no number cannot
// be placed, and the statement is refused.
TEST(PgFunctions, CollationsOrderNumbersAndTimestamps) {
  // PostgreSQL orders inside string_agg, while the device sorts in a subquery and joins the rows
  // as they arrive, so the joined text shows the order the collation made.
  expectSqlCases({
      pair("SELECT string_agg(v, ' ' ORDER BY v::numeric, v) FROM (VALUES ('10'), ('9'), ('2'), ('-1.5')) AS t(v)",
           "SELECT group_concat(v, ' ') FROM (SELECT column1 AS v FROM (VALUES ('10'), ('9'), ('2'), ('-1.5')) "
           "ORDER BY v COLLATE PG_NUM)"),
      pair("SELECT 1", "SELECT count(*) FROM (SELECT column1 AS v FROM (VALUES ('10'), ('abc')) ORDER BY v COLLATE PG_NUM)",
           "a numeric that is not a number"),
      pair("SELECT string_agg(v, ' ' ORDER BY v::timestamp) FROM (VALUES ('2024-01-02 00:00:01'), ('2024-01-02')) AS t(v)",
           "SELECT group_concat(v, ' ') FROM (SELECT column1 AS v FROM (VALUES ('2024-01-02 00:00:01'), ('2024-01-02')) "
           "ORDER BY v COLLATE PG_TS)"),
  });
}

// These guards are checked through divergenceNote, a different field from the failing-function
// note read by failingNote. The table holds arguments on both sides of each guard's line:
// pg_tie_value leaves its note with 2 and none with 1.
TEST(PgFunctions, GuardsLeaveTheirNotes) {
  struct Case {
    const char* sql;
    const char* note;  // empty: none
  } cases[] = {
      {"SELECT pg_cut_unordered(10, 5, NULL)", "a LIMIT on rows in no stated order"},
      {"SELECT pg_cut_unordered(3, 5, NULL)", ""},
      {"SELECT pg_cut_unordered(10, 0, 4)", "a LIMIT on rows in no stated order"},
      {"SELECT pg_tie_value('x', 2)", "a window function over rows that tie on every ORDER BY term"},
      {"SELECT pg_tie_value('x', 1)", ""},
      {"SELECT pg_tie_cut(10, 5, 5, NULL)", "a LIMIT that cuts through tied rows"},
      {"SELECT pg_tie_cut(10, 7, 5, 2)", "a LIMIT that cuts through tied rows"},
      {"SELECT pg_tie_cut(5, 5, 5, NULL)", ""},
  };
  // Cases run one by one, so a failure names its own SQL.
  for (const Case& c : cases) {
    // A note can outlive the statement that left it, so a shared device could let one row's note
    // answer for the next.
    DeviceDb device;
    const DeviceOutcome out = device.run(QString::fromUtf8(c.sql));
    // Turning the note into std::string makes this a comparison of contents; two char pointers
    // would be compared by address.
    EXPECT_EQ(device.semantics().divergenceNote.value_or(QString()).toStdString(), c.note) << c.sql;
    // Without an expected note the statement must also have answered, otherwise a guard that
    // failed for some other reason would pass. For the rows with a note, whether the statement
    // failed is left open.
    if (!*c.note) {
      EXPECT_FALSE(out.failed) << c.sql;
    }
  }
}

// Sums must be exact at the end and must also let values leave again, as a moving window frame
// requires.
TEST(PgAggregates, SumsAndAveragesIncludingMovingFrames) {
  // The same five rows feed both sides, with the numbers quoted so that they reach the device as
  // decimal text. Their decimal places differ, from none to three, which makes the printed scale
  // vary from frame to frame.
  const QString rows = QStringLiteral("(1, '1.5'), (2, '2.25'), (3, '1'), (4, '-0.125'), (5, '7')");
  // With one row before the current one, the sums run 1.5, 3.75, 3.25, 0.875, 6.875. The integer
  // sum of 9223372036854775807, 1 and -1 passes beyond 64 bits on the way but ends within them and
  // must answer; without the -1 it is refused. A sum over no rows is NULL, not 0. The averages
  // check the places of the quotient: 1 and 2 give 1.5000000000000000.
  expectSqlCases({
      pair("SELECT sum(v)::text FROM (VALUES (1.5), (2.25)) AS t(v)",
           "SELECT pg_sum_num(column1) FROM (VALUES ('1.5'), ('2.25'))"),
      pair("SELECT sum(v) FROM (VALUES (1), (NULL::int)) AS t(v) WHERE false",
           "SELECT pg_sum_num(column1) FROM (VALUES (1)) WHERE 0"),
      // A moving frame: the scale drops back when the value with the most places leaves.
      pair(QStringLiteral("SELECT string_agg(s::text, ';' ORDER BY i) FROM (SELECT i, sum(v::numeric) OVER (ORDER BY i "
                          "ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) AS s FROM (VALUES %1) AS t(i, v)) q")
               .arg(rows),
           QStringLiteral("SELECT group_concat(s, ';') FROM (SELECT pg_sum_num(column2) OVER (ORDER BY column1 ROWS "
                          "BETWEEN 1 PRECEDING AND CURRENT ROW) AS s FROM (VALUES %1))")
               .arg(rows)),
      pair(QStringLiteral("SELECT string_agg(s::text, ';' ORDER BY i) FROM (SELECT i, avg(v::numeric) OVER (ORDER BY i "
                          "ROWS BETWEEN 2 PRECEDING AND CURRENT ROW) AS s FROM (VALUES %1) AS t(i, v)) q")
               .arg(rows),
           QStringLiteral("SELECT group_concat(s, ';') FROM (SELECT pg_avg_num(column2) OVER (ORDER BY column1 ROWS "
                          "BETWEEN 2 PRECEDING AND CURRENT ROW) AS s FROM (VALUES %1))")
               .arg(rows)),
      pair("SELECT avg(v)::text FROM (VALUES (1), (2)) AS t(v)", "SELECT pg_avg_int(column1) FROM (VALUES (1), (2))"),
      pair("SELECT avg(v)::text FROM (VALUES (1::numeric), (2), (2)) AS t(v)",
           "SELECT pg_avg_num(column1) FROM (VALUES (1), (2), (2))"),
      pair("SELECT sum(v) FROM (VALUES (9223372036854775807), (1), (-1)) AS t(v)",
           "SELECT pg_sum_int(column1) FROM (VALUES (9223372036854775807), (1), (-1))"),
      pair("SELECT sum(v)::bigint FROM (VALUES (9223372036854775807), (1)) AS t(v)",
           "SELECT pg_sum_int(column1) FROM (VALUES (9223372036854775807), (1))", "bigint out of range"),
      pair("SELECT sum(v) FROM (VALUES (2), (3)) AS t(v)", "SELECT pg_sum_int(column1) FROM (VALUES (2.0), (3))"),
      pair("SELECT sum(v)::float8 FROM (VALUES (0.1), (0.2)) AS t(v)", "SELECT pg_sum_f8(column1) FROM (VALUES (0.1), (0.2))"),
  });
}

// The first argument of pg_agg is a key list split by bars: the aggregate, d for DISTINCT or
// nothing, the value's type code, then one entry for each ORDER BY term. Such an entry is a type
// code, a or d for the direction, and f or l where NULLs are put first or last. After it come the
// value, the separator and the sort keys.
TEST(PgAggregates, OrderedAggregatesAndTheirNotes) {
  // For the rows (1, 2), (2, NULL), (3, 1), a descending key without a NULL letter puts the NULL
  // first, as PostgreSQL does, giving 2, 1, 3; with l it gives 1, 3, 2. Without an order,
  // different values are refused but three equal 4s are answered, since any order gives the same
  // list. Ties on every key work alike: 'x' and 'y' are refused, while the equal numerics '1.0'
  // and '1' are answered.
  expectSqlCases({
      pair("SELECT string_agg(v, ', ' ORDER BY k DESC) FROM (VALUES ('b', 2), ('a', 1), (NULL, 3)) AS t(v, k)",
           "SELECT pg_agg('string||t|id', column1, ', ', column2) FROM (VALUES ('b', 2), ('a', 1), (NULL, 3))"),
      pair("SELECT string_agg(DISTINCT v, '-' ORDER BY v) FROM (VALUES ('c'), ('a'), ('c')) AS t(v)",
           "SELECT pg_agg('string|d|t', column1, '-') FROM (VALUES ('c'), ('a'), ('c'))"),
      pair("SELECT array_agg(v ORDER BY k NULLS FIRST)::text FROM (VALUES (1, 2), (2, NULL), (3, 1)) AS t(v, k)",
           "SELECT pg_arr_text(pg_agg('array||t|iaf', column1, NULL, column2)) FROM (VALUES ('1', 2), ('2', NULL), ('3', 1))"),
      pair("SELECT array_agg(v ORDER BY k DESC)::text FROM (VALUES (1, 2), (2, NULL), (3, 1)) AS t(v, k)",
           "SELECT pg_arr_text(pg_agg('array||t|id', column1, NULL, column2)) FROM (VALUES ('1', 2), ('2', NULL), ('3', 1))"),
      pair("SELECT array_agg(v ORDER BY k DESC NULLS LAST)::text FROM (VALUES (1, 2), (2, NULL), (3, 1)) AS t(v, k)",
           "SELECT pg_arr_text(pg_agg('array||t|idl', column1, NULL, column2)) FROM (VALUES ('1', 2), ('2', NULL), ('3', 1))"),
      pair("SELECT jsonb_agg(v ORDER BY v)::text FROM (VALUES ('{\"b\": 1}'::jsonb), ('[1]')) AS t(v)",
           "SELECT pg_agg('jsonb||j|ja', column1, NULL, column1) FROM (VALUES ('{\"b\": 1}'), ('[1]'))"),
      pair("SELECT 1", "SELECT pg_agg('array||i', column1) FROM (VALUES (3), (NULL), (1))", "an aggregate in no stated order"),
      pair("SELECT array_to_string(array_agg(v), ',') FROM (VALUES (4), (4), (4)) AS t(v)",
           "SELECT pg_arr_to_string(pg_agg('array||i', column1), ',', 'i') FROM (VALUES (4), (4), (4))"),
      // Found by fuzzing: variadic names with no arguments at all.
      pair("SELECT 1", "SELECT pg_agg() FROM (VALUES (1))", "pg_agg without its key list"),
      pair("SELECT '{}'", "SELECT pg_jsonb_obj()"),
      pair("SELECT '[]'", "SELECT pg_jsonb_arr()"),
      pair("SELECT 1", "SELECT pg_arr()", "pg_arr without its type code"),
      pair("SELECT 1", "SELECT pg_greatest()", "pg_greatest without its type code"),
      pair("SELECT 1", "SELECT pg_agg('jsonb|d|j', column1) FROM (VALUES ('1'), ('2'))",
           "jsonb_agg(DISTINCT \u2026) without ORDER BY"),
      pair("SELECT 1", "SELECT pg_agg('string||t|ia', column1, ',', column2) FROM (VALUES ('x', 1), ('y', 1))",
           "an ordered aggregate over values that tie on every key"),
      pair("SELECT array_to_string(array_agg(v ORDER BY k), ',') FROM (VALUES (1.0, 1), (1, 1)) AS t(v, k)",
           "SELECT pg_arr_to_string(pg_agg('array||n|ia', column1, NULL, column2), ',', 'n') FROM (VALUES ('1.0', 1), ('1', 1))"),
  });
  // Order-free aggregates: arrival order, no note.
  DeviceDb device;
  // Must be set before the run. The statement below is the one refused in the table above, so the
  // flag alone makes the difference.
  device.semantics().aggregatesInAnyOrder = true;
  const DeviceOutcome free = device.run("SELECT pg_agg('array||i', column1) FROM (VALUES (3), (NULL), (1))");
  EXPECT_FALSE(free.failed) << free.error.toStdString();
  // NULL is an element of array_agg and keeps its place, unlike in string_agg, which skips it.
  EXPECT_EQ(free.text, QStringLiteral("[3,null,1]"));
}

// string_agg over ASCII texts and keys is held compactly; a row it cannot hold (a text beyond ASCII, a
// number key given as text) moves the group to the full path with the rows before it.
TEST(PgAggregates, StringAggOverPlainAndMixedRowsAnswersAsPostgres) {
  // The rows put a NULL in each column once: text, date, number and separator. Separators differ
  // too, so the result shows which row's separator was used.
  const QString rows = QStringLiteral(
      "('b', '2024-01-02', 2, ','), ('c', '2024-01-02', 1.5, ';'), (NULL, '2024-01-01', 3, ','), "
      "('a', NULL, 7, NULL), ('d', '2024-01-03', NULL, ',')");
  // The same rows with PostgreSQL's types; the casts in the first row settle the date and float8
  // columns for the rows below it.
  const QString pgRows = QStringLiteral(
      "('b', '2024-01-02'::date, 2::float8, ','), ('c', '2024-01-02', 1.5, ';'), (NULL, '2024-01-01', 3, ','), "
      "('a', NULL, 7, NULL), ('d', '2024-01-03', NULL, ',')");
  // The columns v, d, k, s are column1 to column4 on the device. The sort keys are passed in the
  // order of the key list, not of the columns, so 'fa|da' goes with column3, column2.
  const auto both = [](const QString& pgAgg, const QString& deviceAgg, const QString& pgValues,
                       const QString& deviceValues) {
    // Both sides keep their own VALUES text, because PostgreSQL needs the casts and the device
    // must get plain SQLite values.
    return pair(QStringLiteral("SELECT %1 FROM (VALUES %2) AS t(v, d, k, s)").arg(pgAgg, pgValues),
                QStringLiteral("SELECT %1 FROM (VALUES %2)").arg(deviceAgg, deviceValues));
  };
  // For the first case, dates run downward with the NULL date first: a, then d, then c before b as
  // 1.5 is less than 2, and last the row whose text is NULL, which is skipped. Each value after
  // the first is preceded by its own row's separator, so the result is a,d;c,b. The two replaced
  // row sets change the second or the third row, so earlier rows are already held when the odd one
  // arrives.
  expectSqlCases({
      both("string_agg(v, s ORDER BY d DESC, k)", "pg_agg('string||t|dd|fa', column1, column4, column2, column3)",
           pgRows, rows),
      both("string_agg(v, s ORDER BY d NULLS FIRST, k DESC)",
           "pg_agg('string||t|daf|fd', column1, column4, column2, column3)", pgRows, rows),
      both("string_agg(v, NULL ORDER BY k DESC NULLS LAST)", "pg_agg('string||t|fdl', column1, NULL, column3)",
           pgRows, rows),
      // The second row's text is not ASCII; then the third row's key is a text.
      both("string_agg(v, s ORDER BY k, d)", "pg_agg('string||t|fa|da', column1, column4, column3, column2)",
           QString(pgRows).replace(QStringLiteral("'c'"), QStringLiteral("'\u00e9'")),
           QString(rows).replace(QStringLiteral("'c'"), QStringLiteral("char(233)"))),
      both("string_agg(v, s ORDER BY k, d)", "pg_agg('string||t|fa|da', column1, column4, column3, column2)", pgRows,
           QString(rows).replace(QStringLiteral(", 3, ','"), QStringLiteral(", '3', ','"))),
      pair("SELECT string_agg(v, '-') FROM (VALUES ('x'), ('x'), (NULL)) AS t(v)",
           "SELECT pg_agg('string||t', column1, '-') FROM (VALUES ('x'), ('x'), (NULL))"),
      pair("SELECT 1", "SELECT pg_agg('string||t', column1, '-') FROM (VALUES ('x'), ('y'))",
           "an aggregate in no stated order"),
      pair("SELECT string_agg(v, ',' ORDER BY d) FROM (VALUES (NULL::text, '2024-01-01'::date)) AS t(v, d)",
           "SELECT pg_agg('string||t|da', column1, ',', column2) FROM (VALUES (NULL, '2024-01-01'))"),
  });
}

// Both limits are tried from above, and the row limit also at its exact value, which must still be
// accepted.
TEST(PgAggregates, GroupStateIsBounded) {
  // Despite their names these are variables shared by the whole process, so their values are kept
  // here and put back at the end.
  const qsizetype rows = PgFunctions::kMaxGroupRows, chars = PgFunctions::kMaxGroupChars;
  // Small limits let the test reach them with about a thousand rows. The checks up to the restore
  // are EXPECTs, because a fatal one would return early and leave the small limits to the tests
  // that follow.
  PgFunctions::kMaxGroupRows = 1000;
  PgFunctions::kMaxGroupChars = 20000;
  DeviceDb device;
  // A recursive query counts from 1 to the number filled in, so the row count of each group is set
  // by the caller. The counter also serves as a sort key without ties, which keeps the ordering
  // guard out of the way.
  const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
  // One row past the limit of 1000, with one-character texts so that the character limit is not
  // met first.
  const DeviceOutcome tooMany =
      device.run(series.arg(1001) + QStringLiteral("SELECT pg_agg('string||t|ia', 'x', ',', i) FROM n"));
  EXPECT_EQ(tooMany.error, QStringLiteral("an aggregate group over 1000 rows"));
  // 100 rows of 300 characters make 30000, over the 20000 allowed, while the row count stays far
  // below its own limit. The printf text is joined on after arg has run, so its percent sign is
  // not taken for a placeholder.
  const DeviceOutcome tooLong =
      device.run(series.arg(100) + QStringLiteral("SELECT pg_agg('string||t|ia', printf('%.*c', 300, 'x'), ',', i) FROM n"));
  EXPECT_EQ(tooLong.error, QStringLiteral("an aggregate group over 20000 characters"));
  // The numbers 1 to 1001 are all different, so dropping duplicates does not shrink the group.
  // Their digits come to fewer than 3000 characters, which leaves the row count as the limit that
  // is passed.
  const DeviceOutcome distinct =
      device.run(series.arg(1001) + QStringLiteral("SELECT pg_string_agg_distinct(CAST(i AS TEXT), ',') FROM n"));
  EXPECT_TRUE(distinct.failed);
  // Exactly 1000 rows are accepted. With an empty separator the joined text has one character per
  // row, so its length counts the rows that were kept.
  const DeviceOutcome fits = device.run(series.arg(1000) + QStringLiteral("SELECT length(pg_agg('string||t|ia', 'x', '', i)) FROM n"));
  EXPECT_EQ(fits.text, QStringLiteral("1000")) << fits.error.toStdString();
  // Put back for the tests that run later in the same process.
  PgFunctions::kMaxGroupRows = rows;
  PgFunctions::kMaxGroupChars = chars;
}

// One random case: PostgreSQL's answer or error against the device's. The device may refuse what
// PostgreSQL answers, never answer what PostgreSQL rejects or answer differently. Counts the answers.
void expectAgreesOrRefuses(const QString& pgSql, const QString& deviceSql, int& answered) {
  // PostgreSQL is asked even when the device will refuse, as its verdict is needed if the device
  // answers.
  const PgCluster::Result pg = PgCluster::shared().query(pgSql);
  DeviceDb device;
  const DeviceOutcome dev = device.run(deviceSql);
  // A refusal passes without being counted. A device that refused everything would therefore never
  // fail here, which is why the callers demand a least number of answers.
  if (dev.failed) return;
  ++answered;
  // Fatal, because after an error there is no row to read below.
  ASSERT_FALSE(pg.failed) << deviceSql.toStdString() << "\n  PostgreSQL rejects it (" << pg.error.toStdString()
                          << ") but the device answered " << dev.text.toStdString();
  const auto& v = pg.rows.at(0).at(0);
  // SQL NULL is compared as the word NULL, the form in which the device's outcome gives it. A
  // value that is itself the text NULL would look the same.
  EXPECT_EQ(dev.text.toStdString(), (v ? *v : QStringLiteral("NULL")).toStdString()) << deviceSql.toStdString();
}

// The fixed cases cover repeated units, missing spaces, signs between items and mixed case; the
// random ones then look for spellings the device reads differently from PostgreSQL.
TEST(PgFunctions, IntervalTextsAreReadOnlyAsPostgresReadsThem) {
  // Traced through: '26 Month+21 days' from 2024-01-31 goes to 2026-03-31 and then to 2026-04-21,
  // the plus sign alone parting the two items. '3days 1month' adds the month first although it is
  // written last: 2024-02-29, then 2024-03-03.
  expectSqlCases({
      pair("SELECT ('2024-01-31'::timestamp + '1 month 1 month'::interval)::text",
           "SELECT pg_date_add_interval('2024-01-31', '1 month 1 month')"),
      pair("SELECT ('2024-01-31'::timestamp + '26 Month+21 days'::interval)::text",
           "SELECT pg_date_add_interval('2024-01-31', '26 Month+21 days')"),
      pair("SELECT ('2024-01-31'::timestamp + '1 day 2 days'::interval)::text",
           "SELECT pg_date_add_interval('2024-01-31', '1 day 2 days')"),
      pair("SELECT ('2024-01-31'::timestamp + '1 mon 2 months'::interval)::text",
           "SELECT pg_date_add_interval('2024-01-31', '1 mon 2 months')"),
      pair("SELECT ('2024-01-31'::timestamp + '1 month-2 days'::interval)::text",
           "SELECT pg_date_add_interval('2024-01-31', '1 month-2 days')"),
      pair("SELECT ('2024-01-31'::timestamp + '1+2 days'::interval)::text",
           "SELECT pg_date_add_interval('2024-01-31', '1+2 days')"),
      pair("SELECT ('2024-01-31 10:00:00'::timestamp + ' 26 Months +21 DAYS '::interval)::text",
           "SELECT pg_date_add_interval('2024-01-31 10:00:00', ' 26 Months +21 DAYS ')"),
      pair("SELECT ('2024-01-31'::timestamp + '- 1 mon'::interval)::text",
           "SELECT pg_date_add_interval('2024-01-31', '- 1 mon')"),
      pair("SELECT ('2024-01-31'::timestamp + '3days 1month'::interval)::text",
           "SELECT pg_date_add_interval('2024-01-31', '3days 1month')"),
  });
  // Random texts of one to three items (sign, count, unit) with the separators and slips texts have.
  std::mt19937_64 rng(29);
  // The empty sign is listed twice so that unsigned items, the common form, come up more often;
  // the single space among the joins is doubled for the same reason.
  const QStringList signs = {"", "", "-", "+", "- ", "+ "};
  // Leading zeros, a fraction and a missing count stand beside the plain numbers, to see that a
  // count is neither misread nor made up.
  const QStringList counts = {"1", "26", "0", "007", "12", "1.5", ""};
  const QStringList gaps = {" ", "", "  ", "\t"};
  // Some units are ones the device may turn down, and 'days ago' changes the sign of what comes
  // before it, so reading just the first word would give a wrong date.
  const QStringList units = {"month", "Months", "mon", "MONS", "day", "Days", "d", "year", "hour", "days ago", "mon,"};
  const QStringList joins = {" ", " ", "", ", ", "  "};
  int answered = 0;
  for (int k = 0; k < 200; ++k) {
    QString iv = QStringLiteral(" ").repeated(int(rng() % 2));
    // Counting down lets n tell whether another item follows, so a joiner is placed between items
    // and not after the last.
    for (int n = 1 + int(rng() % 3); n > 0; --n) {
      iv += signs[int(rng() % signs.size())] + counts[int(rng() % counts.size())] + gaps[int(rng() % gaps.size())] +
            units[int(rng() % units.size())];
      if (n > 1) iv += joins[int(rng() % joins.size())];
    }
    // The text is placed inside quotes unescaped; none of the parts above holds an apostrophe.
    // Starting from the 31st makes month clamping, and so the order of month and day steps, show
    // in the result.
    expectAgreesOrRefuses(QStringLiteral("SELECT ('2024-01-31 10:00:00'::timestamp + '%1'::interval)::text").arg(iv),
                          QStringLiteral("SELECT pg_date_add_interval('2024-01-31 10:00:00', '%1')").arg(iv), answered);
  }
  // Guards against a run in which nearly every text was refused and so hardly anything was
  // compared.
  EXPECT_GT(answered, 20) << "the random texts hardly ever formed an interval the device reads";
}

// The path argument is a PostgreSQL text array literal, with its own rules for braces, commas,
// backslashes, blanks and NULL, so it cannot simply be split at commas.
TEST(PgFunctions, JsonPathLiteralsAreReadAsPostgresReadsTextArrays) {
  // Member names are chosen to catch misreadings: '0x1' and '-1' look like numbers, 'a,b' holds
  // the delimiter, 'NULL' the null word and ' a' a leading blank. A path read wrongly therefore
  // tends to find a different value, not just nothing.
  const QString doc = QStringLiteral(
      R"({"a": [10, {"b": 7, "0x1": 1, "a,b": 2, "NULL": 3}, [5, 6]], "0": "zero", "a,b": "comma", "NULL": "n",)"
      R"( "{a}": "braces", " a": "space", "1": {"1": "one"}, "-1": "minus", "a b": "ab"})");
  // Giving arg both texts in one call fills both places in a single pass, so nothing inside the
  // document or the path is taken for a placeholder.
  const auto both = [&doc](const QString& path, const QString& refusal = {}) {
    return pair(QStringLiteral("SELECT ('%1'::jsonb #>> '%2')").arg(doc, path),
                QStringLiteral("SELECT pg_jsonb_path('%1', '%2', 1)").arg(doc, path), refusal);
  };
  // '{a,-1,0}' takes the last element of a and then its first, 5. A bare NULL is a null element
  // and the result is NULL, while a backslash inside the word makes it the ordinary key and finds
  // "n". '{1,1}' uses 1 as a member name twice and finds "one", since a step is an index only
  // within a list. 4294967297 and -4294967295 would both become 1 if cut to 32 bits, and must not
  // find that element.
  expectSqlCases({
      both("{a,0x1}"), both("{a,1,0x1}"), both("{NULL}"), both("{a,NULL}"), both("{null}"), both(R"({N\ULL})"),
      both(R"({a\,b})"), both("{{a}}", QStringLiteral("a JSON path")), both("{a,}"), both("{,a}"), both("{a,,b}"), both("{"), both("{a} x"),
      both("{a}}"), both(" { a , 1 , b } "), both("{ }"), both("{a b}"), both(R"({\ a})"), both("{1,1}"),
      both("{a,-1,0}"), both("{a,+1,b}"), both("{a,4294967297}"), both("{a,-4294967295}"), both("{a,01}"),
      both("{a,1 }"), both(R"({a,1\ })"), both("a,0"), both("{-1}"),
  });
  // A separate seed, so these paths do not depend on how many numbers another test draws.
  std::mt19937_64 rng(31);
  const QStringList pieces = {"{", "}", ",", " ", "\\", "a", "b", "0", "1", "-1", "+", "0x1", "NULL", "null",
                              "{a}", "a,b", "x", "2"};
  int answered = 0;
  for (int k = 0; k < 400; ++k) {
    // The opening brace goes by k being odd and the closing one by k modulo 4, so all four
    // combinations take equal turns: closing only, both, opening only, none. Malformed literals
    // are thus as well covered as closed ones.
    QString path = k % 2 ? QStringLiteral("{") : QString();
    // Up to six pieces, and none at all gives the bare braces or an empty text.
    for (int n = int(rng() % 7); n > 0; --n) path += pieces[int(rng() % pieces.size())];
    if (k % 4 < 2) path += u'}';
    expectAgreesOrRefuses(QStringLiteral("SELECT ('%1'::jsonb #>> '%2')").arg(doc, path),
                          QStringLiteral("SELECT pg_jsonb_path('%1', '%2', 1)").arg(doc, path), answered);
  }
  // Keeps the test from passing on refusals alone, as expectAgreesOrRefuses lets those through
  // without a count.
  EXPECT_GT(answered, 40) << "the random paths hardly ever formed a path the device reads";
}

// -2147483648 divided by -1 is 2147483648, one more than an int holds but an ordinary bigint. The
// neighbours show how narrow the refusal is: -2147483647 gives 2147483647 for int too, and
// -2147483649 can only have been a bigint. The remainder is 0 for every width, so pg_int_mod
// answers.
TEST(PgFunctions, SmallIntegerOperandsAtTheirLeastValue) {
  // PostgreSQL's integer and smallint have no negation of their least value; as bigints the division is fine.
  // The device does not know which the operands were, so it answers neither.
  expectSqlCases({
      pair("SELECT (-2147483648)::int / (-1)::int", "SELECT pg_int_div(-2147483648, -1)", "integer out of range"),
      pair("SELECT (-32768)::smallint / (-1)::smallint", "SELECT pg_int_div(-32768, -1)", "smallint out of range"),
      pair("SELECT (-2147483648)::int % (-1)::int", "SELECT pg_int_mod(-2147483648, -1)"),
      pair("SELECT (-2147483647)::int / (-1)::int", "SELECT pg_int_div(-2147483647, -1)"),
      pair("SELECT (-2147483649)::bigint / -1", "SELECT pg_int_div(-2147483649, -1)"),
  });
}

// SQLite integers have 64 bits, so the device receives values that a 32-bit parameter cannot hold.
// They must be refused rather than cut down or clamped.
TEST(PgFunctions, IntegerArgumentsPastTheirRangeAreRefused) {
  // PostgreSQL takes these arguments as its 32-bit integer: a wider value has no such function (a literal
  // or a bigint) or failed before the call (an int4 expression that overflowed), so the device answers none.
  const QString out = QStringLiteral("integer out of range");
  // The wide values are picked so that cutting them to 32 bits would give a believable answer:
  // 4294967298 would become 2 and left would return 'ab', 4294967297 would become 1 and fetch the
  // first element. Beside them stand 2147483647 and -2147483648, the last values within the range,
  // which must answer. The range check also comes before the rule that a NULL argument gives NULL.
  expectSqlCases({
      pair("SELECT left('h\u00e9llo', 2147483648)", "SELECT pg_left('h\u00e9llo', 2147483648)", out),
      pair("SELECT left('abc', -2147483649)", "SELECT pg_left('abc', -2147483649)", out),
      pair("SELECT left('abc', 4294967298)", "SELECT pg_left('abc', 4294967298)", out),
      pair("SELECT right('abc', 2147483648)", "SELECT pg_right('abc', 2147483648)", out),
      pair("SELECT right('abc', -9223372036854775808)", "SELECT pg_right('abc', -9223372036854775808)", out),
      pair("SELECT right('abc', 2147483647)", "SELECT pg_right('abc', 2147483647)"),
      pair("SELECT right('abc', -2147483647)", "SELECT pg_right('abc', -2147483647)"),
      // PostgreSQL negates the count in 32 bits, so the least value drops nothing.
      pair("SELECT right('h\u00e9llo', -2147483648)", "SELECT pg_right('h\u00e9llo', -2147483648)"),
      pair("SELECT split_part('a,b,c', ',', 2147483648)", "SELECT pg_split_part('a,b,c', ',', 2147483648)", out),
      pair("SELECT split_part('a,b,c', ',', -4294967295)", "SELECT pg_split_part('a,b,c', ',', -4294967295)", out),
      pair("SELECT split_part('a,b,c', ',', 2147483647)", "SELECT pg_split_part('a,b,c', ',', 2147483647)"),
      pair("SELECT split_part('a,b,c', ',', -2147483648)", "SELECT pg_split_part('a,b,c', ',', -2147483648)"),
      // Array subscripts are turned into int4, which fails past its range.
      pair("SELECT (ARRAY[1, 2, 3])[2147483648]", "SELECT pg_arr_get(pg_arr('i', 1, 2, 3), 2147483648, 'i')", out),
      pair("SELECT (ARRAY[1, 2, 3])[4294967297]", "SELECT pg_arr_get(pg_arr('i', 1, 2, 3), 4294967297, 'i')", out),
      pair("SELECT (ARRAY[1, 2, 3])[-2147483649]", "SELECT pg_arr_get(pg_arr('i', 1, 2, 3), -2147483649, 'i')", out),
      pair("SELECT (ARRAY[1, 2, 3])[-2147483648]", "SELECT pg_arr_get(pg_arr('i', 1, 2, 3), -2147483648, 'i')"),
      pair("SELECT array_to_string((ARRAY[1, 2, 3])[2:4294967298], ',')",
           "SELECT pg_arr_to_string(pg_arr_slice(pg_arr('i', 1, 2, 3), 2, 4294967298), ',', 'i')", out),
      pair("SELECT array_to_string((ARRAY[1, 2, 3])[-2147483649:2], ',')",
           "SELECT pg_arr_to_string(pg_arr_slice(pg_arr('i', 1, 2, 3), -2147483649, 2), ',', 'i')", out),
      pair("SELECT array_to_string((ARRAY[1, 2, 3])[-2147483648:2147483647], ',')",
           "SELECT pg_arr_to_string(pg_arr_slice(pg_arr('i', 1, 2, 3), -2147483648, 2147483647), ',', 'i')"),
      // jsonb's element index and integer deletion take int4 only.
      pair("SELECT '[1, 2, 3]'::jsonb -> 2147483648", "SELECT pg_jsonb_get('[1, 2, 3]', 2147483648, 0)", out),
      pair("SELECT '[1, 2, 3]'::jsonb ->> -4294967295", "SELECT pg_jsonb_get('[1, 2, 3]', -4294967295, 1)", out),
      pair("SELECT '[1, 2, 3]'::jsonb ->> -2147483648", "SELECT pg_jsonb_get('[1, 2, 3]', -2147483648, 1)"),
      pair("SELECT ('[1, 2, 3]'::jsonb - 4294967296)::text", "SELECT pg_jsonb_delete('[1, 2, 3]', 4294967296)", out),
      pair("SELECT ('[1, 2, 3]'::jsonb - (-2147483649))::text", "SELECT pg_jsonb_delete('[1, 2, 3]', -2147483649)", out),
      pair("SELECT ('[1, 2, 3]'::jsonb - (-2147483648))::text", "SELECT pg_jsonb_delete('[1, 2, 3]', -2147483648)"),
      // A numeric's places: PostgreSQL clamps those within int4 and has no round or trunc for wider ones.
      pair("SELECT round(1234.5678, 4294967298)::text", "SELECT pg_num_round('1234.5678', 4294967298)", out),
      pair("SELECT round(1234.5678, -4294967294)::text", "SELECT pg_num_round('1234.5678', -4294967294)", out),
      pair("SELECT trunc(1234.5678, 2147483648)::text", "SELECT pg_num_trunc('1234.5678', 2147483648)", out),
      pair("SELECT trunc(1234.5678, -9223372036854775808)::text",
           "SELECT pg_num_trunc('1234.5678', -9223372036854775808)", out),
      pair("SELECT round(1234.5678, -2147483648)::text", "SELECT pg_num_round('1234.5678', -2147483648)"),
      pair("SELECT trunc(-1234.5678, 2147483647)::text", "SELECT pg_num_trunc('-1234.5678', 2147483647)"),
      pair("SELECT make_date(2024, 1, 4294967297)::text", "SELECT pg_make_date(2024, 1, 4294967297)", out),
      pair("SELECT ('2024-01-01'::date + 4294967296)::text", "SELECT pg_date_add('2024-01-01', 4294967296)", out),
      // PostgreSQL rejects the call before it sees a NULL in another argument.
      pair("SELECT left(NULL, 2147483648)", "SELECT pg_left(NULL, 2147483648)", out),
      pair("SELECT (NULL::int[])[2147483648]", "SELECT pg_arr_get(NULL, 2147483648, 'i')", out),
      pair("SELECT NULL::jsonb -> 2147483648", "SELECT pg_jsonb_get(NULL, 2147483648, 0)", out),
      pair("SELECT make_date(NULL, 1, 2147483648)", "SELECT pg_make_date(NULL, 1, 2147483648)", out),
      pair("SELECT split_part('a,b', NULL, -2147483649)", "SELECT pg_split_part('a,b', NULL, -2147483649)", out),
      pair("SELECT left('abc', NULL)", "SELECT pg_left('abc', NULL)"),
  });
  // The range refusal also reaches the failing-function note, with the name of the called function
  // in front.
  EXPECT_EQ(failingNote("SELECT pg_left('abc', 2147483648)"), QStringLiteral("pg_left: integer out of range"));
}

// The previous test fixes chosen values; here each kind of call meets many values around the same
// edges, and refusals are held to a stricter rule than in expectAgreesOrRefuses.
TEST(PgFunctions, IntegerArgumentsAtRandomEdgesMatchPostgres) {
  // Each call as PostgreSQL and the device write it, with %1 and %2 for integers near the ends of the 32-bit and
  // 64-bit ranges. Where PostgreSQL errors the device refuses; where it answers the device gives the same,
  // except that the device may refuse a date outside the years it reads.
  struct Call {
    // Templates rather than finished statements, so one pair of integers can be written into both
    // sides alike. A template may leave out %2.
    QString pg, device;
    // Null means the device must answer whenever PostgreSQL does. Otherwise the function says for
    // which integers a refusal is also accepted; an answer is then still compared.
    bool (*mayRefuse)(qint64, qint64) = nullptr;
  };
  // Without captures, these lambdas convert to the plain function pointer that Call holds.
  const auto yearsOutside = [](qint64 y, qint64) { return y < 1 || y > 9999; };
  // From 2024-01-01, 700000 days back lie about 1916 years earlier and 2900000 days ahead about
  // 7940 years later. Both are inside the years 1 to 9999, so within these bounds a refusal counts
  // as a failure.
  const auto daysFar = [](qint64 n, qint64) { return n < -700000 || n > 2900000; };
  // round and substr appear under their ordinary names on the device as well, so those are held to
  // PostgreSQL's rules beside the pg_ functions. The round results are compared as float8.
  const std::vector<Call> calls = {
      {"left('h\u00e9llo', %1)", "pg_left('h\u00e9llo', %1)"},
      {"right('h\u00e9llo', %1)", "pg_right('h\u00e9llo', %1)"},
      {"left(NULL, %1)", "pg_left(NULL, %1)"},
      {"split_part('a,b,c', ',', %1)", "pg_split_part('a,b,c', ',', %1)"},
      {"(ARRAY[1, 2, 3])[%1]", "pg_arr_get(pg_arr('i', 1, 2, 3), %1, 'i')"},
      {"array_to_string((ARRAY[1, 2, 3])[%1:%2], ',')",
       "pg_arr_to_string(pg_arr_slice(pg_arr('i', 1, 2, 3), %1, %2), ',', 'i')"},
      {"'[1, 2, 3]'::jsonb ->> %1", "pg_jsonb_get('[1, 2, 3]', %1, 1)"},
      {"NULL::jsonb -> %1", "pg_jsonb_get(NULL, %1, 0)"},
      {"('[1, 2, 3]'::jsonb - %1)::text", "pg_jsonb_delete('[1, 2, 3]', %1)"},
      {"round(1234.5678, %1)::text", "pg_num_round('1234.5678', %1)"},
      {"trunc(-1234.5678, %1)::text", "pg_num_trunc('-1234.5678', %1)"},
      {"round(1234.5678, %1)::float8", "round(1234.5678, %1)"},
      {"round(1250, %1)::float8", "round(1250, %1)"},
      {"substr('h\u00e9llo', %1)", "substr('h\u00e9llo', %1)"},
      {"substr('h\u00e9llo', %1, %2)", "substr('h\u00e9llo', %1, %2)"},
      {"make_date(2024, 2, %1)::text", "pg_make_date(2024, 2, %1)"},
      {"make_date(%1, 1, 1)::text", "pg_make_date(%1, 1, 1)", yearsOutside},
      {"('2024-01-01'::date + %1)::text", "pg_date_add('2024-01-01', %1)", daysFar},
  };
  // 2 to the 63rd does not fit a signed 64-bit integer, hence __int128. The small edges sit where
  // the calls themselves change: 3 is the length of the lists and 29 the last day of February
  // 2024.
  const std::vector<__int128> edges = {0, 1, 3, 29, std::int64_t(1) << 31, std::int64_t(1) << 32,
                                       std::int64_t(1) << 62, __int128(1) << 63};
  std::mt19937_64 rng(37);
  // An edge, either sign, moved by up to two.
  const auto pick = [&]() -> __int128 {
    // The shift of -2 to 2 lands on, just inside and just past each edge: 2 to the 31st less one
    // is the greatest int, and negated without a shift it is the least.
    __int128 v = edges[rng() % edges.size()] + __int128(int(rng() % 5) - 2);
    return rng() % 2 ? -v : v;
  };
  // QString has no conversion for __int128, so the digits are made by hand.
  const auto text = [](__int128 v) {
    const bool negative = v < 0;
    // Working on the unsigned magnitude lets the remainder below stay non-negative for either
    // sign.
    unsigned __int128 m = negative ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
    QString digits;
    // The lowest digit comes out first, hence prepend. The do loop runs at least once, so zero
    // gives "0" rather than an empty text.
    do digits.prepend(QChar(u'0' + int(m % 10))); while ((m /= 10) != 0);
    // The brackets keep the minus sign apart from an operator in the template, as in the jsonb
    // deletion, where another minus stands right before the number.
    return negative ? QStringLiteral("(-%1)").arg(digits) : digits;
  };
  int answered = 0, refused = 0;
  for (int k = 0; k < 600; ++k) {
    // Calls take turns rather than being drawn, so with 600 rounds each of them is tried more than
    // 30 times.
    const Call& c = calls[std::size_t(k) % calls.size()];
    const __int128 a = pick(), b = pick();
    // replace works on a copy, leaving the template whole for later rounds. Unlike arg, it is
    // content when a template has no %2, and a written number has no percent sign that the second
    // replace could catch.
    const QString pgSql = QStringLiteral("SELECT ") + QString(c.pg).replace("%1", text(a)).replace("%2", text(b));
    const QString devSql =
        QStringLiteral("SELECT ") + QString(c.device).replace("%1", text(a)).replace("%2", text(b));
    const PgCluster::Result pg = PgCluster::shared().query(pgSql);
    // A fresh device per call keeps one call's state out of the next.
    DeviceDb device;
    const DeviceOutcome dev = device.run(devSql);
    // An error in PostgreSQL obliges the device to refuse, whatever mayRefuse says; the wording of
    // the two errors is not compared.
    if (pg.failed) {
      ++refused;
      EXPECT_TRUE(dev.failed) << devSql.toStdString() << "\n  PostgreSQL rejects it (" << pg.error.toStdString()
                              << ") but the device answered " << dev.text.toStdString();
      // There is no row to read after an error.
      continue;
    }
    const auto& v = pg.rows.at(0).at(0);
    const QString want = v ? *v : QStringLiteral("NULL");
    // mayRefuse takes 64-bit numbers, while b can lie beyond them even when the call does not use
    // it. Such a value is passed as 0 instead of being cut to some unrelated number.
    const auto small = [](__int128 x) { return x >= INT64_MIN && x <= INT64_MAX ? qint64(x) : qint64(0); };
    // A permitted refusal is left out of the count, so answered stands for calls whose results
    // were really compared.
    if (dev.failed && c.mayRefuse && c.mayRefuse(small(a), small(b))) continue;
    ++answered;
    // One check covers a refusal and a wrong answer, and the message tells which it was. The texts
    // are cut to 80 characters because rounding to a huge number of places can print a very long
    // number.
    EXPECT_TRUE(!dev.failed && dev.text == want)
        << devSql.toStdString() << "\n  PostgreSQL: " << want.left(80).toStdString() << "\n  device: "
        << (dev.failed ? "refusal " + dev.error.toStdString() : dev.text.left(80).toStdString());
  }
  // Two floors, one for each branch of the loop: should the drawn integers drift to one side of
  // the ranges, the other rule would go untested without any failure.
  EXPECT_GT(answered, 100) << "the random calls hardly ever fell within the range";
  EXPECT_GT(refused, 100) << "the random calls hardly ever fell past the range";
}

}  // namespace pg_functions_test
