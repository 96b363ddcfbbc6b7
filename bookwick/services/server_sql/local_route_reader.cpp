#include "services/server_sql/local_route_reader.h"

#include "services/server_sql/grouping_key.h"

#include "database/sqlite/sqlite_db.h"
#include "services/local_store/copy_connection.h"
#include "services/server_sql/pg_functions.h"
#include "services/server_sql/register_pg_semantics.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace {

const QString kLate = QStringLiteral("the device took longer than its time limit");
const QString kNoMemory = QStringLiteral("a read larger than the device's memory allows");

// What the caller and the worker share: the answer, and the handle the caller may interrupt.
struct LrrShared {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  LocalResult result;
  std::exception_ptr error;
  sqlite3* handle = nullptr;
  std::atomic<bool> abandon{false};
};

struct LrrProgress {
  PgSemantics* sem;
  LrrShared* shared;
};

int lrrProgress(void* p) {
  auto* ctx = static_cast<LrrProgress*>(p);
  return ctx->shared->abandon.load() || ctx->sem->lateNow() ? 1 : 0;
}

// A copy locked by a writer is waited for only while the run has budget left.
int lrrBusy(void* p, int count) {
  auto* ctx = static_cast<LrrProgress*>(p);
  if (ctx->shared->abandon.load() || ctx->sem->lateNow()) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(count < 20 ? 1 : 10));
  return 1;
}

bool lrrFunctionAllowed(const char* name) {
  if (!name) return false;
  if (sqlite3_strnicmp(name, "sqlite3mc", 9) == 0) return false;
  static const char* const kDenied[] = {"load_extension", "fts3_tokenizer", "fts5", "rtreecheck", "rtreenode",
                                        "rtreedepth", "fts3_exprtest_rebalance"};
  for (const char* d : kDenied)
    if (sqlite3_stricmp(name, d) == 0) return false;
  return true;
}

// The first denial the authorizer gave for the statement being prepared.
struct LrrAuth {
  QString denied;
};

int lrrAuthorize(void* p, int action, const char* arg1, const char* arg2, const char*, const char*) {
  auto* auth = static_cast<LrrAuth*>(p);
  const char* what = nullptr;
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    case SQLITE_FUNCTION:
      // SQLite's own functions are part of the server's SQL; those that load code, reach the cipher's
      // settings or exist only to debug an extension are not.
      if (!lrrFunctionAllowed(arg2)) what = arg2 ? arg2 : "an unnamed function";
      if (!what) return SQLITE_OK;
      break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
      // A schema change writes SQLite's own tables first.
      what = arg1 && sqlite3_strnicmp(arg1, "sqlite_", 7) == 0 ? "a schema change" : "a write";
      break;
    case SQLITE_PRAGMA:
      what = "PRAGMA";
      break;
    case SQLITE_ATTACH:
      what = "ATTACH";
      break;
    case SQLITE_DETACH:
      what = "DETACH";
      break;
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
      what = "a transaction";
      break;
    default:
      what = "a schema change";
  }
  if (auth->denied.isEmpty()) auth->denied = QString::fromLatin1(what);
  return SQLITE_DENY;
}

[[noreturn]] void lrrDenied(const QString& what) {
  throw LocalReadRefused(QStringLiteral("sqlite: server SQL may only read the copy; %1 is not allowed").arg(what));
}

[[noreturn]] void lrrSqliteFailed(sqlite3* db, PgSemantics& sem, int rc, const LrrShared& shared) {
  if ((rc & 0xFF) == SQLITE_NOMEM && sqliteBytesLimitReached()) throw LocalReadRefused(kNoMemory);
  if ((rc & 0xFF) == SQLITE_INTERRUPT && (shared.abandon.load() || sem.lateNow())) throw LocalReadRefused(kLate);
  QString detail = sem.failingFunctionNote.value_or(QString());
  if (detail.isEmpty()) detail = PgSemantics::lastRefusal();
  if (detail.isEmpty()) detail = QString::fromUtf8(sqlite3_errmsg(db));
  throw LocalReadRefused(QStringLiteral("sqlite: ") + detail);
}

