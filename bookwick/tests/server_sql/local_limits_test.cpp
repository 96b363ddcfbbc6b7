// The bounds of on-device SQL under hostile input: work inside one function call stops at the budget, the
// caller never waits past its own limit, rows and jsonb values are bounded before they take memory, and the
// same refusal many times in a row leaves no thread or memory behind.
#include "services/server_sql/local_route_reader.h"

#include "database/sqlite/sqlite_db.h"
#include "services/server_sql/pg_functions.h"
#include "services/server_sql/register_pg_semantics.h"
#include "tests/server_sql/pg_oracle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <random>
#include <thread>

#ifdef __linux__
#include <dirent.h>
#include <malloc.h>
#endif

namespace local_limits_test {


using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

const QString kKey = QStringLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
const QString kLate = QStringLiteral("the device took longer than its time limit");

LocalStatement plain(const QString& sql, std::vector<PgValue> binds = {}) {
  return {sql, std::move(binds), std::nullopt};
}

// Threads of this process, and its resident and peak memory in MB (Linux).
int threadCount() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

qint64 statusMb(const char* field) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong() / 1024;
  return 0;
}
qint64 residentMb() {
#ifdef __linux__
  malloc_trim(0);
#endif
  return statusMb("VmRSS:");
}
// Starts a new peak: the kernel's high-water mark is set back to what is resident now.
void resetPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}
qint64 peakMb() { return statusMb("VmHWM:"); }

