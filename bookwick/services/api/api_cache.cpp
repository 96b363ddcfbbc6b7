#include "services/api/api_cache.h"

#include "core/clock.h"
#include "core/log.h"
#include "core/paths.h"
#include "services/api/fast_json.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <sqlite3.h>
#include <vector>

namespace {

qint64 nowMs() { return Clock::instance().nowUtc().toMSecsSinceEpoch(); }

// UTF-16 length of UTF-8 text, without converting it.
qint64 utf16Length(const std::string& s) {
  qint64 n = 0;
  for (const unsigned char c : s) {
    if ((c & 0xC0) != 0x80) ++n;
    if (c >= 0xF0) ++n;  // a four-byte sequence is a surrogate pair
  }
  return n;
}

void bindText(sqlite3_stmt* st, int index, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  sqlite3_bind_text(st, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void bindOptional(sqlite3_stmt* st, int index, const std::optional<QString>& text) {
  if (text)
    bindText(st, index, *text);
  else
    sqlite3_bind_null(st, index);
}

}  // namespace

struct ApiCache::Statements {
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* deleteKey = nullptr;
  ~Statements() {
    for (sqlite3_stmt* s : {insert, select, deleteKey}) sqlite3_finalize(s);
  }
};

ApiCache::ApiCache(QString databasePath) : path_(std::move(databasePath)) {}

ApiCache::~ApiCache() {
  st_.reset();
  if (db_) sqlite3_close_v2(db_);
}

ApiCache& ApiCache::instance() {
  static ApiCache cache;
  return cache;
}

QString ApiCache::keyFor(const QString& name, const Json& params) {
  if (!params.is_object() || params.empty()) return name;
  std::vector<std::pair<QString, const Json*>> entries;
  for (auto it = params.begin(); it != params.end(); ++it) entries.emplace_back(json::toQString(it.key()), &it.value());
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Json sorted = Json::object();
  for (const auto& [k, v] : entries) sorted[json::toStd(k)] = *v;
  return name + QLatin1Char(':') + QString::fromUtf8(json::dump(sorted));
}

QString ApiCache::generationFor(const QString& name, const std::optional<QString>& company) const {
  Q_UNUSED(name);
  const qint64 companyGen = company ? companyGenerations_.value(*company, 0) : 0;
  return QStringLiteral("%1:%2").arg(allGeneration_).arg(companyGen);
}

void ApiCache::open() {
  const QString path = path_.isEmpty() ? paths::appSupportPath(QStringLiteral("api_cache.db")) : path_;
  QDir().mkpath(QFileInfo(path).absolutePath());
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    const QString why = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    throw ApiCacheError(QStringLiteral("The saved answers could not be opened (%1).").arg(why));
  }
  const auto exec = [&](const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      const QString why = QString::fromUtf8(err ? err : "unknown");
      sqlite3_free(err);
      sqlite3_close_v2(db);
      throw ApiCacheError(QStringLiteral("The saved answers could not be opened (%1).").arg(why));
    }
  };
  // Answers run to hundreds of kilobytes: larger pages mean shorter overflow chains. A new file takes
  // the size; an existing one keeps its own.
  exec("PRAGMA page_size=16384; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
  sqlite3_stmt* version = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr);
  const int userVersion = version && sqlite3_step(version) == SQLITE_ROW ? sqlite3_column_int(version, 0) : 0;
  sqlite3_finalize(version);
  if (userVersion == 0) {
    exec(
        "BEGIN;"
        "CREATE TABLE IF NOT EXISTS api_cache (cache_key TEXT PRIMARY KEY, method TEXT NOT NULL, company_guid TEXT, "
        "payload TEXT NOT NULL, expires_at INTEGER NOT NULL, created_at INTEGER NOT NULL);"
        "CREATE INDEX IF NOT EXISTS idx_api_cache_method ON api_cache(method);"
        "CREATE INDEX IF NOT EXISTS idx_api_cache_company ON api_cache(company_guid);"
        "CREATE INDEX IF NOT EXISTS idx_api_cache_expires ON api_cache(expires_at);"
        "PRAGMA user_version = 1;"
        "COMMIT;");
  }
  auto st = std::make_unique<Statements>();
  const auto prepare = [&](const char* sql, sqlite3_stmt** out) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) != SQLITE_OK) {
      const QString why = QString::fromUtf8(sqlite3_errmsg(db));
      st.reset();
      sqlite3_close_v2(db);
      throw ApiCacheError(QStringLiteral("The saved answers could not be opened (%1).").arg(why));
    }
  };
  prepare(
      "INSERT OR REPLACE INTO api_cache (cache_key, method, company_guid, payload, expires_at, created_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
      &st->insert);
  prepare("SELECT payload, expires_at, company_guid FROM api_cache WHERE cache_key = ?1 LIMIT 1", &st->select);
  prepare("DELETE FROM api_cache WHERE cache_key = ?1", &st->deleteKey);
  db_ = db;
  st_ = std::move(st);

  // Expired rows go at each opening; a failure here only leaves them for later.
  sqlite3_stmt* sweep = nullptr;
  if (sqlite3_prepare_v2(db_, "DELETE FROM api_cache WHERE expires_at <= ?1", -1, &sweep, nullptr) == SQLITE_OK) {
    sqlite3_bind_int64(sweep, 1, nowMs());
    sqlite3_step(sweep);
  }
  sqlite3_finalize(sweep);
}