void lrrBind(sqlite3* db, sqlite3_stmt* st, int index, const PgValue& v) {
  int rc = SQLITE_OK;
  if (const auto* i = std::get_if<qint64>(&v))
    rc = sqlite3_bind_int64(st, index, *i);
  else if (const auto* d = std::get_if<double>(&v))
    rc = sqlite3_bind_double(st, index, *d);
  else if (const auto* s = std::get_if<QString>(&v)) {
    const QByteArray u = s->toUtf8();
    rc = sqlite3_bind_text(st, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
  } else if (const auto* b = std::get_if<QByteArray>(&v))
    rc = sqlite3_bind_blob(st, index, b->constData(), int(b->size()), SQLITE_TRANSIENT);
  else
    rc = sqlite3_bind_null(st, index);
  if (rc != SQLITE_OK) throw LocalReadRefused(QStringLiteral("sqlite: ") + QString::fromUtf8(sqlite3_errmsg(db)));
}

PgValue lrrColumn(sqlite3_stmt* st, int c) {
  switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER: return qint64(sqlite3_column_int64(st, c));
    case SQLITE_FLOAT: return sqlite3_column_double(st, c);
    case SQLITE_TEXT:
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    case SQLITE_BLOB:
      return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
    default: return {};
  }
}

// What a batch has collected so far, against its bounds.
struct LrrBudget {
  qsizetype rows = 0;
  qsizetype chars = 0;
  const LocalRunOptions& options;
  void add(const PgValue& v) {
    if (const auto* t = std::get_if<QString>(&v))
      chars += t->size();
    else if (const auto* b = std::get_if<QByteArray>(&v))
      chars += b->size();
    else
      chars += 8;
  }
  void check(qsizetype more = 0) const {
    if (rows > options.maxRows || chars + more > options.maxChars)
      throw LocalReadRefused(QStringLiteral("a result larger than the device returns (%1 rows, %2 characters)")
                                 .arg(options.maxRows)
                                 .arg(options.maxChars));
  }
};

std::vector<LocalRow> lrrRunOne(sqlite3* db, const LocalStatement& s, PgSemantics& sem, LrrAuth& auth,
                                const LrrShared& shared, LrrBudget& budget) {
  QByteArray sql = s.sql.toUtf8();
  if (auto steered = sqlAsTheRunnerRunsIt(db, sql, [&](sqlite3_stmt* st) {
        for (std::size_t i = 0; i < s.binds.size(); ++i) lrrBind(db, st, int(i) + 1, s.binds[i]);
      }))
    sql = std::move(*steered);
  // Only the statement's own prepare counts: the plans looked at above are not run.
  auth.denied.clear();
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  const int prc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &raw, &tail);
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st(raw, sqlite3_finalize);
  if (!auth.denied.isEmpty()) lrrDenied(auth.denied);
  if (prc != SQLITE_OK) lrrSqliteFailed(db, sem, prc, shared);
  if (!st) return {};  // an empty statement
  for (const char* t = tail; t && *t; ++t)
    if (!std::isspace(static_cast<unsigned char>(*t)) && *t != ';')
      throw LocalReadRefused(QStringLiteral("sqlite: more than one statement in one text"));
  // VACUUM and other statements the authorizer never sees still show here.
  if (!sqlite3_stmt_readonly(st.get())) lrrDenied(QStringLiteral("a statement that changes a file"));
  for (std::size_t i = 0; i < s.binds.size(); ++i) lrrBind(db, st.get(), int(i) + 1, s.binds[i]);
  std::vector<LocalRow> rows;
  const int columns = sqlite3_column_count(st.get());
  std::vector<QString> names;
  for (int c = 0; c < columns; ++c) names.push_back(QString::fromUtf8(sqlite3_column_name(st.get(), c)));
  for (;;) {
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) lrrSqliteFailed(db, sem, rc, shared);
    // The row's size is known before any value is copied out (a blob of zeros is not even made yet): a row
    // past the bound is refused before it takes memory.
    qsizetype rowBytes = 0;
    for (int c = 0; c < columns; ++c) {
      const int type = sqlite3_column_type(st.get(), c);
      if (type == SQLITE_TEXT || type == SQLITE_BLOB) rowBytes += sqlite3_column_bytes(st.get(), c);
    }
    budget.check(rowBytes);
    LocalRow row;
    row.reserve(size_t(columns));
    for (int c = 0; c < columns; ++c) {
      row.emplace_back(names[size_t(c)], lrrColumn(st.get(), c));
      budget.add(row.back().second);
    }
    ++budget.rows;
    budget.check();
    rows.push_back(std::move(row));
  }
  return rows;
}

