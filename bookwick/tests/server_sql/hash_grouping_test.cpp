// A grouping SQLite would sort runs as one read into a hash table by its key; every row, value and type
// it gives is the one SQLite's sort gives, and a grouping outside the shape is left as it came.
#include "services/server_sql/hash_grouping.h"

#include "pg_oracle.h"
#include "services/server_sql/grouping_key.h"
#include "services/server_sql/idle_index_walk.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace hash_grouping_test {

// Ledger names that tie, are the start of one another, are empty or NULL, and hold bytes past ASCII.
const std::vector<std::string> kHgLedgers = {"Bank",  "Bank 1", "Bank 10", "",    "Café", "Cafe", "Ünal Traders",
                                             "कर खाता", "5",      "bank",    "Z\x01"};

// Rows of the entries table, the same for a seed: amounts of two places, integers, NULLs, values past the
// machine-word path, and a ledger ("Idle") whose amounts are all NULL.
struct HgRow {
  std::optional<std::string> ledger;
  std::string date;
  std::optional<std::string> amount;  // SQL text of the value
};

std::vector<HgRow> hgRows(unsigned seed, int n) {
  std::mt19937 rng(seed);
  std::vector<HgRow> rows;
  for (int i = 0; i < n; ++i) {
    HgRow r;
    const unsigned pick = rng() % (kHgLedgers.size() + 2);
    if (pick < kHgLedgers.size()) r.ledger = kHgLedgers[pick];
    if (pick == kHgLedgers.size()) r.ledger = "Idle";
    char date[16];
    std::snprintf(date, sizeof date, "2024-%02u-%02u", rng() % 12 + 1, rng() % 28 + 1);
    r.date = date;
    const unsigned kind = rng() % 10;
    char amount[48];
    if (r.ledger == std::optional<std::string>("Idle") || kind == 0) {
      r.amount = std::nullopt;
    } else if (kind == 1) {
      std::snprintf(amount, sizeof amount, "%d", int(rng() % 2000) - 1000);
      r.amount = amount;
    } else if (kind == 2) {
      std::snprintf(amount, sizeof amount, "%u.%04u", rng() % 100, rng() % 10000);
      r.amount = amount;
    } else {
      const long long paise = static_cast<long long>(rng() % 2000000) - 1000000;
      std::snprintf(amount, sizeof amount, "%s%lld.%02lld", paise < 0 ? "-" : "", std::llabs(paise) / 100,
                    std::llabs(paise) % 100);
      r.amount = amount;
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

std::string hgSqlText(const std::optional<std::string>& v) {
  if (!v) return "NULL";
  std::string out = "'";
  for (const char c : *v) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// Every value of every row with its type, floats to the bit.
std::string hgExactRows(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
    return std::string("prepare failed: ") + sqlite3_errmsg(db);
  std::string out;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      const int type = sqlite3_column_type(st, c);
      out += std::to_string(type) + ":";
      if (type == SQLITE_FLOAT) {
        char b[48];
        std::snprintf(b, sizeof b, "%a", sqlite3_column_double(st, c));
        out += b;
      } else if (type != SQLITE_NULL) {
        out.append(static_cast<const char*>(sqlite3_column_blob(st, c)), std::size_t(sqlite3_column_bytes(st, c)));
      }
      out += '|';
    }
    out += '\n';
  }
  if (rc != SQLITE_DONE) out += std::string("failed: ") + sqlite3_errmsg(db);
  sqlite3_finalize(st);
  return out;
}

class HashGrouping : public ::testing::Test {
 protected:
  void SetUp() override { fill(db_, 7, 600); }

  static void fill(DeviceDb& db, unsigned seed, int n) {
    std::string sql =
        "CREATE TABLE lines(ledger TEXT, date TEXT NOT NULL, amount REAL, kind, big REAL, note TEXT);"
        "CREATE TABLE named(name TEXT COLLATE NOCASE, n INTEGER);"
        "CREATE TABLE indexed(ledger TEXT, amount REAL); CREATE INDEX indexed_ledger ON indexed(ledger, amount);"
        "INSERT INTO named VALUES ('a', 1), ('A', 2), ('b', 3); INSERT INTO indexed VALUES ('a', 1), ('b', 2);";
    int i = 0;
    for (const HgRow& r : hgRows(seed, n)) {
      // kind mixes 1 and 1.0 (one group, two values), '1' and NULL; big holds amounts past 10^11 and
      // digits past four places; note holds texts a sum cannot read as numbers.
      const char* kinds[] = {"1", "1.0", "'1'", "NULL", "2"};
      const char* bigs[] = {"123456789012.5", "0.00001", "-1e15", "3", "NULL", "2.25"};
      sql += "INSERT INTO lines VALUES (" + hgSqlText(r.ledger) + ", '" + r.date + "', " +
             r.amount.value_or("NULL") + ", " + kinds[i % 5] + ", " + bigs[i % 6] + ", " +
             (i % 3 ? "'x" + std::to_string(i % 4) + "'" : std::string("NULL")) + ");";
      ++i;
    }
    db.exec(QString::fromStdString(sql));
  }

  // The statement as the runner ran it before the hash table: its idle index walks, then one key.
  std::string sortedForm(const std::string& sql) {
    const QByteArray u = QByteArray::fromStdString(sql);
    const auto walked = sqlWithoutIdleIndexWalks(db_.db(), u);
    const auto keyed = sqlWithGroupingKeys(db_.db(), walked.value_or(u));
    return keyed ? keyed->toStdString() : walked.value_or(u).toStdString();
  }

  DeviceDb db_;
};

TEST_F(HashGrouping, GroupingsReadThroughTheHashTableGiveSqlitesOwnRows) {
  const char* cases[] = {
      // The dashboard's monthly balance.
      "SELECT ledger, month, s, pg_sum_f8(s) OVER (PARTITION BY ledger ORDER BY month ROWS UNBOUNDED PRECEDING) "
      "FROM (SELECT ledger, substr(date, 1, 7) AS month, sum(amount) AS s FROM lines GROUP BY ledger, month)",
      // Counts of rows and of values, a term not shown, a WHERE, a term in another case than its column.
      "SELECT substr(date, 1, 7) m, count(*), count(amount), sum(amount) FROM lines WHERE date > '2024-03' "
      "GROUP BY m, LEDGER",
      "SELECT date, ledger, count(*) AS n, ledger AS again FROM lines GROUP BY ledger, date",
      // Sums past the machine-word path; a sum of texts among numbers is the sum's own refusal.
      "SELECT ledger, sum(big), count(big) FROM lines GROUP BY ledger",
      "SELECT ledger, sum(kind) FROM lines GROUP BY ledger",
      // A function's refusal on some row: the grouping as it came names the refusal it meets.
      "SELECT ledger, sum(length(substr(note, 1, CASE WHEN amount > 0 THEN 3 ELSE -1 END))) FROM lines "
      "GROUP BY ledger, date",
      // 1 and 1.0 are one group whose value depends on which row SQLite meets first: run as it came.
      "SELECT kind, count(*), sum(amount) FROM lines GROUP BY kind",
      // A sum of texts is the sum's own refusal.
      "SELECT ledger, sum(note) FROM lines GROUP BY ledger",
      // The outer query compares a grouping's column with its affinity: '5' = 5 for a TEXT column only.
      "SELECT * FROM (SELECT ledger, count(*) AS n, substr(date, 1, 4) AS y FROM lines GROUP BY ledger, y) "
      "WHERE ledger = 5 OR ledger > 'Bank' OR n = '3' ORDER BY n, ledger",
      // A scalar subquery takes the first group; an inner grouping under an outer one.
      "SELECT (SELECT sum(amount) FROM lines GROUP BY date, ledger), 1",
      "SELECT m, count(*), sum(s) FROM (SELECT substr(date, 1, 7) AS m, ledger, sum(amount) AS s FROM lines "
      "GROUP BY m, ledger) GROUP BY m",
      // No rows at all.
      "SELECT ledger, sum(amount) FROM lines WHERE date < '2000' GROUP BY ledger, date",
  };
  for (const char* sql : cases) {
    const auto hashed = sqlWithHashGroupings(db_.db(), QByteArray(sql));
    ASSERT_TRUE(hashed) << sql;
    EXPECT_NE(hashed->indexOf("pg_hash_groups("), -1) << sql;
    const std::string expected = hgExactRows(db_.db(), sortedForm(sql));
    if (std::string(sql).find("-1 END") != std::string::npos) EXPECT_NE(expected.find("failed: "), std::string::npos);
    EXPECT_EQ(hgExactRows(db_.db(), sqlAsTheRunnerRunsIt(db_.db(), QByteArray(sql)).value().toStdString()), expected)
        << sql;
    EXPECT_EQ(hgExactRows(db_.db(), sql), expected) << sql;
  }
}

// The read checks every number of a group against the group's first: where its rows come in another order
// than the grouping's own, 1 and 1.0 of one group would show the kind of another row than SQLite shows.
TEST_F(HashGrouping, AGroupOfNumbersOfTwoKindsGivesWhatTheGroupingAsItCameGives) {
  const std::string asCame = "SELECT kind, count(*) FROM lines GROUP BY kind";
  const std::string read = "SELECT b0, b1 FROM pg_hash_groups('" + asCame +
                           "', 'SELECT kind FROM (SELECT kind FROM lines ORDER BY rowid DESC)', 'g0,c,;1')";
  const std::string expected = hgExactRows(db_.db(), asCame);
  ASSERT_NE(expected.find("1:1|"), std::string::npos) << expected;
  EXPECT_EQ(hgExactRows(db_.db(), read), expected);
}

TEST_F(HashGrouping, GroupingsOutsideTheShapeAreLeftAsTheyCame) {
  const char* cases[] = {
      "SELECT ledger, sum(amount) FROM lines GROUP BY ledger HAVING count(*) > 2",
      "SELECT ledger, sum(amount) FROM lines GROUP BY ledger ORDER BY 2",
      "SELECT ledger, sum(amount) FROM lines GROUP BY ledger LIMIT 3",
      "SELECT DISTINCT ledger, count(*) FROM lines GROUP BY ledger, date",
      "SELECT ledger, sum(amount) FROM lines WHERE date > ? GROUP BY ledger",
      "WITH l AS (SELECT * FROM lines) SELECT ledger, sum(amount) FROM l GROUP BY ledger",
      "SELECT date, (SELECT count(*) FROM lines i WHERE i.date = o.date GROUP BY i.ledger) FROM lines o",
      "SELECT ledger, min(amount), max(amount) FROM lines GROUP BY ledger",
      "SELECT ledger, date, sum(amount) FROM lines GROUP BY ledger",
      "SELECT ledger COLLATE NOCASE, count(*) FROM lines GROUP BY ledger",
      "SELECT * FROM (SELECT name, count(*) AS c FROM named GROUP BY name, n) WHERE name = 'A'",
      "SELECT ledger, count(*) FROM lines GROUP BY 1",
      "SELECT ledger, sum(amount) OVER () FROM lines GROUP BY ledger",
      "SELECT ledger, sum(DISTINCT amount) FROM lines GROUP BY ledger",
      "SELECT ledger, CAST(amount AS INTEGER), count(*) FROM lines GROUP BY ledger, CAST(amount AS INTEGER)",
      // An index gives the GROUP BY its order: nothing is sorted.
      "SELECT ledger, sum(amount) FROM indexed GROUP BY ledger",
  };
  for (const char* sql : cases) {
    const auto hashed = sqlWithHashGroupings(db_.db(), QByteArray(sql));
    EXPECT_FALSE(hashed) << sql << " became " << hashed.value_or("").toStdString();
  }
}

// Where sum() is SQLite's own (no statement of the batch has a guard), the grouping with a sum runs as it
// came inside the read and gives SQLite's own answer.
TEST(HashGroupingPlainSum, SqlitesOwnSumIsLeftToSqlite) {
  DeviceDb db(false);
  db.exec("CREATE TABLE t(k TEXT, d TEXT, v REAL); INSERT INTO t VALUES ('a', 'x', 0.1), ('a', 'x', 0.2), "
          "('b', 'y', 1e20), ('b', 'y', 1), ('b', 'y', -1e20), ('a', 'z', NULL)");
  const std::string sql = "SELECT k, d, sum(v), count(*) FROM t GROUP BY k, d";
  const auto hashed = sqlAsTheRunnerRunsIt(db.db(), QByteArray::fromStdString(sql));
  ASSERT_TRUE(hashed);
  ASSERT_NE(hashed->indexOf("pg_hash_groups("), -1);
  EXPECT_EQ(hgExactRows(db.db(), hashed->toStdString()), hgExactRows(db.db(), sql));
}

// Random books against PostgreSQL through the runner's form: the monthly balance with its counts, NULL
// ledgers and amounts, a ledger of only NULL amounts, ties, and texts past ASCII (compared in byte order).
TEST(HashGroupingAgainstPostgres, RandomMonthlyBalancesAnswerAsPostgres) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    const std::vector<HgRow> rows = hgRows(seed, 300);
    DeviceDb device;
    std::string inserts = "CREATE TABLE lines(ledger TEXT, date TEXT NOT NULL, amount REAL);";
    std::string values;
    for (const HgRow& r : rows) {
      inserts += "INSERT INTO lines VALUES (" + hgSqlText(r.ledger) + ", '" + r.date + "', " +
                 r.amount.value_or("NULL") + ");";
      values += std::string(values.empty() ? "" : ", ") + "(" + hgSqlText(r.ledger) + "::text, '" + r.date + "', " +
                r.amount.value_or("NULL") + "::numeric)";
    }
    device.exec(QString::fromStdString(inserts));
    const QString deviceSql = QStringLiteral(
        "SELECT ledger, month, s, n, c, pg_sum_f8(s) OVER (PARTITION BY ledger ORDER BY month ROWS UNBOUNDED "
        "PRECEDING) FROM (SELECT ledger, substr(date, 1, 7) AS month, sum(amount) AS s, count(*) AS n, "
        "count(amount) AS c FROM lines GROUP BY ledger, month) ORDER BY ledger, month");
    ASSERT_NE(sqlAsTheRunnerRunsIt(device.db(), deviceSql.toUtf8()).value_or("").indexOf("pg_hash_groups("), -1);
    const DeviceOutcome got = device.run(deviceSql);
    ASSERT_FALSE(got.failed) << got.error.toStdString();
    const QString pg = pgText(QString::fromStdString(
        "SELECT ledger, month, s::float8, n, c, (sum(s) OVER (PARTITION BY ledger ORDER BY month ROWS UNBOUNDED "
        "PRECEDING))::float8 FROM (SELECT ledger, substr(d, 1, 7) AS month, sum(a) AS s, count(*) AS n, count(a) AS c FROM "
        "(VALUES " + values + ") AS t(ledger, d, a) GROUP BY 1, 2) q ORDER BY ledger COLLATE \"C\" NULLS FIRST, "
        "month"));
    EXPECT_EQ(got.text.toStdString(), pg.toStdString()) << "seed " << seed;
  }
}

}  // namespace hash_grouping_test
