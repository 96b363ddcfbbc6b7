// The run record: notes, the statement clock, refusals through SQLite, per-worker state.
#include "core/clock.h"
#include "services/server_sql/pg_semantics.h"
#include "services/server_sql/register_pg_semantics.h"
#include "tests/server_sql/pg_oracle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace pg_semantics_test {

using namespace std::chrono_literals;

// A call to late() counts as a tick just as tick() does, but it reports lateness as a bool where
// tick() throws.
TEST(PgRunRecord, StatementClockIsReadOnlyEvery256Ticks) {
  FakeClock clock;
  PgSemantics never(&clock);
  clock.advance(100s);
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(never.late()) << "a run without a started clock is never late";

  // The clock already stands 100s on when this record starts, so the 10s budget has to run from
  // startClock and not from the clock's origin.
  PgSemantics sem(&clock);
  sem.startClock(10s);
  for (int i = 0; i < 300; ++i) sem.tick();  // within budget: passes
  clock.advance(11s);
  // 300 ticks so far; the clock is read next at tick 512.
  for (int i = 301; i < 512; ++i) ASSERT_FALSE(sem.late()) << i;
  // This call is tick 512, the second multiple of 256 and the first read since the clock moved:
  // 11s have gone of the 10s allowed.
  EXPECT_TRUE(sem.late());
  EXPECT_EQ(sem.divergenceNote, QStringLiteral("the device took longer than its time limit"));
  // Lateness is sticky: the next late() answers true and leaves the tick count where it was.
  const auto ticks = sem.ticks();
  EXPECT_TRUE(sem.late());
  EXPECT_EQ(sem.ticks(), ticks) << "once late, the clock is not read again";
  try {
    sem.tick();
    FAIL() << "a late tick must refuse";
  } catch (const PgSemanticsRefused& r) {
    EXPECT_EQ(r.toString(), QStringLiteral("PgSemanticsRefused: the device took longer than its time limit"));
  }
}

TEST(PgRunRecord, FirstDivergenceNoteWinsAndRefusalIsKeptBeforeThrowing) {
  PgSemantics sem;
  sem.noteDivergence("first");
  sem.noteDivergence("second");
  EXPECT_EQ(sem.divergenceNote, QStringLiteral("first"));

  // The last refusal is static state that outlives any one PgSemantics, so it is emptied before
  // the check.
  PgSemantics::clearLastRefusal();
  try {
    PgSemantics::refuse("no");
  } catch (const PgSemanticsRefused& r) {
    // The sentence is stored as well as thrown, so a caller can still read it after the exception
    // has been caught elsewhere.
    EXPECT_EQ(PgSemantics::lastRefusal(), QStringLiteral("no"));
    EXPECT_EQ(r.sentence(), QStringLiteral("no"));
  }
  PgSemantics::beginWorkerRun();
  EXPECT_TRUE(PgSemantics::lastRefusal().isEmpty());
}

// std::nullopt stands for NULL. PostgreSQL puts NULLs last in an ascending sort while SQLite puts
// them first, so the comparison must supply the order itself.
TEST(PgRunRecord, MissingValuesSortLast) {
  PgSemantics sem;
  EXPECT_EQ(sem.compare(std::nullopt, std::nullopt), 0);
  EXPECT_GT(sem.compare(std::nullopt, QString("a")), 0);
  EXPECT_LT(sem.compare(QString("a"), std::nullopt), 0);
  // Case only breaks ties: kiwi comes before Kiwi, yet Kiwi comes before the longer kiwis because
  // the letters are weighed first.
  EXPECT_LT(sem.compare(QString("kiwi"), QString("Kiwi")), 0);
  EXPECT_LT(sem.compare(QString("Kiwi"), QString("kiwis")), 0);
  EXPECT_FALSE(sem.divergenceNote);
}

// SQLite gives a collation callback no way to report an error, so a late comparison can only leave
// a note. The rows still come out, and whoever reads them must check divergenceNote before using
// them.
TEST(PgRunRecord, LateSortFinishesAndRefusesTheRead) {
  FakeClock clock;
  PgSemantics::beginWorkerRun();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  PgSemantics sem(&clock);
  registerPgSemantics(db, sem, true);
  // The budget is spent before the statement starts, so the first clock read during the sort finds
  // the run late.
  sem.startClock(1s);
  clock.advance(2s);
  sqlite3_stmt* st = nullptr;
  // 7919 shares no factor with 2000, so the 2000 labels are distinct and scrambled (i = 1 gives
  // L01919, i = 2 gives L01838). Sorting them takes far more than 256 comparisons, enough to reach
  // a clock read.
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                               "SELECT printf('L%05d', (i * 7919) % 2000) AS v FROM n ORDER BY v COLLATE PG_EN",
                               -1, &st, nullptr),
            SQLITE_OK);
  int rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) ++rows;
  // The statement goes first, because sqlite3_close will not close a connection that still has one
  // open.
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_EQ(rows, 2000);
  EXPECT_EQ(sem.divergenceNote, QStringLiteral("the device took longer than its time limit"));
}