LocalResult lrrRunBatch(const QString& path, const QString& key, const std::vector<LocalStatement>& statements,
                        const LocalRunOptions& options, LrrShared& shared) {
  // Checked before the key goes anywhere near SQL.
  if (!localKeyShapeOk(key)) throw LocalReadRefused(QStringLiteral("bad key shape"));
  PgSemantics::beginWorkerRun();
  // What SQLite takes for the batch, the copy's pages, values, sorts and temporary tables, is bounded.
  limitSqliteBytesOfThisThread(options.maxSqliteBytes);
  struct Unbound {
    ~Unbound() { limitSqliteBytesOfThisThread(0); }
  } unbound;
  // The budget covers opening the copy too: a copy locked by a writer is waited for at most that long.
  PgSemantics sem(options.clock);
  sem.startClock(options.budget);
  sem.setStopFlag(&shared.abandon);
  SqliteDb::Options open;
  open.readOnly = true;
  open.create = false;
  open.key = key;
  open.busyTimeoutMs = int(std::clamp<std::int64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(options.budget).count(), 0, INT32_MAX));
  std::optional<SqliteDb> db;
  try {
    db.emplace(path, open);
  } catch (const SqliteError& e) {
    if (sem.lateNow()) throw LocalReadRefused(kLate);
    if (sqliteBytesLimitReached()) throw LocalReadRefused(kNoMemory);
    // The key does not open the file, or the file is no database, damaged or cut short.
    throw LocalReadRefused(QStringLiteral("sqlite: ") + e.userMessage());
  }
  sqlite3* h = db->handle();
  // A dashboard's statements read the same tables one after another: a page cache sized for the device
  // decrypts each page once per batch instead of once per read.
  if (const int rc = applyCopyConnectionSettings(h, options.pageCacheBytes); rc != SQLITE_OK)
    throw LocalReadRefused(QStringLiteral("sqlite: ") + QString::fromUtf8(sqlite3_errmsg(h)));
  PgSemantics::clearLastRefusal();
  bool anyGuard = false;
  for (const LocalStatement& s : statements) anyGuard = anyGuard || s.guard.has_value();
  registerPgSemantics(h, sem, anyGuard);
  registerPgFunctions(h, sem);
  // Server SQL reads this copy and nothing else.
  sqlite3_limit(h, SQLITE_LIMIT_ATTACHED, 0);
  sqlite3_limit(h, SQLITE_LIMIT_LENGTH, options.maxValueBytes);
  sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  LrrAuth auth;
  sqlite3_set_authorizer(h, lrrAuthorize, &auth);
  LrrProgress progress{&sem, &shared};
  sqlite3_progress_handler(h, 1000, lrrProgress, &progress);
  sqlite3_busy_handler(h, lrrBusy, &progress);
  {
    std::lock_guard<std::mutex> lock(shared.m);
    shared.handle = h;
  }
  // The caller may interrupt only while the handle is open: withdraw it before the connection closes.
  struct Withdraw {
    LrrShared& s;
    ~Withdraw() {
      std::lock_guard<std::mutex> lock(s.m);
      s.handle = nullptr;
    }
  } withdraw{shared};

  LocalResult result;
  LrrBudget budget{0, 0, options};
  try {
    for (const LocalStatement& s : statements) {
      // The progress handler sees only statements of 1,000 steps or more, and an interrupt that lands
      // between two statements is lost: the budget and the caller's stop hold between statements too.
      if (sem.lateNow()) throw LocalReadRefused(kLate);
      sem.boundaries = s.guard ? s.guard->boundaries : std::vector<PgNumber>{};
      sem.aggregatesInAnyOrder = s.guard && s.guard->aggregatesInAnyOrder;
      std::vector<LocalRow> rows = lrrRunOne(h, s, sem, auth, shared, budget);
      if (sem.divergenceNote) throw LocalReadRefused(*sem.divergenceNote);
      if (s.guard) rows = applyRowGuard(rows, *s.guard, sem);
      if (sem.divergenceNote) throw LocalReadRefused(*sem.divergenceNote);
      result.push_back(std::move(rows));
    }
  } catch (const PgSemanticsRefused& r) {
    throw LocalReadRefused(r.sentence());
  }
  return result;
}