QCoro::Task<void> ApiCache::ensureOpen() {
  if (!db_) open();
  co_return;
}

void ApiCache::storeMem(const QString& key, ApiAnswer payload, qint64 expiresAt,
                        const std::optional<QString>& company) {
  if (const auto it = memoryIndex_.find(key); it != memoryIndex_.end()) {
    Entry& e = **it;
    e.payload = std::move(payload);
    e.expiresAt = expiresAt;
    e.company = company;
    return;
  }
  if (memory_.size() >= size_t(kMemoryEntries)) {
    memoryIndex_.remove(memory_.front().key);
    memory_.pop_front();
  }
  memory_.push_back({key, std::move(payload), company, expiresAt});
  memoryIndex_.insert(key, std::prev(memory_.end()));
}

void ApiCache::forgetMem(const QString& key) {
  if (const auto it = memoryIndex_.find(key); it != memoryIndex_.end()) {
    memory_.erase(*it);
    memoryIndex_.erase(it);
  }
}

void ApiCache::dropMemory() {
  memory_.clear();
  memoryIndex_.clear();
}

int ApiCache::execDelete(const char* sql, const std::optional<QString>& arg) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
    throw ApiCacheError(QStringLiteral("The saved answers could not be changed (%1).").arg(sqlite3_errmsg(db_)));
  if (arg) bindText(st, 1, *arg);
  const int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE)
    throw ApiCacheError(QStringLiteral("The saved answers could not be changed (%1).").arg(sqlite3_errmsg(db_)));
  return sqlite3_changes(db_);
}

QCoro::Task<void> ApiCache::put(std::optional<QString> company, QString key, QString method, Json payload,
                                std::chrono::seconds timeToLive, std::optional<QString> expectedGeneration) {
  const QString expected = expectedGeneration ? *expectedGeneration : generationFor(method, company);
  co_await queue_.run([&]() -> QCoro::Task<void> {
    co_await ensureOpen();
    // A drop of this company or of everything since the answer was asked for: store nothing.
    if (generationFor(method, company) != expected) co_return;
    const qint64 now = nowMs();
    const qint64 expiresAt = now + qint64(timeToLive.count()) * 1000;
    const std::string text = payload.dump();
    if (utf16Length(text) <= kMemoryTextLimit)
      storeMem(key, std::make_shared<const Json>(std::move(payload)), expiresAt, company);
    sqlite3_stmt* st = st_->insert;
    sqlite3_reset(st);
    bindText(st, 1, key);
    bindText(st, 2, method);
    bindOptional(st, 3, company);
    sqlite3_bind_text(st, 4, text.data(), int(text.size()), SQLITE_STATIC);
    sqlite3_bind_int64(st, 5, expiresAt);
    sqlite3_bind_int64(st, 6, now);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE)
      throw ApiCacheError(QStringLiteral("The answer could not be saved (%1).").arg(sqlite3_errmsg(db_)));
  });
}

