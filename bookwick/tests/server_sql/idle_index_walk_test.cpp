// A GROUP BY over a whole table that SQLite would read through an index with a lookup per row, whether it
// then sorts anyway or the index gives its order, is run on the table's own order unless the statement
// may stop early; every other statement is left as it came.
#include "services/server_sql/idle_index_walk.h"

#include "memory_sqlite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace idle_index_walk_test {

class IdleIndexWalk : public MemorySqlite {
 protected:
  void SetUp() override {
    MemorySqlite::SetUp();
    if (HasFatalFailure()) return;
    // No ANALYZE: SQLite then takes the table for a million rows, as large as the walk's cost shows.
    exec("CREATE TABLE entries(ledger TEXT NOT NULL, amount REAL NOT NULL, date TEXT NOT NULL);"
         "CREATE INDEX entries_ledger ON entries(ledger, amount);"
         "CREATE TABLE ledgers(name TEXT PRIMARY KEY, parent TEXT);"
         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 499)"
         " INSERT INTO entries SELECT 'L' || (i * 7 % 13), (i * 37 % 101) - 50.25,"
         " '2024-' || printf('%02d', i % 12 + 1) || '-01' FROM n;"
         "INSERT INTO ledgers SELECT DISTINCT ledger, 'P' FROM entries;");
  }

  std::vector<std::string> plan(const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(st) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    return out;
  }

  std::optional<std::string> steered(const std::string& sql, const std::function<void(sqlite3_stmt*)>& bind = {}) {
    const auto s = sqlWithoutIdleIndexWalks(db_, QByteArray::fromStdString(sql), bind);
    if (!s) return std::nullopt;
    return s->toStdString();
  }
};

TEST_F(IdleIndexWalk, GroupingsThatSortEveryRowReadTheTableInItsOrderWithTheSameRows) {
  const struct {
    std::string sql, expected;
  } cases[] = {
      {"SELECT ledger, substr(date, 1, 7) AS m, sum(amount) FROM entries GROUP BY ledger, m",
       "SELECT ledger, substr(date, 1, 7) AS m, sum(amount) FROM entries NOT INDEXED GROUP BY ledger, m"},
      // The dashboard's shape: the grouping inside a subquery, under a window.
      {"SELECT ledger, m, s, sum(s) OVER (PARTITION BY ledger ORDER BY m ROWS UNBOUNDED PRECEDING) FROM (SELECT "
       "ledger, substr(date, 1, 7) AS m, sum(amount) AS s FROM entries GROUP BY ledger, m)",
       "SELECT ledger, m, s, sum(s) OVER (PARTITION BY ledger ORDER BY m ROWS UNBOUNDED PRECEDING) FROM (SELECT "
       "ledger, substr(date, 1, 7) AS m, sum(amount) AS s FROM entries NOT INDEXED GROUP BY ledger, m)"},
      // The plan names an aliased table by its alias; the name also stands in a literal, a quoted alias
      // and comments, which are not the table.
      {"SELECT 'entries' AS \"entries\", -- entries\n e.ledger, count(*) FROM main.entries AS e /* e */ GROUP BY "
       "e.ledger, e.date",
       "SELECT 'entries' AS \"entries\", -- entries\n e.ledger, count(*) FROM main.entries AS e NOT INDEXED /* e */ "
       "GROUP BY e.ledger, e.date"},
      {"SELECT \"Ledger\", max(date) FROM \"entries\" GROUP BY ledger, date",
       "SELECT \"Ledger\", max(date) FROM \"entries\" NOT INDEXED GROUP BY ledger, date"},
  };
  for (const auto& c : cases) {
    ASSERT_NE(plan(c.sql).size(), 0u) << c.sql;
    const auto got = steered(c.sql);
    ASSERT_TRUE(got) << c.sql;
    EXPECT_EQ(*got, c.expected);
    for (const std::string& row : plan(*got)) EXPECT_EQ(row.find("USING INDEX"), std::string::npos) << *got;
    EXPECT_EQ(rows(*got), rows(c.sql)) << c.sql;
  }
}