// ---- the row guard ----

bool lrrIsNumber(const PgValue& v) { return std::holds_alternative<qint64>(v) || std::holds_alternative<double>(v); }

int lrrCompareNumbers(const PgValue& a, const PgValue& b) {
  const auto* ia = std::get_if<qint64>(&a);
  const auto* ib = std::get_if<qint64>(&b);
  if (ia && ib) return *ia < *ib ? -1 : (*ia > *ib ? 1 : 0);
  if (ia || ib) {
    const qint64 i = ia ? *ia : *ib;
    const double d = ia ? std::get<double>(b) : std::get<double>(a);
    int c;
    if (std::isnan(d) || d >= 9223372036854775808.0)
      c = -1;
    else if (d < -9223372036854775808.0)
      c = 1;
    else {
      const double whole = std::trunc(d);
      const auto w = static_cast<qint64>(whole);
      c = i != w ? (i < w ? -1 : 1) : (d - whole > 0 ? -1 : (d - whole < 0 ? 1 : 0));
    }
    return ia ? c : -c;
  }
  const double x = std::get<double>(a), y = std::get<double>(b);
  return x < y ? -1 : (x > y ? 1 : (x == y ? 0 : 2));
}

bool lrrSameValue(const PgValue& a, const PgValue& b) {
  if (pgIsNull(a) || pgIsNull(b)) return pgIsNull(a) && pgIsNull(b);
  if (lrrIsNumber(a) && lrrIsNumber(b)) return lrrCompareNumbers(a, b) == 0;
  const auto* sa = std::get_if<QString>(&a);
  const auto* sb = std::get_if<QString>(&b);
  if (sa && sb) return *sa == *sb;
  // Bytes only when they are the very same value: two rows never share one.
  return false;
}

const PgValue* lrrFind(const LocalRow& row, const QString& column) {
  for (const auto& [name, value] : row)
    if (name == column) return &value;
  return nullptr;
}

bool lrrVisiblySame(const LocalRow& a, const LocalRow& b) {
  for (const auto& [name, value] : a) {
    if (name.startsWith(QLatin1String("__pg"))) continue;
    const PgValue* other = lrrFind(b, name);
    if (!other || !lrrSameValue(value, *other)) return false;
  }
  return true;
}

void lrrCheckNeighbours(const LocalRow& a, const LocalRow& b, const std::vector<GuardKey>& keys, PgSemantics& sem) {
  for (const GuardKey& k : keys) {
    const PgValue* x = lrrFind(a, k.column);
    const PgValue* y = lrrFind(b, k.column);
    if (!x || !y) throw LocalReadRefused(QStringLiteral("an ORDER BY column is missing"));
    if (pgIsNull(*x) && pgIsNull(*y)) continue;
    if (pgIsNull(*x) || pgIsNull(*y)) return;
    const auto* tx = std::get_if<QString>(x);
    const auto* ty = std::get_if<QString>(y);
    if (!(tx && ty)) {
      if (!lrrIsNumber(*x) || !lrrIsNumber(*y)) throw LocalReadRefused(QStringLiteral("an ORDER BY value of mixed types"));
      if (k.computed && (std::holds_alternative<double>(*x) || std::holds_alternative<double>(*y))) {
        const double p = std::holds_alternative<double>(*x) ? std::get<double>(*x) : double(std::get<qint64>(*x));
        const double q = std::holds_alternative<double>(*y) ? std::get<double>(*y) : double(std::get<qint64>(*y));
        if (std::fabs(p - q) > 1e-9 * std::max({1.0, std::fabs(p), std::fabs(q)})) return;
        if (lrrVisiblySame(a, b)) return;
        throw LocalReadRefused(QStringLiteral("two rows sort on a computed figure that ties"));
      }
      if (lrrCompareNumbers(*x, *y) == 0) continue;
      return;
    }
    int c = 0;
    if (k.kind == QLatin1String("numeric"))
      c = PgNum::parse(*tx).compareTo(PgNum::parse(*ty));
    else if (k.kind == QLatin1String("text_bytes"))
      c = *tx == *ty ? 0 : 1;
    else
      c = sem.compare(*tx, *ty);
    if (c != 0) return;
  }
  if (!lrrVisiblySame(a, b)) throw LocalReadRefused(QStringLiteral("two different rows tie on every ORDER BY term"));
}