TEST(PgRunRecord, RefusalsFailTheStatementWithTheirTextFromEveryKindOfCallback) {
  DeviceDb device;
  // In the window case the first row's frame holds 9223372036854775807, which fits; the second
  // adds 1 and leaves the 64-bit range, so that refusal comes from a running value and not from a
  // finished group.
  struct Case {
    const char* sql;
    const char* sentence;
  } cases[] = {
      {"SELECT round(2.5)", "ROUND of an exact half"},                       // scalar
      {"SELECT bool_or(column1) FROM (VALUES (1), ('x'))", "BOOL_OR of x"},  // aggregate step
      {"SELECT sum(column1) FROM (VALUES (9223372036854775807), (1))", "an integer sum out of range"},  // final
      {"SELECT sum(column1) OVER (ROWS UNBOUNDED PRECEDING) FROM (VALUES (9223372036854775807), (1))",
       "an integer sum out of range"},  // window value
      {"SELECT 'a' REGEXP '(a)\\1'", "regex escape \\1"},
  };
  for (const Case& c : cases) {
    const DeviceOutcome out = device.run(QString::fromUtf8(c.sql));
    EXPECT_TRUE(out.failed) << c.sql;
    EXPECT_EQ(out.error.toStdString(), c.sentence) << c.sql;
    EXPECT_EQ(PgSemantics::lastRefusal().toStdString(), c.sentence) << c.sql;
    // The connection is still sound after each failure.
    EXPECT_EQ(device.run("SELECT round(3.7)").text, QStringLiteral("4"));
  }
  // A pattern the engine cannot compile fails the statement without being a refusal.
  PgSemantics::clearLastRefusal();
  const DeviceOutcome bad = device.run("SELECT 'a' REGEXP '[z-a]'");
  EXPECT_TRUE(bad.failed);
  EXPECT_TRUE(bad.error.startsWith(QStringLiteral("invalid regular expression"))) << bad.error.toStdString();
  EXPECT_TRUE(PgSemantics::lastRefusal().isEmpty());
  // Invalid ranges fail with PostgreSQL's own sentence.
  for (const char* sql : {"SELECT 'd' REGEXP '[a-c-e]'", "SELECT 'a' REGEXP '[[:digit:]-z]'", "SELECT 'b' REGEXP '[c-a]'"})
    EXPECT_EQ(device.run(QString::fromUtf8(sql)).error, QStringLiteral("invalid regular expression: invalid character range"))
        << sql;
}

// regexp_replace is bounded: an empty pattern with 'g' over a long subject and a long replacement would
// build subject length x replacement length characters.
TEST(PgRunRecord, RegexpReplaceOutputIsBoundedAndTicksTheClock) {
  DeviceDb device;
  const auto started = std::chrono::steady_clock::now();
  // An empty pattern matches before each character and once at the end: 100001 matches of 1000
  // characters make over 100 million, ten times the bound.
  const DeviceOutcome huge =
      device.run(QStringLiteral("SELECT length(regexp_replace(printf('%.*c', 100000, 'a'), '', printf('%.*c', 1000, 'x'), 'g'))"));
  EXPECT_TRUE(huge.failed);
  EXPECT_EQ(huge.error, QStringLiteral("a regexp_replace result over 10000000 characters"));
  // This is real time, not the fake clock: the refusal has to come without the huge text being
  // built first.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  // Just under the bound the answer is whole.
  const DeviceOutcome under =
      device.run(QStringLiteral("SELECT length(regexp_replace(printf('%.*c', 99999, 'a'), '', printf('%.*c', 99, 'x'), 'g'))"));
  // 99999 characters give 100000 matches; 100000 x 99 inserted plus the 99999 kept is 9999999, one
  // below the bound.
  EXPECT_EQ(under.text, QStringLiteral("9999999")) << under.error.toStdString();

  // The statement clock ticks once per match, so a late run stops inside one long call.
  FakeClock clock;
  PgSemantics sem(&clock);
  sem.startClock(1s);
  clock.advance(2s);
  try {
    PgSemantics::regexpReplace(QString(2000, u'a'), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("g"), &sem);
    FAIL() << "a late run must stop inside regexp_replace";
  } catch (const PgSemanticsRefused& r) {
    EXPECT_EQ(r.sentence(), QStringLiteral("the device took longer than its time limit"));
  }
  // Running to the end would take 2000 ticks, one per match. Staying within two clock intervals
  // shows that the call stopped early.
  EXPECT_LE(sem.ticks(), 512);
}