// Waits until the process is back to `threads` threads; false after `limit`.
bool threadsSettle(int threads, std::chrono::milliseconds limit = 10s) {
  const auto until = Steady::now() + limit;
  while (threadCount() > threads) {
    if (Steady::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Waits until this process has next to no CPU use (a worker still running shows there even when another
// thread's end keeps the thread count level); false after `limit`.
bool processQuiet(std::chrono::seconds limit) {
  const auto until = Steady::now() + limit;
  for (;;) {
    const double before = processCpuSeconds();
    std::this_thread::sleep_for(100ms);
    if (processCpuSeconds() - before < 0.02) return true;
    if (Steady::now() > until) return false;
  }
}

class LocalLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // One key derivation round rather than the cipher's 64,007: these cases open the copy hundreds of times
    // and are about the runner's bounds, not the key's strength. The copy stays encrypted under the key.
    path_ = QStringLiteral("file:") + dir_.filePath(QStringLiteral("company_limits.db")) + QStringLiteral("?kdf_iter=1");
    SqliteDb::Options o;
    o.key = kKey;
    SqliteDb db(path_, o);
    db.exec(QStringLiteral("CREATE TABLE ledgers(name TEXT, amount TEXT); INSERT INTO ledgers VALUES ('Cash', '1.50');"));
  }

  struct Outcome {
    bool refused = false;
    QString sentence;
    std::chrono::milliseconds took{0};
  };

  Outcome run(const std::vector<LocalStatement>& statements, const LocalRunOptions& options) {
    Outcome out;
    const auto start = Steady::now();
    try {
      runLocalStatements(path_, kKey, statements, options);
    } catch (const LocalReadRefused& r) {
      out.refused = true;
      out.sentence = r.sentence();
    }
    out.took = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start);
    return out;
  }

  QTemporaryDir dir_;
  QString path_;
};

// Ahead of the LocalLimits cases: its suite is registered first, so gtest's round-robin shards deal the long
// limit cases out evenly rather than two of the longest to one shard.
//
// LIKE, ILIKE, instr and replace now search in linear time; on random short texts they still answer exactly
// as PostgreSQL does (its strpos and replace mean what SQLite's instr and replace mean on text).
TEST(LocalLimitsFunctions, LinearSearchesAnswerAsPostgresDoes) {
  std::mt19937_64 rng(1217);
  const auto text = [&rng](const char* alphabet, int most) {
    QString s;
    for (int n = int(rng() % (most + 1)); n > 0; --n) s += QChar(alphabet[rng() % std::strlen(alphabet)]);
    return s;
  };
  std::vector<SqlCase> cases;
  for (int k = 0; k < 300; ++k) {
    const QString s = text("aAbab", 9), p = text("aAb_%%", 6), n = text("aab", 3);
    cases.push_back({QStringLiteral("SELECT ('%1' LIKE '%2')::int, ('%1' ILIKE '%2')::int, strpos('%1', '%3'), "
                                    "replace('%1', '%3', '-')")
                         .arg(s, p, n),
                     QStringLiteral("SELECT '%1' LIKE '%2', glob('%2', '%1'), instr('%1', '%3'), replace('%1', '%3', '-')")
                         .arg(s, p, n)});
  }
  expectSqlCases(cases);
}

const QString kTwoMillion = QString(2'000'000, u'a');
const QString kNearMiss = QString(29'999, u'a') + u'b';

// Each of these ran for many seconds inside one call, where the engine cannot interrupt it: each now ends
// within the budget, answered or refused.
TEST_F(LocalLimits, LongWorkInsideOneCallEndsWithinTheBudget) {
  LocalRunOptions options;
  options.budget = 2s;
  options.wait = 30s;  // longer than any of these may take: the budget alone must end them
  struct Case {
    const char* sql;
    std::vector<PgValue> binds;
    bool answered;  // a linear search answers; a search with one-unit wildcards may run into the budget
  } cases[] = {
      {"SELECT ? LIKE ?", {kTwoMillion, u'%' + kNearMiss + u'%'}, true},
      {"SELECT ? LIKE ?", {kTwoMillion, kNearMiss + u'%' + kNearMiss}, true},
      {"SELECT glob(?, ?)", {u'%' + kNearMiss.toUpper() + u'%', kTwoMillion}, true},
      {"SELECT ? LIKE ?", {kTwoMillion, u'%' + QString(15'000, u'a') + u'_' + QString(15'000, u'a') + QStringLiteral("b%")}, false},
      {"SELECT instr(?, ?)", {kTwoMillion, kNearMiss}, true},
      {"SELECT length(replace(?, ?, 'x'))", {kTwoMillion, kNearMiss}, true},
      {"SELECT pg_strpos(?, ?)", {kTwoMillion, kNearMiss}, true},
      {"SELECT pg_split_part(?, ?, -1) = ''", {kTwoMillion, kNearMiss}, true},
      {"SELECT pg_jsonb_typeof(?)", {u'[' + QStringLiteral("1,").repeated(6'000'000) + QStringLiteral("1]")}, false},
      {"SELECT pg_jsonb_len(?)", {u'[' + QStringLiteral("[1],").repeated(99'999) + QStringLiteral("[1]]")}, true},
  };
  for (const Case& c : cases) {
    const Outcome out = run({plain(QString::fromLatin1(c.sql), c.binds)}, options);
    EXPECT_LT(out.took, options.budget + 1s) << c.sql << " took " << out.took.count() << " ms";
    if (c.answered) {
      EXPECT_FALSE(out.refused) << c.sql << ": " << out.sentence.toStdString();
    }
  }
}

// The engine's own trim compares every character with every trimmed one and never looks at the clock: the
// caller still has its refusal at its limit, and the worker ends on its own later.
TEST_F(LocalLimits, CallerNeverWaitsForAWorkerThatCannotBeStopped) {
  const int threads = threadCount();
  LocalRunOptions options;
  options.budget = 60s;
  options.wait = 300ms;
  const QString chars = QString(40'000, u'b') + u'a';
  const Outcome out = run({plain("SELECT length(trim(?, ?))", {QString(40'000, u'a'), chars})}, options);
  EXPECT_TRUE(out.refused);
  EXPECT_EQ(out.sentence.toStdString(), kLate.toStdString());
  EXPECT_LT(out.took, 1500ms);
  EXPECT_TRUE(threadsSettle(threads, 60s)) << "the worker never ended";
  EXPECT_TRUE(processQuiet(300s)) << "the worker never ended";
}

// A batch of small statements, each with values to bind: together they run for seconds, each alone too short
// for the progress handler to see.
std::vector<LocalStatement> manySmallStatements(int count) {
  std::vector<PgValue> binds;
  QStringList marks;
  for (int i = 0; i < 16; ++i) {
    binds.emplace_back(QStringLiteral("Ledger %1").arg(i));
    marks << QStringLiteral("?");
  }
  const QString sql = QStringLiteral("SELECT name FROM ledgers WHERE name IN (%1) GROUP BY name").arg(marks.join(u','));
  return std::vector<LocalStatement>(size_t(count), plain(sql, binds));
}

// Threads of this process, read without Qt: also usable while the process exits.
int taskCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (const dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

// The budget holds between statements too: the progress handler never sees statements this small.
TEST_F(LocalLimits, BudgetHoldsOverManySmallStatements) {
  LocalRunOptions options;
  options.budget = 150ms;
  options.wait = 120s;  // the budget alone must end it
  const Outcome out = run(manySmallStatements(30'000), options);
  EXPECT_TRUE(out.refused);
  EXPECT_EQ(out.sentence.toStdString(), kLate.toStdString());
  EXPECT_LT(out.took, options.budget + 1s);
}

// Once the caller has its refusal, the worker goes no further than the statement it is in: the process is
// idle right after, every time.
TEST_F(LocalLimits, RefusedBatchStopsItsWorker) {
  LocalRunOptions options;
  options.wait = 150ms;  // the budget (10 s) is not what stops these
  const std::vector<LocalStatement> batch = manySmallStatements(30'000);
  ASSERT_TRUE(processQuiet(300s)) << "work of an earlier test is still running";
  const int threads = threadCount();
  for (int round = 1; round <= 20; ++round) {
    const Outcome out = run(batch, options);
    ASSERT_TRUE(out.refused) << "round " << round;
    EXPECT_EQ(out.sentence.toStdString(), kLate.toStdString());
    const double before = processCpuSeconds();
    std::this_thread::sleep_for(250ms);
    EXPECT_LT(processCpuSeconds() - before, 0.1) << "round " << round << ": the worker went on";
  }
  EXPECT_TRUE(threadsSettle(threads, 5s));
}

// A worker that cannot stop at once (the engine's trim never looks at the clock) has ended before exit
// destroys anything that existed when its batch began.
TEST_F(LocalLimits, RefusedBatchStopsItsWorkerBeforeExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static int threads = taskCount();
        // Runs after the handlers registered later, before the statics made earlier are destroyed.
        std::atexit([] {
          if (taskCount() > threads) std::_Exit(3);
        });
        LocalRunOptions options;
        options.budget = 60s;
        options.wait = 50ms;
        const Outcome out =
            run({plain("SELECT length(trim(?, ?))", {QString(20'000, u'a'), QString(20'000, u'b') + u'a'})}, options);
        const bool late = out.refused && out.sentence == kLate;
        // exit() skips the fixture's destructor, so this process's own folder goes here.
        dir_.remove();
        std::exit(late ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
}

// A copy a writer holds locked is waited for only as long as the budget, and the wait ends in the runner's
// refusal.
TEST_F(LocalLimits, ALockedCopyIsWaitedForAtMostTheBudget) {
  SqliteDb::Options o;
  o.key = kKey;
  SqliteDb writer(path_, o);
  writer.exec(QStringLiteral("BEGIN EXCLUSIVE; INSERT INTO ledgers VALUES ('Bank', '2');"));
  LocalRunOptions options;
  options.budget = 1s;
  const Outcome out = run({plain("SELECT count(*) FROM ledgers")}, options);
  EXPECT_TRUE(out.refused);
  EXPECT_EQ(out.sentence.toStdString(), kLate.toStdString());
  EXPECT_LT(out.took, options.budget + 700ms);
  writer.exec(QStringLiteral("ROLLBACK"));
  EXPECT_FALSE(run({plain("SELECT count(*) FROM ledgers")}, options).refused);
}

// Every way a read is refused here, twenty times in a row: each refusal is the runner's, comes within the
// limit, and afterwards no worker thread is left and the memory is what it was after the first round.
TEST_F(LocalLimits, TheSameRefusalTwentyTimesLeavesNothingBehind) {
  LocalRunOptions options;
  options.budget = 200ms;
  options.wait = 2s;
  options.maxSqliteBytes = 32'000'000;
  const std::vector<LocalStatement> refused[] = {
      {plain("SELECT ? LIKE ?", {kTwoMillion, u'%' + QString(15'000, u'a') + u'_' + QString(15'000, u'a') + QStringLiteral("b%")})},
      {plain("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n")},
      {plain("SELECT zeroblob(20000000) AS a, zeroblob(20000000) AS b")},
      {plain("SELECT pg_jsonb_len(?)", {u'[' + QString(33'000'000, u'1') + u']'})},
  };
  const int threads = threadCount();
  qint64 after1 = 0;
  for (int round = 1; round <= 20; ++round) {
    for (const auto& batch : refused) {
      const Outcome out = run(batch, options);
      EXPECT_TRUE(out.refused) << "round " << round << ": " << batch[0].sql.toStdString();
      EXPECT_LT(out.took, options.wait + 500ms) << batch[0].sql.toStdString();
    }
    EXPECT_TRUE(threadsSettle(threads, 5s)) << "round " << round << ": " << threadCount() << " threads, " << threads
                                           << " before";
    if (round == 1) after1 = residentMb();
  }
  const qint64 after20 = residentMb();
  EXPECT_LT(after20 - after1, 64) << "resident after one round " << after1 << " MB, after twenty " << after20 << " MB";
}

// A row of huge values is refused before SQLite makes it or, for values SQLite holds unmade, from their
// sizes before any is copied out; a jsonb text of millions of values is refused before it is all parsed. Neither takes the memory it asks for, nor fails the runner.
TEST_F(LocalLimits, HugeRowsAndJsonbValuesAreRefusedBeforeTheyTakeMemory) {
  const qint64 before = residentMb();
  resetPeak();
  const Outcome row = run({plain("SELECT zeroblob(190000000) AS a, zeroblob(190000000) AS b, zeroblob(190000000) AS c,"
                                 " zeroblob(190000000) AS d, zeroblob(190000000) AS e, zeroblob(190000000) AS f,"
                                 " zeroblob(190000000) AS g, zeroblob(190000000) AS h, zeroblob(190000000) AS i,"
                                 " zeroblob(190000000) AS j, zeroblob(190000000) AS k, zeroblob(190000000) AS l")},
                          {});
  EXPECT_TRUE(row.refused);
  EXPECT_EQ(row.sentence.toStdString(), "a read larger than the device's memory allows");
  EXPECT_LT(row.took, 8s);
  // Values SQLite holds without copying them (a blob of zeros) are bounded by their sizes before the row is
  // taken out.
  const Outcome sized = run({plain("SELECT zeroblob(150000000) AS a, zeroblob(150000000) AS b")}, {});
  EXPECT_TRUE(sized.sentence.startsWith(QStringLiteral("a result larger than the device returns")))
      << sized.sentence.toStdString();
  const QString array = u'[' + QStringLiteral("1,").repeated(6'000'000) + QStringLiteral("1]");
  const Outcome json = run({plain("SELECT pg_jsonb_typeof(?)", {array})}, {});
  EXPECT_TRUE(json.refused);
  EXPECT_TRUE(json.sentence.contains(QStringLiteral("a JSON value larger than the device reads"))) << json.sentence.toStdString();
  // At most SQLite's bound for the batch (512 MB), far from the 2.2 GB the row alone would take.
  EXPECT_LT(peakMb() - before, 700) << "peak " << peakMb() << " MB from " << before << " MB";
}

// Sorts, DISTINCT and temporary tables of a decrypted copy are kept in memory: what SQLite itself takes for
// one batch is bounded as well.
TEST_F(LocalLimits, SqlitesOwnMemoryForABatchIsBounded) {
  LocalRunOptions options;
  options.maxSqliteBytes = 64'000'000;
  options.budget = 60s;
  options.wait = 90s;
  const Outcome out = run({plain("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000000)"
                                 " SELECT count(*) FROM (SELECT DISTINCT printf('%.200c', 'x') || i FROM n)")},
                          options);
  EXPECT_TRUE(out.refused);
  EXPECT_EQ(out.sentence, QStringLiteral("a read larger than the device's memory allows"));
  EXPECT_LT(out.took, 20s);
  options.maxSqliteBytes = LocalRunOptions{}.maxSqliteBytes;
  EXPECT_FALSE(run({plain("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)"
                          " SELECT count(*) FROM (SELECT DISTINCT printf('%.200c', 'x') || i FROM n)")},
                   options)
                   .refused);
}

// A connection with the functions the runner installs and its clock and progress check, in memory.
struct FunctionBench {
  PgSemantics sem;
  sqlite3* db = nullptr;
  explicit FunctionBench(std::chrono::microseconds budget) {
    PgSemantics::beginWorkerRun();
    sqlite3_open(":memory:", &db);
    registerPgSemantics(db, sem, true);
    registerPgFunctions(db, sem);
    sem.startClock(budget);
    sqlite3_progress_handler(db, 1000, [](void* p) { return static_cast<PgSemantics*>(p)->lateNow() ? 1 : 0; }, &sem);
  }
  ~FunctionBench() { sqlite3_close(db); }
};

struct FunctionName {
  QString name;
  int args;
};

// The scalar functions the runner installs over SQLite's, and SQLite's own text functions the server's SQL
// may call.
std::vector<FunctionName> textFunctions() {
  FunctionBench bench(1s);
  std::vector<FunctionName> out;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(bench.db, "SELECT name, narg FROM pragma_function_list WHERE type = 's' AND builtin = 0 "
                               "UNION SELECT name, narg FROM pragma_function_list WHERE type = 's' AND name IN "
                               "('trim', 'ltrim', 'rtrim', 'printf', 'format', 'hex', 'quote', 'unicode', 'char', "
                               "'json', 'json_extract', 'json_array_length', 'unhex', 'soundex', 'concat', 'concat_ws', "
                               "'octet_length', 'coalesce', 'ifnull', 'nullif', 'typeof', 'abs', 'cast') ORDER BY 1, 2",
                     -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    const int narg = sqlite3_column_int(st, 1);
    if (narg < 0) {
      for (int n = 1; n <= 4; ++n) out.push_back({name, n});
    } else {
      out.push_back({name, narg});
    }
  }
  sqlite3_finalize(st);
  return out;
}

// Every text function, with a 2,000,000-character argument in each place and ordinary values in the others,
// answers or refuses within the budget. The functions are dealt out to a few slices (the i-th to slice
// i mod kFunctionSlices), so they run side by side.
constexpr int kFunctionSlices = 4;
class LocalLimitsFunctionSlice : public testing::TestWithParam<int> {};

TEST_P(LocalLimitsFunctionSlice, EveryTextFunctionTakesATwoMillionCharacterArgumentWithinTheBudget) {
  const auto budget = LocalRunOptions{}.budget;
  const std::vector<FunctionName> every = textFunctions();
  ASSERT_GT(every.size(), 60u);
  std::vector<FunctionName> functions;
  for (std::size_t i = std::size_t(GetParam()); i < every.size(); i += kFunctionSlices) functions.push_back(every[i]);
  const QByteArray bigTexts[] = {
      QByteArray(2'000'000, 'a'),
      "[" + QByteArray("1,").repeated(999'999) + "1]",
      QByteArray("%a_").repeated(666'667).left(2'000'000),
      QByteArray(2'000'000, '7'),
  };
  // Ordinary values for the other places: texts, a type code, a whole number.
  const std::vector<std::variant<QByteArray, qint64>> others = {QByteArray("a"), QByteArray("t"), qint64(1),
                                                                 QByteArray("{a}")};
  int calls = 0, late = 0;
  std::chrono::milliseconds slowest{0};
  QString slowestCall;
  for (const FunctionName& f : functions) {
    QStringList marks;
    for (int i = 0; i < f.args; ++i) marks << QStringLiteral("?");
    const QByteArray sql = QStringLiteral("SELECT %1(%2)").arg(f.name, marks.join(u',')).toUtf8();
    FunctionBench bench(budget);
    for (int big = 0; big < f.args; ++big) {
      for (const QByteArray& text : bigTexts) {
        for (const auto& other : others) {
          bench.sem.startClock(budget);
          sqlite3_stmt* st = nullptr;
          // A function of any number of arguments may still want more than this many.
          if (sqlite3_prepare_v2(bench.db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) continue;
          for (int i = 0; i < f.args; ++i) {
            if (i == big)
              sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_STATIC);
            else if (const auto* t = std::get_if<QByteArray>(&other))
              sqlite3_bind_text(st, i + 1, t->constData(), int(t->size()), SQLITE_STATIC);
            else
              sqlite3_bind_int64(st, i + 1, std::get<qint64>(other));
          }
          const auto start = Steady::now();
          while (sqlite3_step(st) == SQLITE_ROW) {
          }
          const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start);
          sqlite3_finalize(st);
          ++calls;
          if (bench.sem.lateNow()) ++late;
          if (took > slowest) {
            slowest = took;
            slowestCall = QStringLiteral("%1 with the long text in place %2").arg(f.name).arg(big + 1);
          }
          EXPECT_LT(took, budget) << sql.constData() << " with the long text in place " << big + 1;
        }
      }
    }
  }
  EXPECT_EQ(late, 0) << "calls that ran into the budget";
  std::cout << calls << " calls; the slowest took " << slowest.count() << " ms (" << slowestCall.toStdString() << ")\n";
}

INSTANTIATE_TEST_SUITE_P(Slices, LocalLimitsFunctionSlice, testing::Range(0, kFunctionSlices));

}  // namespace local_limits_test