std::optional<qint64> lrrWhole(const QVariant& v) {
  bool ok = false;
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
      const qint64 n = v.toLongLong(&ok);
      return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    case QMetaType::Double: {
      const double d = v.toDouble();
      if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9e15) return qint64(d);
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

// Workers whose caller stopped waiting. Each ends at its next check of the stop; until it has, nothing it
// may touch is destroyed: the process joins them at exit.
struct LrrAbandoned {
  std::mutex m;
  std::vector<std::pair<std::thread, std::shared_ptr<LrrShared>>> workers;
};

LrrAbandoned& lrrAbandoned() {
  static auto* abandoned = new LrrAbandoned;  // never destroyed: the exit handler reads it
  return *abandoned;
}

void lrrJoinAbandoned() {
  std::vector<std::pair<std::thread, std::shared_ptr<LrrShared>>> all;
  {
    std::lock_guard<std::mutex> lock(lrrAbandoned().m);
    all.swap(lrrAbandoned().workers);
  }
  for (auto& worker : all) worker.first.join();
}

void lrrAbandon(std::thread worker, std::shared_ptr<LrrShared> shared) {
  LrrAbandoned& abandoned = lrrAbandoned();
  std::vector<std::thread> ended;
  {
    std::lock_guard<std::mutex> lock(abandoned.m);
    // Those that have ended since are joined now, so the list stays short.
    auto& workers = abandoned.workers;
    for (auto it = workers.begin(); it != workers.end();) {
      bool done = false;
      {
        std::lock_guard<std::mutex> doneLock(it->second->m);
        done = it->second->done;
      }
      if (done) {
        ended.push_back(std::move(it->first));
        it = workers.erase(it);
      } else {
        ++it;
      }
    }
    workers.emplace_back(std::move(worker), std::move(shared));
  }
  for (std::thread& t : ended) t.join();
  // Exit runs its handlers and destroys statics in the reverse order they came: registered again at each
  // hand-over, the join runs before any static made until now is destroyed.
  std::atexit(lrrJoinAbandoned);
}

}  // namespace

bool localKeyShapeOk(const QString& key) {
  if (key.size() != 64) return false;
  for (const QChar c : key) {
    const char16_t u = c.unicode();
    if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))) return false;
  }
  return true;
}

StatementGuard StatementGuard::fromMap(const QVariantMap& map) {
  StatementGuard g;
  for (const QVariant& b : map.value(QStringLiteral("boundaries")).toList()) {
    if (b.typeId() == QMetaType::Double)
      g.boundaries.emplace_back(b.toDouble());
    else if (const auto n = lrrWhole(b); n && b.typeId() != QMetaType::Bool)
      g.boundaries.emplace_back(*n);
  }
  const auto isTrue = [&map](const char* name) {
    const QVariant v = map.value(QString::fromLatin1(name));
    return v.typeId() == QMetaType::Bool && v.toBool();
  };
  g.aggregatesInAnyOrder = isTrue("aggregatesInAnyOrder");
  g.tiesAccepted = isTrue("tiesAccepted");
  const bool exact = isTrue("exactKeys");
  for (const QVariant& k : map.value(QStringLiteral("keys")).toList()) {
    const QVariantMap m = k.toMap();
    GuardKey key;
    key.column = m.value(QStringLiteral("column")).toString();
    const QVariant computed = m.value(QStringLiteral("computed"));
    key.computed = computed.typeId() == QMetaType::Bool && computed.toBool() && !exact;
    if (m.contains(QStringLiteral("kind"))) key.kind = m.value(QStringLiteral("kind")).toString();
    g.keys.push_back(key);
  }
  if (map.value(QStringLiteral("window")).typeId() == QMetaType::QVariantMap) {
    const QVariantMap w = map.value(QStringLiteral("window")).toMap();
    g.hasWindow = true;
    g.limit = w.value(QStringLiteral("limit"));
    g.offset = w.value(QStringLiteral("offset"));
  }
  return g;
}