QCoro::Task<ApiAnswer> ApiCache::get(QString key) {
  const qint64 now = nowMs();
  if (const auto it = memoryIndex_.find(key); it != memoryIndex_.end()) {
    if ((*it)->expiresAt > now) co_return ApiAnswer((*it)->payload);
    forgetMem(key);
  }
  const qint64 invalidationsAtStart = invalidations_;
  co_return co_await queue_.run([&]() -> QCoro::Task<ApiAnswer> {
    co_await ensureOpen();
    sqlite3_stmt* st = st_->select;
    sqlite3_reset(st);
    bindText(st, 1, key);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) {
      sqlite3_reset(st);
      co_return ApiAnswer();
    }
    if (rc != SQLITE_ROW) {
      sqlite3_reset(st);
      throw ApiCacheError(QStringLiteral("The saved answer could not be read (%1).").arg(sqlite3_errmsg(db_)));
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const int textBytes = sqlite3_column_bytes(st, 0);
    const qint64 expiresAt = sqlite3_column_int64(st, 1);
    std::optional<QString> company;
    if (sqlite3_column_type(st, 2) != SQLITE_NULL)
      company = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
    if (expiresAt <= now) {
      sqlite3_reset(st);
      execDelete("DELETE FROM api_cache WHERE cache_key = ?1", key);
      co_return ApiAnswer();
    }
    // The answer may belong to what a drop just removed.
    if (invalidations_ != invalidationsAtStart) {
      sqlite3_reset(st);
      co_return ApiAnswer();
    }
    std::optional<Json> payload;
    try {
      payload = fast_json::parse(std::string_view(text, size_t(textBytes)));
    } catch (const std::exception&) {
    }
    const bool fitsMemory =
        textBytes <= kMemoryTextLimit || utf16Length(std::string(text, size_t(textBytes))) <= kMemoryTextLimit;
    sqlite3_reset(st);
    if (!payload || !payload->is_object()) {
      // An unreadable row would fail every read of this screen until the cache is dropped: forget it and
      // let the caller ask the server.
      vlog::print(QStringLiteral("[api-cache] unreadable answer dropped: %1").arg(key.left(120)));
      execDelete("DELETE FROM api_cache WHERE cache_key = ?1", key);
      co_return ApiAnswer();
    }
    auto answer = std::make_shared<const Json>(std::move(*payload));
    if (fitsMemory) storeMem(key, answer, expiresAt, company);
    co_return answer;
  });
}

QCoro::Task<int> ApiCache::remove(QString key) {
  forgetMem(key);
  co_return co_await queue_.run([&]() -> QCoro::Task<int> {
    co_await ensureOpen();
    co_return execDelete("DELETE FROM api_cache WHERE cache_key = ?1", key);
  });
}

QCoro::Task<int> ApiCache::invalidateForCompany(QString company) {
  companyGenerations_[company] = companyGenerations_.value(company, 0) + 1;
  ++invalidations_;
  for (auto it = memory_.begin(); it != memory_.end();) {
    if (it->company == company) {
      memoryIndex_.remove(it->key);
      it = memory_.erase(it);
    } else {
      ++it;
    }
  }
  co_return co_await queue_.run([&]() -> QCoro::Task<int> {
    co_await ensureOpen();
    co_return execDelete("DELETE FROM api_cache WHERE company_guid = ?1", company);
  });
}

QCoro::Task<int> ApiCache::invalidateAll() {
  ++allGeneration_;
  ++invalidations_;
  dropMemory();
  co_return co_await queue_.run([&]() -> QCoro::Task<int> {
    co_await ensureOpen();
    co_return execDelete("DELETE FROM api_cache", std::nullopt);
  });
}
