// On-device SQL against PostgreSQL 15 over the same generated ledger entries: a grouped exact sum, an
// ORDER BY under the text order, and a LIKE and a regular-expression filter. Each runs with our
// registrations, with SQLite's own built-in where it has one, and on PostgreSQL (its execution time
// as EXPLAIN ANALYZE reports it). Both sides hold the same rows and the same index on (ledger, amount)
// (a company copy's own ledger lines have neither that index nor a date: the date is on the voucher, and
// the copy's indexes are those of mobile_company_schema.cpp); for the ORDER BY both sides sort (the text order cannot
// use a binary index on the device, so PostgreSQL's index scans are switched off for it). Prints rows/s and the ratio
// of our time to PostgreSQL's. Both SQLite connections get the settings a company copy's connection has (its
// page cache, which also bounds what a sort holds in memory before it merges runs, and its file layer,
// which keeps a sort's runs in memory), and the plan SQLite chose for the monthly query is shown. Our
// statements run as the statement runner runs them (grouping_key.h: a grouping SQLite would sort is read
// once into a hash table, hash_grouping.h); SQLite's built-ins as SQLite plans them.
//
//   bench_pg_semantics [rows [--default-cache]] [--dump FILE]   (default 1000000 rows; --dump writes the
//                                                                device's rows of every query to FILE)
#include "services/local_store/copy_connection.h"
#include "services/server_sql/grouping_key.h"
#include "services/server_sql/local_route_reader.h"
#include "services/server_sql/pg_functions.h"
#include "services/server_sql/register_pg_semantics.h"
#include "standins/pg/pg_cluster.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

bool gDefaultCache = false;  // --default-cache: SQLite's own 2 MB cache instead of a copy connection's

struct Entry {
  std::string ledger;
  long long paise;
  std::string date;  // YYYY-MM-DD within one financial year
};

std::string dateOf(int day) {
  static const int kDays[] = {30, 31, 30, 31, 31, 30, 31, 30, 31, 31, 28, 31};  // April to March
  int month = 0;
  while (day >= kDays[month]) day -= kDays[month++];
  const int calMonth = (month + 3) % 12 + 1, year = month < 9 ? 2024 : 2025;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, calMonth, day + 1);
  return buf;
}

std::vector<std::string> ledgerNames() {
  const char* heads[] = {"State Bank",   "HDFC Bank",      "Sharma Traders", "Gupta Steel",  "Office Rent",
                         "Cash",         "GST Input",      "Sales",          "Purchase",     "Kiwi Foods",
                         "kiwi Imports", "Mehta and Sons", "Freight Inward", "Bank Charges", "Salary",
                         "Electricity",  "Axis Bank",      "Laxmi Agencies"};
  std::vector<std::string> names;
  for (const char* h : heads)
    for (int i = 1; i <= 28; ++i) names.push_back(std::string(h) + " " + std::to_string(i * 37 % 1000));
  return names;
}

std::vector<Entry> generate(int rows) {
  const auto names = ledgerNames();
  std::mt19937_64 rng(42);
  std::vector<Entry> out;
  out.reserve(rows);
  for (int i = 0; i < rows; ++i)
    out.push_back({names[rng() % names.size()], static_cast<long long>(rng() % 20000000) - 10000000,
                   dateOf(int(rng() % 365))});
  return out;
}

std::string amountText(long long paise) {
  const long long a = paise < 0 ? -paise : paise;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", paise < 0 ? "-" : "", a / 100, a % 100);
  return buf;
}

void sqliteExec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", err ? err : "?");
    std::exit(1);
  }
}

sqlite3* sqliteFill(const std::vector<Entry>& rows) {
  // Opened as a copy connection is, through the private file layer (its sorts' runs in memory).
  sqlite3* db = nullptr;
  sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                  gDefaultCache ? nullptr : sqlitePrivateVfsName());
  sqliteExec(db, "CREATE TABLE entries(ledger TEXT NOT NULL, amount REAL NOT NULL, date TEXT NOT NULL); BEGIN");
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO entries VALUES (?, ?, ?)", -1, &ins, nullptr);
  for (const Entry& e : rows) {
    sqlite3_bind_text(ins, 1, e.ledger.data(), int(e.ledger.size()), SQLITE_STATIC);
    sqlite3_bind_double(ins, 2, std::stod(amountText(e.paise)));
    sqlite3_bind_text(ins, 3, e.date.data(), int(e.date.size()), SQLITE_STATIC);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqliteExec(db, "COMMIT; CREATE INDEX entries_ledger ON entries(ledger, amount); ANALYZE");
  if (!gDefaultCache) applyCopyConnectionSettings(db);
  return db;
}