std::vector<LocalRow> applyRowGuard(const std::vector<LocalRow>& rows, const StatementGuard& guard,
                                    PgSemantics& semantics) {
  const auto n = qint64(rows.size());
  qint64 keepFrom = 0, keepTo = n, checked = n, lead = 0, limit = 0;
  if (guard.hasWindow) {
    const auto l = lrrWhole(guard.limit);
    if (!l || *l < 0) throw LocalReadRefused(QStringLiteral("a LIMIT the device cannot apply"));
    limit = *l;
    const qint64 offset = lrrWhole(guard.offset).value_or(0);
    lead = offset > 0 ? 1 : 0;
    if (guard.keys.empty()) {
      if (offset > 0) throw LocalReadRefused(QStringLiteral("paging an unordered result"));
      if (n > limit) throw LocalReadRefused(QStringLiteral("a LIMIT cut an unordered result"));
    }
    keepFrom = std::min(lead, n);
    keepTo = std::min(lead + limit, n);
    checked = std::min(lead + limit + 1, n);
  }
  if (!guard.keys.empty()) {
    for (qint64 i = 0; i + 1 < checked; ++i) {
      if (guard.tiesAccepted && !(guard.hasWindow && (i + 1 == lead || i + 1 == lead + limit))) continue;
      lrrCheckNeighbours(rows[size_t(i)], rows[size_t(i + 1)], guard.keys, semantics);
    }
  }
  std::vector<LocalRow> out;
  for (qint64 i = keepFrom; i < keepTo; ++i) {
    LocalRow row;
    for (const auto& [name, value] : rows[size_t(i)])
      if (!name.startsWith(QLatin1String("__pg"))) row.emplace_back(name, value);
    out.push_back(std::move(row));
  }
  return out;
}

LocalResult runLocalStatements(const QString& path, const QString& key, const std::vector<LocalStatement>& statements,
                               const LocalRunOptions& options) {
  auto shared = std::make_shared<LrrShared>();
  std::thread worker([shared, path, key, statements, options] {
    LocalResult result;
    std::exception_ptr error;
    try {
      result = lrrRunBatch(path, key, statements, options, *shared);
    } catch (const std::bad_alloc&) {
      // What the batch held is freed by now; the caller gets the runner's refusal, not the failure.
      error = std::make_exception_ptr(LocalReadRefused(kNoMemory));
    } catch (...) {
      error = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(shared->m);
    shared->result = std::move(result);
    shared->error = error;
    shared->done = true;
    shared->cv.notify_all();
  });
  bool inTime = false;
  {
    std::unique_lock<std::mutex> lock(shared->m);
    inTime = shared->cv.wait_for(lock, options.wait, [&] { return shared->done; });
    if (!inTime) {
      // Stop the statement where it is; functions inside it, and the batch before its next statement, see
      // the flag at their next check. The worker then closes its connection and ends on its own: the
      // caller does not wait for it, the process does at exit.
      shared->abandon = true;
      if (shared->handle) sqlite3_interrupt(shared->handle);
    }
  }
  if (!inTime) {
    lrrAbandon(std::move(worker), shared);
    throw LocalReadRefused(kLate);
  }
  worker.join();
  if (shared->error) std::rethrow_exception(shared->error);
  return std::move(shared->result);
}
