// A GROUP BY of several terms runs as a GROUP BY of one key whose bytes order and compare as SQLite orders
// and compares the terms; a statement where that could change anything is left as it came.
#include "services/server_sql/grouping_key.h"

#include "memory_sqlite.h"
#include "pg_oracle.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

namespace grouping_key_test {

class GroupingKey : public MemorySqlite {
 protected:
  void SetUp() override {
    MemorySqlite::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(registerGroupingKey(db_), SQLITE_OK);
    exec("CREATE TABLE entries(ledger TEXT NOT NULL, amount REAL NOT NULL, date TEXT NOT NULL, kind);"
         "CREATE INDEX entries_ledger ON entries(ledger, amount);"
         "CREATE TABLE named(name TEXT COLLATE NOCASE, n INTEGER);"
         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 499)"
         " INSERT INTO entries SELECT 'L' || (i * 7 % 13), (i * 37 % 101) - 50.25,"
         " '2024-' || printf('%02d', i % 12 + 1) || '-01', CASE i % 4 WHEN 0 THEN 1 WHEN 1 THEN 1.0 WHEN 2 THEN '1'"
         " ELSE NULL END FROM n;"
         "INSERT INTO named VALUES ('a', 1), ('A', 1), ('b', 2);");
  }

  std::optional<std::string> keyed(const std::string& sql) {
    const auto s = sqlWithGroupingKeys(db_, QByteArray::fromStdString(sql));
    if (!s) return std::nullopt;
    return s->toStdString();
  }
};

// Every pair of values, and of pairs of values, orders by its keys as SQLite orders the values themselves:
// NULL first and equal to NULL, numbers by value (an integer and a real of one value alike, integers past
// 2^53 apart from their nearest real), then texts and blobs by their bytes, a start before what goes on.
TEST_F(GroupingKey, KeysOrderAndCompareAsSqliteDoes) {
  const std::vector<std::string> values = {
      "NULL", "0", "0.0", "-0.0", "1", "1.0", "1.5", "-1", "-1.5", "-9223372036854775808", "9223372036854775807",
      "9223372036854775806", "9007199254740993", "9007199254740992.0", "9223372036854775807.0", "1e300", "-1e300",
      "9e999", "-9e999", "''", "'a'", "'a' || char(0)", "'a' || char(0) || 'b'", "'ab'", "'b'", "char(255)",
      "char(233)", "x''", "x'00'", "x'0001'", "x'01'", "'1'"};
  const auto sign = [&](const std::string& sql) { return std::stoi(rows("SELECT " + sql)); };
  const auto sqliteOrder = [](const std::string& a, const std::string& b) {
    return "CASE WHEN (" + a + ") IS (" + b + ") THEN 0 WHEN (" + a + ") IS NULL THEN -1 WHEN (" + b +
           ") IS NULL THEN 1 WHEN (" + a + ") < (" + b + ") THEN -1 ELSE 1 END";
  };
  const auto keyOrder = [](const std::string& a, const std::string& b) {
    return "(pg_group_key(" + a + ") > pg_group_key(" + b + ")) - (pg_group_key(" + a + ") < pg_group_key(" + b +
           "))";
  };
  for (const std::string& a : values)
    for (const std::string& b : values) EXPECT_EQ(sign(keyOrder(a, b)), sign(sqliteOrder(a, b))) << a << " against " << b;
  const std::vector<std::string> few = {"NULL", "1", "1.0", "2", "''", "'a'", "'a' || char(0)", "x'00'"};
  for (const std::string& a1 : few)
    for (const std::string& b1 : few)
      for (const std::string& a2 : few)
        for (const std::string& b2 : few) {
          const int first = sign(sqliteOrder(a1, a2));
          const int expected = first != 0 ? first : sign(sqliteOrder(b1, b2));
          EXPECT_EQ(sign(keyOrder(a1 + ", " + b1, a2 + ", " + b2)), expected)
              << "(" << a1 << ", " << b1 << ") against (" << a2 << ", " << b2 << ")";
        }
}