TEST(PgRunRecord, ExactSumNotesBoundariesOnlyForSumsOfFractions) {
  struct Case {
    const char* values;
    // A boundary may be a double or a 64-bit integer, and the two kinds compare by value: 1.5 +
    // 1.5 lands on the integer 3.
    PgNumber boundary;
    bool noted;
  } cases[] = {
      {"(0.1), (0.2), (0.3)", 0.6, true},
      {"(0.1), (0.2), (-0.9)", 0.6, true},  // the magnitude lands on it
      {"(0.1), (0.2), (0.3)", 0.7, false},
      {"(1), (2), (3)", qint64(6), false},  // integers only
      {"(0.6)", 0.6, false},                // a single double
      {"(1.5), (1.5)", qint64(3), true},
  };
  for (const Case& c : cases) {
    // A new device for each case, since a record keeps its first note and an earlier case's would
    // hide a later one.
    DeviceDb device;
    // Boundaries belong to the run record, so they are set before the statement that sums.
    device.semantics().boundaries = {c.boundary};
    const DeviceOutcome out = device.run(QStringLiteral("SELECT sum(column1) FROM (VALUES %1)").arg(c.values));
    EXPECT_EQ(out.failed && out.error == QStringLiteral("a sum lands exactly on a value the query compares"), c.noted)
        << c.values << " -> " << out.text.toStdString() << out.error.toStdString();
  }
}

TEST(PgRunRecord, SumIsReplacedOnlyWhenSomeStatementHasAGuard) {
  const QString overflow = QStringLiteral("SELECT sum(column1) FROM (VALUES (9223372036854775807), (1))");
  DeviceDb plain(false);
  EXPECT_EQ(plain.run(overflow).error, QStringLiteral("integer overflow"));  // SQLite's own sum
  DeviceDb guarded(true);
  EXPECT_EQ(guarded.run(overflow).error, QStringLiteral("an integer sum out of range"));
}

// The value is digits / 10^scale, and the scale need not be the smallest: 0.5 is 50 / 10^2 and
// 12.125 is 121250 / 10^4. Code that combines two of these must align their scales first. 1e20
// does not fit in 64 bits, so digits has to be a big integer.
TEST(PgRunRecord, DecimalFormOfDoubles) {
  struct Case {
    double x;
    const char* digits;
    int scale;
  } cases[] = {{0.5, "50", 2},
               {12.125, "121250", 4},
               {3.0, "3", 0},
               {-0.07, "-7", 2},
               {0.30000000000000004, "30000000000000004", 17},
               {1e20, "100000000000000000000", 0},
               {1e-7, "1", 7},
               {2.675, "26750", 4},
               {0.0, "0", 0}};
  for (const Case& c : cases) {
    const PgDecimal d = decimalOf(c.x);
    EXPECT_EQ(d.digits.get_str(), c.digits) << c.x;
    EXPECT_EQ(d.scale, c.scale) << c.x;
  }
  // Infinity has no decimal digits, so it is refused rather than converted.
  EXPECT_THROW(decimalOf(HUGE_VAL), PgSemanticsRefused);
}

TEST(PgRunRecord, WorkersKeepTheirOwnRefusalsAndPatternCaches) {
  std::atomic<int> mismatches{0};
  const auto worker = [&mismatches](int id) {
    DeviceDb device;
    for (int i = 0; i < 200; ++i) {
      // The subject changes on each pass (w1x0, w1x1, ...) while the pattern stays ^w1x, so one
      // worker compiles a single pattern in 200 passes.
      const QString word = QStringLiteral("w%1x%2").arg(id).arg(i);
      if (device.run(QStringLiteral("SELECT '%1' REGEXP '^w%2x'").arg(word).arg(id)).text != QStringLiteral("1"))
        ++mismatches;
      // The sentence carries the worker's id, so a refusal leaking from the other thread would
      // show as t2 where t1 is expected.
      const QString bad = QStringLiteral("::int of t%1").arg(id);
      device.run(QStringLiteral("SELECT pg_int('t%1')").arg(id));
      if (PgSemantics::lastRefusal() != bad) ++mismatches;
    }
    // A cache shared between the threads could hold both workers' patterns and count 2.
    if (PgSemantics::cachedPatternCount() != 1) ++mismatches;
  };
  std::thread a(worker, 1), b(worker, 2);
  // Both threads hold a reference to mismatches, so they must finish before it is read or goes out
  // of scope.
  a.join();
  b.join();
  EXPECT_EQ(mismatches.load(), 0);
  // This empties the main thread's own cache, which earlier tests on this thread may have filled.
  PgSemantics::beginWorkerRun();
  EXPECT_EQ(PgSemantics::cachedPatternCount(), 0u);
}

}  // namespace pg_semantics_test
