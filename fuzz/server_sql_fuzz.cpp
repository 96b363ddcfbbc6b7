// libFuzzer targets for the on-device SQL readers: the numeric parser (and the arithmetic on what it
// reads), the date and timestamp readers, and the pattern translator with the matchers behind it.
// Also the jsonb reader and writer, and any SQL text through the pg_ registrations (the SQL entry point).
// Built as one program per define, in a clang build with -DVELMORA_FUZZ=ON.
#include "services/server_sql/pg_functions.h"
#include "services/server_sql/pg_jsonb.h"
#include "services/server_sql/pg_numeric.h"
#include "services/server_sql/pg_semantics.h"
#include "services/server_sql/pg_values.h"
#include "services/server_sql/register_pg_semantics.h"

#include <sqlite3.h>

#include <chrono>

#include <cstddef>
#include <cstdint>

namespace {

QString fuzzText(const uint8_t* data, size_t size) {
  return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

template <class F>
void fuzzTry(F&& f) {
  try {
    f();
  } catch (const VelmoraError&) {
    // Refusals and invalid patterns are answers, not faults.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString all = fuzzText(data, size);
  const qsizetype cut = all.indexOf(QChar(0));
  const QString first = cut < 0 ? all : all.left(cut);
  const QString second = cut < 0 ? QString() : all.mid(cut + 1);
#if defined(SERVER_SQL_FUZZ_numeric)
  fuzzTry([&] {
    const PgNum a = PgNum::parse(first);
    (void)a.toString();
    (void)a.hashCode();
    fuzzTry([&] { (void)a.toDouble(); });
    fuzzTry([&] { (void)a.toInt(); });
    fuzzTry([&] { (void)a.round(int(size % 41) - 20).toString(); });
    fuzzTry([&] { (void)a.trunc(int(size % 29) - 14).toString(); });
    const PgNum b = second.isEmpty() ? PgNum::fromInt(7) : PgNum::parse(second);
    fuzzTry([&] { (void)(a + b).toString(); });
    fuzzTry([&] { (void)(a - b).toString(); });
    fuzzTry([&] { (void)(a * b).toString(); });
    fuzzTry([&] { (void)a.divide(b).toString(); });
    (void)a.compareTo(b);
  });
#elif defined(SERVER_SQL_FUZZ_datetime)
  fuzzTry([&] {
    const PgTimestamp t = PgTimestamp::parse(first);
    (void)t.toPgText();
    (void)t.toJsonText();
    (void)t.sortKey();
  });
  fuzzTry([&] { (void)dateIn(first); });
  fuzzTry([&] { (void)toDate(first, second.isEmpty() ? QStringLiteral("YYYYMMDD") : second); });
  fuzzTry([&] { (void)toChar(first, second.isEmpty() ? QStringLiteral("FMDD Mon YYYY") : second); });
  fuzzTry([&] { (void)dateAddDays(first, std::int64_t(size) * 1000003 - 500000000); });
  fuzzTry([&] { (void)dateDiff(first, second); });
#elif defined(SERVER_SQL_FUZZ_pattern)
  static int calls = 0;
  if (++calls % 2000 == 0) PgSemantics::beginWorkerRun();  // keep the worker's caches bounded
  fuzzTry([&] { (void)PgSemantics::translatePattern(first); });
  fuzzTry([&] { (void)PgSemantics::regex(first, second, size % 2 == 0); });
  fuzzTry([&] { (void)PgSemantics::regexSubstr(second, first); });
  fuzzTry(
      [&] { (void)PgSemantics::regexpReplace(second, first, QStringLiteral("<\\1\\&\\\\>"), QStringLiteral("g")); });
  fuzzTry([&] { (void)PgSemantics::like(first, second, QStringLiteral("\\"), size % 3 == 0); });
  fuzzTry([&] { (void)PgSemantics::like(first, second, QString(), false); });
#elif defined(SERVER_SQL_FUZZ_jsonb)
  fuzzTry([&] {
    const JPtr v = PgJsonb::parse(all);
    const QString canonical = PgJsonb::text(*v);
    // The canonical text reads back to itself.
    if (PgJsonb::text(*PgJsonb::parse(canonical)) != canonical) __builtin_trap();
    (void)PgFunctions::arrayText({v});
    fuzzTry([&] { (void)PgJsonb::text(*PgJsonb::concat(v, v)); });
  });
#elif defined(SERVER_SQL_FUZZ_sql)
  // One statement of any text on an in-memory copy with every pg_ name installed; writes are not run.
  static sqlite3* db = [] {
    sqlite3* d = nullptr;
    sqlite3_open(":memory:", &d);
    sqlite3_exec(d,
                 "CREATE TABLE t(a TEXT, b REAL, c INTEGER);"
                 "INSERT INTO t VALUES ('1.50', 2.5, 3), ('x', -0.0, NULL), ('{\"a\": [1]}', 1e300, -9223372036854775808)",
                 nullptr, nullptr, nullptr);
    return d;
  }();
  PgSemantics::beginWorkerRun();
  PgSemantics sem;
  registerPgSemantics(db, sem, true);
  registerPgFunctions(db, sem);
  sem.startClock(std::chrono::milliseconds(200));
  sqlite3_progress_handler(db, 1000, [](void* p) { return static_cast<PgSemantics*>(p)->lateNow() ? 1 : 0; }, &sem);
  const QByteArray sql = all.toUtf8();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK && st) {
    if (sqlite3_stmt_readonly(st))
      for (int rows = 0; rows < 10000 && sqlite3_step(st) == SQLITE_ROW; ++rows) {
      }
    sqlite3_finalize(st);
  }
  sqlite3_progress_handler(db, 0, nullptr, nullptr);
#endif
  return 0;
}