TEST_F(GroupingKey, GroupingsOfSeveralTermsRunAsOneKeyWithTheSameRows) {
  const struct {
    std::string sql, expected;
  } cases[] = {
      {"SELECT ledger, substr(date, 1, 7) AS m, sum(amount), count(*) FROM entries NOT INDEXED GROUP BY ledger, m",
       "SELECT ledger, substr(date, 1, 7) AS m, sum(amount), count(*) FROM entries NOT INDEXED GROUP BY "
       "pg_group_key(ledger, m)"},
      // The dashboard's shape, the grouping inside a subquery under a window; a HAVING ends the terms.
      {"SELECT ledger, m, s, sum(s) OVER (PARTITION BY ledger ORDER BY m ROWS UNBOUNDED PRECEDING) FROM (SELECT "
       "ledger, substr(date, 1, 7) AS m, sum(amount) AS s FROM entries NOT INDEXED GROUP BY ledger, m HAVING "
       "count(*) > 1)",
       "SELECT ledger, m, s, sum(s) OVER (PARTITION BY ledger ORDER BY m ROWS UNBOUNDED PRECEDING) FROM (SELECT "
       "ledger, substr(date, 1, 7) AS m, sum(amount) AS s FROM entries NOT INDEXED GROUP BY pg_group_key(ledger, m) "
       "HAVING count(*) > 1)"},
      // Terms with calls and commas of their own, mixed kinds of value (1 and 1.0 are one group, '1' another,
      // NULL a third), two groupings in one statement; a GROUP BY in a literal or a comment is no clause.
      {"SELECT 'GROUP BY a, b', CAST(kind AS INTEGER), typeof(kind) = 'text', n, count(*) FROM (SELECT kind, "
       "substr(ledger, 1, 2) AS n FROM entries) /* GROUP BY x, y */ GROUP BY kind, substr(n, 1, 2)",
       "SELECT 'GROUP BY a, b', CAST(kind AS INTEGER), typeof(kind) = 'text', n, count(*) FROM (SELECT kind, "
       "substr(ledger, 1, 2) AS n FROM entries) /* GROUP BY x, y */ GROUP BY pg_group_key(kind, substr(n, 1, 2))"},
      {"SELECT l, c FROM (SELECT ledger AS l, date, count(*) AS c FROM entries NOT INDEXED GROUP BY ledger, date) "
       "GROUP BY l, c",
       "SELECT l, c FROM (SELECT ledger AS l, date, count(*) AS c FROM entries NOT INDEXED GROUP BY "
       "pg_group_key(ledger, date)) GROUP BY pg_group_key(l, c)"},
  };
  for (const auto& c : cases) {
    const auto got = keyed(c.sql);
    ASSERT_TRUE(got) << c.sql;
    EXPECT_EQ(*got, c.expected);
    const std::string before = rows(c.sql);
    EXPECT_FALSE(before.empty()) << c.sql;
    EXPECT_EQ(rows(*got), before) << c.sql;
  }
}

TEST_F(GroupingKey, GroupingsTheKeyCouldChangeAreLeftAsTheyCame) {
  const char* cases[] = {
      // One term: its own comparison is already one field.
      "SELECT ledger, count(*) FROM entries NOT INDEXED GROUP BY ledger",
      // Positions in the result list, however written.
      "SELECT ledger, date, count(*) FROM entries NOT INDEXED GROUP BY 1, 2",
      "SELECT ledger, date, count(*) FROM entries NOT INDEXED GROUP BY ledger, +2",
      "SELECT ledger, date, count(*) FROM entries NOT INDEXED GROUP BY (1), date",
      "SELECT ledger, date, count(*) FROM entries NOT INDEXED GROUP BY 1 COLLATE BINARY, date",
      // Orders that are not SQLite's bytes: a term's collation, a column's, one elsewhere in the statement.
      "SELECT ledger, date, count(*) FROM entries NOT INDEXED GROUP BY ledger COLLATE NOCASE, date",
      "SELECT name, n, count(*) FROM named GROUP BY name, n",
      "SELECT ledger, date, count(*) FROM entries NOT INDEXED GROUP BY ledger, date ORDER BY ledger COLLATE NOCASE",
      // The GROUP BY's order also gives the ORDER BY, or an index gives it: the key would add a sort.
      "SELECT ledger, date, count(*) FROM entries NOT INDEXED GROUP BY ledger, date ORDER BY ledger, date",
      "SELECT ledger, amount, count(*) FROM entries GROUP BY ledger, amount",
      // Nothing SQLite can plan.
      "SELECT nothing FROM nowhere GROUP BY a, b",
  };
  for (const char* sql : cases) EXPECT_FALSE(keyed(sql)) << sql << " became " << keyed(sql).value_or("");
}

// The dashboard's monthly balance as the runner runs it, against PostgreSQL: a NULL ledger, a ledger that
// is the start of another, integers and months that tie.
TEST(GroupingKeyAgainstPostgres, MonthlyRunningBalanceAnswersAsPostgres) {
  const QString rows = QStringLiteral(
      "('Bank', 150, '2024-04-03'), ('Bank 1', 200, '2024-04-30'), ('Bank', -50, '2024-05-01'), (NULL, 10, "
      "'2024-04-09'), ('Bank', 25, '2024-04-15'), (NULL, 5, '2024-06-01'), ('Cash', 7, '2024-04-01'), ('Bank 1', 1, "
      "'2024-06-11'), ('Cash', -7, '2024-04-30')");
  const QString device = QStringLiteral(
      "SELECT ledger, month, s, sum(s) OVER (PARTITION BY ledger ORDER BY month ROWS UNBOUNDED PRECEDING) FROM (SELECT "
      "column1 AS ledger, substr(column3, 1, 7) AS month, sum(column2) AS s FROM (VALUES %1) GROUP BY ledger, month) "
      "ORDER BY ledger, month")
                             .arg(rows);
  DeviceDb db;
  ASSERT_TRUE(sqlWithGroupingKeys(db.db(), device.toUtf8()));
  expectSqlCases({{QStringLiteral("SELECT ledger, month, s, sum(s) OVER (PARTITION BY ledger ORDER BY month ROWS "
                                  "UNBOUNDED PRECEDING) FROM (SELECT ledger, to_char(d::date, 'YYYY-MM') AS month, "
                                  "sum(a) AS s FROM (VALUES %1) AS t(ledger, a, d) GROUP BY 1, 2) q ORDER BY ledger "
                                  "NULLS FIRST, month")
                       .arg(rows),
                   device}});
}

}  // namespace grouping_key_test