// A device statement as the statement runner runs it: a grouping that SQLite would read through an index
// it sorts anyway reads the table in its own order.
std::string asRun(sqlite3* db, const std::string& sql) {
  const auto steered = sqlAsTheRunnerRunsIt(db, QByteArray::fromStdString(sql));
  return steered ? steered->toStdString() : sql;
}

// Runs a query to its last row, reading every column; gives seconds and the row count. `runner`: as the
// statement runner runs it (the time includes looking at its plan), else as SQLite plans it.
double sqliteTime(sqlite3* db, const std::string& text, long long& rowsOut, bool& failed, bool runner = false) {
  const auto t0 = SteadyClock::now();
  const std::string sql = runner ? asRun(db, text) : text;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    failed = true;
    return 0;
  }
  long long rows = 0;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(st); ++c) (void)sqlite3_column_text(st, c);
    ++rows;
  }
  failed = rc != SQLITE_DONE;
  if (failed) std::fprintf(stderr, "sqlite failed: %s\n", sqlite3_errmsg(db));
  sqlite3_finalize(st);
  rowsOut = rows;
  return std::chrono::duration<double>(SteadyClock::now() - t0).count();
}

void pgFill(PgCluster& pg, const std::vector<Entry>& rows) {
  pg.exec("DROP TABLE IF EXISTS entries");
  pg.exec("CREATE TABLE entries(ledger text NOT NULL, amount numeric(14,2) NOT NULL, date date NOT NULL)");
  PGresult* r = PQexec(pg.connection(), "COPY entries FROM STDIN");
  PQclear(r);
  std::string buf;
  for (const Entry& e : rows) {
    buf += e.ledger + "\t" + amountText(e.paise) + "\t" + e.date + "\n";
    if (buf.size() > (1 << 20)) {
      PQputCopyData(pg.connection(), buf.data(), int(buf.size()));
      buf.clear();
    }
  }
  PQputCopyData(pg.connection(), buf.data(), int(buf.size()));
  PQputCopyEnd(pg.connection(), nullptr);
  while ((r = PQgetResult(pg.connection()))) PQclear(r);
  pg.exec("CREATE INDEX entries_ledger ON entries(ledger, amount)");
  pg.exec("VACUUM ANALYZE entries");
}

// PostgreSQL's own execution time of a query, in seconds.
double pgTime(PgCluster& pg, const std::string& sql) {
  const auto res = pg.query(QString::fromStdString("EXPLAIN (ANALYZE, TIMING OFF) " + sql));
  for (const auto& row : res.rows) {
    const QString line = row[0].value_or(QString());
    if (line.startsWith("Execution Time:")) return line.section(' ', 2, 2).toDouble() / 1000.0;
  }
  std::fprintf(stderr, "no execution time for %s: %s\n", sql.c_str(), res.error.toStdString().c_str());
  return 0;
}

// PostgreSQL's plan of a query with each node's own time, as EXPLAIN ANALYZE gives it.
void printPgPlan(PgCluster& pg, const std::string& sql) {
  const auto res = pg.query(QString::fromStdString("EXPLAIN (ANALYZE, COSTS OFF) " + sql));
  for (const auto& row : res.rows) std::printf("    %s\n", row[0].value_or(QString()).toStdString().c_str());
}

// The rows of a query as the statement runner reads them.
std::vector<LocalRow> sqliteRows(sqlite3* db, const std::string& text, bool& failed) {
  std::vector<LocalRow> out;
  const std::string sql = asRun(db, text);
  sqlite3_stmt* st = nullptr;
  failed = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK;
  if (failed) return out;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    LocalRow row;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      const QString name = QString::fromUtf8(sqlite3_column_name(st, c));
      if (sqlite3_column_type(st, c) == SQLITE_FLOAT)
        row.emplace_back(name, sqlite3_column_double(st, c));
      else
        row.emplace_back(name, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
    }
    out.push_back(std::move(row));
  }
  failed = rc != SQLITE_DONE;
  sqlite3_finalize(st);
  return out;
}