TEST_F(IdleIndexWalk, StatementsWhoseIndexServesOrNarrowsAreLeftAsTheyCame) {
  const char* cases[] = {
      // The index gives the whole order and covers the statement.
      "SELECT ledger, count(*) FROM entries GROUP BY ledger",
      // It narrows to one ledger.
      "SELECT date, sum(amount) FROM entries WHERE ledger = 'L3' GROUP BY date",
      // It covers the statement: no table lookups.
      "SELECT ledger, count(*) FROM entries GROUP BY ledger, amount > 0",
      // An ORDER BY sorts only the rows of each ledger, as the index gives them.
      "SELECT ledger, date FROM entries ORDER BY ledger, date",
      // A join: the walk may feed the other table's lookups.
      "SELECT e.ledger, e.date, l.parent, count(*) FROM entries e JOIN ledgers l ON l.name = e.ledger GROUP BY "
      "e.ledger, e.date, l.parent",
      // The server chose the index itself.
      "SELECT ledger, date, count(*) FROM entries INDEXED BY entries_ledger GROUP BY ledger, date",
      // Two statements, or none SQLite can plan.
      "SELECT ledger, date, count(*) FROM entries GROUP BY ledger, date; SELECT 1",
      "SELECT ledger, date, count(*) FROM entries GROUP BY ledger, date,",
      "SELECT nothing FROM nowhere GROUP BY 1, 2",
  };
  for (const char* sql : cases) EXPECT_FALSE(steered(sql)) << sql << " became " << steered(sql).value_or("");
}

TEST_F(IdleIndexWalk, GroupingsWhoseOrderTheWalkGivesSortInsteadUnlessTheyMayStopEarly) {
  const struct {
    std::string sql, expected;
  } cases[] = {
      {"SELECT ledger, max(date), sum(amount) FROM entries GROUP BY ledger",
       "SELECT ledger, max(date), sum(amount) FROM entries NOT INDEXED GROUP BY ledger"},
      {"SELECT ledger, n FROM (SELECT ledger, count(date) AS n FROM entries GROUP BY ledger) WHERE n > 1",
       "SELECT ledger, n FROM (SELECT ledger, count(date) AS n FROM entries NOT INDEXED GROUP BY ledger) WHERE n > 1"},
  };
  for (const auto& c : cases) {
    ASSERT_NE(plan(c.sql).size(), 0u) << c.sql;
    const auto got = steered(c.sql);
    ASSERT_TRUE(got) << c.sql;
    EXPECT_EQ(*got, c.expected);
    EXPECT_EQ(rows(*got), rows(c.sql)) << c.sql;
  }
  // The walk streams groups to something that may stop at the first few.
  const char* early[] = {
      "SELECT ledger, max(date) FROM entries GROUP BY ledger LIMIT 3",
      "SELECT ledger, n FROM (SELECT ledger, count(date) AS n FROM entries GROUP BY ledger) limit 2",
      "SELECT (SELECT max(date) FROM entries GROUP BY ledger)",
      "SELECT 1 WHERE EXISTS (SELECT max(date) FROM entries GROUP BY ledger)",
  };
  for (const char* sql : early) {
    bool walks = false;
    for (const std::string& row : plan(sql)) walks = walks || row.find("USING INDEX entries_ledger") != std::string::npos;
    EXPECT_TRUE(walks) << sql;
    EXPECT_FALSE(steered(sql)) << sql << " became " << steered(sql).value_or("");
  }
}

TEST_F(IdleIndexWalk, PlansAreLookedAtWithTheStatementsValuesBound) {
  int binds = 0;
  const auto bind = [&](sqlite3_stmt* st) {
    ++binds;
    ASSERT_EQ(sqlite3_bind_double(st, 1, 10.5), SQLITE_OK);
  };
  // A range on the index's second column does not narrow the walk.
  const std::string sql = "SELECT ledger, date, sum(amount) FROM entries WHERE amount > ? GROUP BY ledger, date";
  const auto got = steered(sql, bind);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, "SELECT ledger, date, sum(amount) FROM entries NOT INDEXED WHERE amount > ? GROUP BY ledger, date");
  EXPECT_EQ(binds, 2);  // the statement's plan and the new form's
  // On its leading column it is a search.
  EXPECT_FALSE(steered("SELECT date, count(*) FROM entries WHERE ledger >= ? GROUP BY ledger, date", bind));
  // A bind that fails leaves the statement to report it.
  EXPECT_FALSE(steered("SELECT ledger, date, count(*) FROM entries GROUP BY ledger, date",
                       [](sqlite3_stmt*) { throw std::runtime_error("too large"); }));
}

}  // namespace idle_index_walk_test