void printPlan(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr) != SQLITE_OK) return;
  while (sqlite3_step(st) == SQLITE_ROW)
    std::printf("    %s\n", reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
  sqlite3_finalize(st);
}

template <class F>
double best(int runs, F f) {
  double b = 1e100;
  for (int i = 0; i < runs; ++i) b = std::min(b, f());
  return b;
}

}  // namespace

// Every row of a query on the device as the statement runner runs it, one line each, in the order SQLite
// gives them.
void dumpQuery(std::FILE* out, sqlite3* db, const char* name, const std::string& text) {
  std::fprintf(out, "%s\n", name);
  const std::string sql = asRun(db, text);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(out, "  failed: %s\n", sqlite3_errmsg(db));
    return;
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      if (sqlite3_column_type(st, c) == SQLITE_FLOAT)
        std::fprintf(out, " %.17g", sqlite3_column_double(st, c));
      else if (sqlite3_column_type(st, c) == SQLITE_NULL)
        std::fprintf(out, " NULL");
      else
        std::fprintf(out, " '%s'", reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
    }
    std::fprintf(out, "\n");
  }
  sqlite3_finalize(st);
}

int main(int argc, char** argv) {
  std::string dumpPath;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--dump" && i + 1 < argc)
      dumpPath = argv[++i];
    else
      args.push_back(argv[i]);
  }
  const int rows = args.size() > 0 ? std::atoi(args[0].c_str()) : 1000000;
  gDefaultCache = args.size() > 1 && args[1] == "--default-cache";
  std::printf("generating %d ledger entries\n", rows);
  const auto entries = generate(rows);
  sqlite3* ours = sqliteFill(entries);
  sqlite3* builtin = sqliteFill(entries);
  PgSemantics semantics;
  PgSemantics::beginWorkerRun();
  registerPgSemantics(ours, semantics, true);
  registerPgFunctions(ours, semantics);

  PgCluster pg;
  pgFill(pg, entries);

  struct Query {
    const char* name;
    std::string device;
    std::string pg;
    bool hasBuiltin;
    bool pgSorts = false;  // PostgreSQL must sort too: the text order cannot use a binary index
    int counted = 0;       // rows the rate counts, when not the whole table
    std::optional<StatementGuard> guard = std::nullopt;
    std::string builtinSql = {};  // SQLite's own form, when it differs from ours
  };
  StatementGuard topGuard = StatementGuard::fromMap(
      {{"keys", QVariantList{QVariantMap{{"column", "amount"}, {"kind", "numeric"}},
                             QVariantMap{{"column", "ledger"}}}},
       {"window", QVariantMap{{"limit", 50}}}});
  const std::vector<Query> queries = {
      {"grouped exact sum", "SELECT ledger, sum(amount) FROM entries GROUP BY ledger",
       "SELECT ledger, sum(amount) FROM entries GROUP BY ledger", true},
      {"ORDER BY ledger (text order)", "SELECT ledger, amount FROM entries ORDER BY ledger COLLATE PG_EN",
       "SELECT ledger, amount FROM entries ORDER BY ledger", true, true},
      {"LIKE '%Bank 1%'", "SELECT count(*) FROM entries WHERE ledger LIKE '%Bank 1%'",
       "SELECT count(*) FROM entries WHERE ledger LIKE '%Bank 1%'", true},
      {"regex 'Ba?nk [0-9]+$'", "SELECT count(*) FROM entries WHERE ledger REGEXP 'Ba?nk [0-9]+$'",
       "SELECT count(*) FROM entries WHERE ledger ~ 'Ba?nk [0-9]+$'", false},
      // What a dashboard runs on a copy.
      {"monthly sum + running balance",
       "SELECT ledger, month, s, pg_sum_f8(s) OVER (PARTITION BY ledger ORDER BY month ROWS UNBOUNDED PRECEDING) "
       "FROM (SELECT ledger, substr(date, 1, 7) AS month, sum(amount) AS s FROM entries GROUP BY ledger, month)",
       "SELECT ledger, month, s, sum(s) OVER (PARTITION BY ledger ORDER BY month ROWS UNBOUNDED PRECEDING) "
       "FROM (SELECT ledger, to_char(date, 'YYYY-MM') AS month, sum(amount) AS s FROM entries GROUP BY 1, 2) q",
       true, false, 0, std::nullopt,
       "SELECT ledger, month, s, sum(s) OVER (PARTITION BY ledger ORDER BY month ROWS UNBOUNDED PRECEDING) "
       "FROM (SELECT ledger, substr(date, 1, 7) AS month, sum(amount) AS s FROM entries GROUP BY ledger, month)"},
      {"jsonb build of 10,000 rows",
       "SELECT pg_jsonb_obj('ledger', pg_to_jsonb(ledger, 't'), 'amount', pg_to_jsonb(amount, 'f'), 'date', "
       "pg_to_jsonb(date, 'd')) FROM entries LIMIT 10000",
       "SELECT jsonb_build_object('ledger', ledger, 'amount', amount, 'date', date) FROM entries LIMIT 10000", false,
       false, 10000},
      {"string_agg by ledger", "SELECT ledger, pg_agg('string||t|da|fa', date, ',', date, amount) FROM entries GROUP BY ledger",
       "SELECT ledger, string_agg(date::text, ',' ORDER BY date, amount) FROM entries GROUP BY ledger", false},
      {"ORDER BY/LIMIT 50, row guard",
       "SELECT ledger, amount FROM entries ORDER BY amount DESC, ledger COLLATE PG_EN LIMIT 51",
       "SELECT ledger, amount FROM entries ORDER BY amount DESC, ledger LIMIT 50", false, true, 0, topGuard},
  };
  const std::string plainOrder = "SELECT ledger, amount FROM entries ORDER BY ledger";
  std::FILE* dump = dumpPath.empty() ? nullptr : std::fopen(dumpPath.c_str(), "w");
  if (dump)
    for (const Query& q : queries) dumpQuery(dump, ours, q.name, q.device);

  // The goal: every query on the device at or under PostgreSQL's own time for it.
  constexpr double kGoal = 1.0;
  std::printf("\n%-30s %14s %14s %14s %10s  %s\n", "query", "ours rows/s", "sqlite rows/s", "pg rows/s", "ours/pg",
              "goal");
  std::vector<std::string> over;
  for (const Query& q : queries) {
    long long n = 0;
    bool failed = false;
    const double tOurs = best(3, [&] {
      if (!q.guard) return sqliteTime(ours, q.device, n, failed, true);
      const auto t0 = SteadyClock::now();
      std::vector<LocalRow> got = sqliteRows(ours, q.device, failed);
      try {
        n = (long long)applyRowGuard(got, *q.guard, semantics).size();
      } catch (const LocalReadRefused& r) {
        std::printf("%s refused: %s\n", q.name, r.sentence().toStdString().c_str());
        failed = true;
      }
      return std::chrono::duration<double>(SteadyClock::now() - t0).count();
    });
    if (failed || semantics.divergenceNote) {
      std::printf("%-30s refused: %s\n", q.name,
                  semantics.divergenceNote.value_or("statement failed").toStdString().c_str());
      over.push_back(q.name);
      continue;
    }
    double tBuiltin = 0;
    if (q.hasBuiltin) {
      std::string sql = q.builtinSql.empty() ? q.device : q.builtinSql;
      if (sql.find("COLLATE PG_EN") != std::string::npos) sql = plainOrder;
      tBuiltin = best(3, [&] { return sqliteTime(builtin, sql, n, failed); });
    }
    if (q.pgSorts) pg.exec("SET enable_indexscan = off; SET enable_indexonlyscan = off; SET enable_bitmapscan = off");
    const double tPg = best(3, [&] { return pgTime(pg, q.pg); });
    if (q.pgSorts) pg.exec("RESET enable_indexscan; RESET enable_indexonlyscan; RESET enable_bitmapscan");
    const double ratio = tPg > 0 ? tOurs / tPg : 0;
    const bool met = tPg > 0 && ratio <= kGoal;
    if (!met) over.push_back(q.name);
    char builtinText[32] = "-";
    if (q.hasBuiltin) std::snprintf(builtinText, sizeof builtinText, "%.0f", rows / tBuiltin);
    const double counted = q.counted ? q.counted : rows;
    std::printf("%-30s %14.0f %14s %14.0f %9.2fx  at most %.2fx: %s\n", q.name, counted / tOurs, builtinText,
                counted / tPg, ratio, kGoal, met ? "met" : "NOT met");
  }
  if (over.empty()) {
    std::printf("\nevery query at or under PostgreSQL's own time: met\n");
  } else {
    std::string names;
    for (const std::string& n : over) names += (names.empty() ? "" : ", ") + n;
    std::printf("\nevery query at or under PostgreSQL's own time: NOT met (%s)\n", names.c_str());
  }

  // The monthly query's plan, and the same query where both sides also index (ledger, date, amount): an
  // index a copy cannot have as it stands, since its ledger lines carry no date.
  const Query& monthly = queries[4];
  std::printf("\nplan of \"%s\" on the device, as SQLite plans it:\n", monthly.name);
  printPlan(ours, monthly.device);
  std::printf("  as the statement runner runs it:\n");
  printPlan(ours, asRun(ours, monthly.device));
  // Where its time goes on the device: reading the rows, the plan's walk of the (ledger, amount) index
  // (its order spares no sort, as SQLite's GROUP BY sorts whenever the index gives only the leading key,
  // and each row's date is a lookup in the table), the sort SQLite's GROUP BY needs for rows that come in
  // no useful order (PostgreSQL hashes them, and so does the statement runner), and the sorter's helper
  // threads.
  {
    const auto timed = [&](const std::string& sql, bool runner = false) {
      long long n = 0;
      bool failed = false;
      const double t = best(3, [&] { return sqliteTime(ours, sql, n, failed, runner); });
      return failed ? 0.0 : t * 1000;
    };
    std::string tableOrder = monthly.device;
    tableOrder.replace(tableOrder.find("FROM entries GROUP BY"), 21, "FROM entries NOT INDEXED GROUP BY");
    const std::string readAll = "SELECT max(ledger), max(substr(date, 1, 7)), pg_sum_f8(amount) FROM entries";
    const double scan = timed(readAll);
    const double indexWalk = timed(readAll + " INDEXED BY entries_ledger");
    // The inner grouping without the window over it, reading the table in its own order.
    const std::size_t open = tableOrder.find("(SELECT") + 1;
    const double grouping = timed(tableOrder.substr(open, tableOrder.rfind(')') - open));
    const double asPlanned = timed(monthly.device);
    const double inTableOrder = timed(tableOrder);
    const double asRunner = timed(monthly.device, true);
    sqliteExec(ours, "PRAGMA threads = 4");
    const double threaded = timed(monthly.device, true);
    sqliteExec(ours, "PRAGMA threads = 0");
    const double pgMs = best(3, [&] { return pgTime(pg, monthly.pg); }) * 1000;
    std::printf("  reading every row once %.0f ms, through the (ledger, amount) index with a table lookup per row "
                "%.0f ms, the grouping alone in the table's order (read, sort, sum) %.0f ms; the query as planned "
                "%.0f ms, reading the table in its own order %.0f ms, as the statement runner runs it (one read into a "
                "hash table) %.0f ms, that with 4 sorter threads %.0f ms; PostgreSQL %.0f ms\n",
                scan, indexWalk, grouping, asPlanned, inTableOrder, asRunner, threaded, pgMs);
    std::printf("  PostgreSQL's plan:\n");
    printPgPlan(pg, monthly.pg);
  }
  sqliteExec(ours, "CREATE INDEX entries_ledger_date ON entries(ledger, date, amount); ANALYZE");
  sqliteExec(builtin, "CREATE INDEX entries_ledger_date ON entries(ledger, date, amount); ANALYZE");
  pg.exec("CREATE INDEX entries_ledger_date ON entries(ledger, date, amount)");
  pg.exec("VACUUM ANALYZE entries");
  std::printf("with an index on (ledger, date, amount) on both sides:\n");
  printPlan(ours, asRun(ours, monthly.device));
  {
    long long n = 0;
    bool failed = false;
    const double tOurs = best(3, [&] { return sqliteTime(ours, monthly.device, n, failed, true); });
    const double tBuiltin = best(3, [&] { return sqliteTime(builtin, monthly.builtinSql, n, failed); });
    const double tPg = best(3, [&] { return pgTime(pg, monthly.pg); });
    std::printf("%-30s %14.0f %14.0f %14.0f %9.2fx\n", "  same, (ledger, date) index", rows / tOurs, rows / tBuiltin,
                rows / tPg, tPg > 0 ? tOurs / tPg : 0);
  }
  if (dump) {
    dumpQuery(dump, ours, "monthly sum, (ledger, date) index", monthly.device);
    std::fclose(dump);
  }
  sqlite3_close(ours);
  sqlite3_close(builtin);
  return 0;
}
