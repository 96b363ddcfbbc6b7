/*
 * Keeps answers as rows of an SQLite table, with a bounded list of parsed answers in memory. get
 * tries memory first and then the row; put fills both unless the generation has moved on. Database
 * work goes through queue_, and each queued piece calls ensureOpen first, so the file is opened at
 * first use. The two invalidate methods change the counters and the memory layer before they queue
 * their delete, and that order is what lets a waiting put or get notice them.
 */
#include "services/api/api_cache.h"

#include "core/clock.h"
#include "core/log.h"
#include "core/paths.h"
#include "services/api/fast_json.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

qint64 nowMs() { return Clock::instance().nowUtc().toMSecsSinceEpoch(); }

// UTF-16 length of UTF-8 text, without converting it.
qint64 utf16Length(const std::string& s) {
  // Every byte that is not a continuation byte (10xxxxxx) starts a character. A two-byte "é"
  // counts 1, and a four-byte emoji counts 2.
  qint64 n = 0;
  for (const unsigned char c : s) {
    if ((c & 0xC0) != 0x80) ++n;
    if (c >= 0xF0) ++n;  // a four-byte sequence is a surrogate pair
  }
  return n;
}

}  // namespace

struct ApiCache::Statements {
  SqliteStatement insert;
  SqliteStatement select;
};

ApiCache::ApiCache(QString databasePath) : path_(std::move(databasePath)) {}

// The prepared statements must go before the connection they were prepared on.
ApiCache::~ApiCache() { st_.reset(); }

ApiCache& ApiCache::instance() {
  static ApiCache cache;
  return cache;
}

QString ApiCache::keyFor(const QString& name, const Json& params) {
  if (!params.is_object() || params.empty()) return name;
  std::vector<std::pair<QString, const Json*>> entries;
  // The pointers refer into params, so values are copied only once, into the sorted object.
  // Parameters {"b":2,"a":1} and {"a":1,"b":2} therefore end in the same key, name:{"a":1,"b":2}.
  for (auto it = params.begin(); it != params.end(); ++it) entries.emplace_back(json::toQString(it.key()), &it.value());
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Json sorted = Json::object();
  for (const auto& [k, v] : entries) sorted[json::toStd(k)] = *v;
  return name + QLatin1Char(':') + QString::fromUtf8(json::dump(sorted));
}

QString ApiCache::generationFor(const QString& name, const std::optional<QString>& company) const {
  Q_UNUSED(name);
  const qint64 companyGen = company ? companyGenerations_.value(*company, 0) : 0;
  // After two full drops and one drop of this company the result is "2:1"; without a company it is
  // "2:0". A full drop changes the generation for every company, a company drop only its own. The
  // colon keeps 1 and 11 apart from 11 and 1.
  return QStringLiteral("%1:%2").arg(allGeneration_).arg(companyGen);
}

void ApiCache::open() {
  const QString path = path_.isEmpty() ? paths::appSupportPath(QStringLiteral("api_cache.db")) : path_;
  QDir().mkpath(QFileInfo(path).absolutePath());
  try {
    // Everything is prepared on a local connection and moved into the members at the end. If a
    // step throws, db_ stays closed and the next ensureOpen tries again from the start.
    SqliteDb db(path);
    // Answers run to hundreds of kilobytes: larger pages mean shorter overflow chains. A new file takes
    // the size; an existing one keeps its own.
    // Deleted answers are overwritten, not just unlinked: a drop at sign-out must leave nothing to read.
    db.exec(QStringLiteral(
        "PRAGMA page_size=16384; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA secure_delete=ON;"));
    // A fresh file has user version 0. The tables and the version are committed together, so an
    // interrupted setup leaves version 0 and is repeated at the next opening.
    if (db.userVersion() == 0) {
      SqliteTransaction tx(db);
      db.exec(QStringLiteral(
          "CREATE TABLE IF NOT EXISTS api_cache (cache_key TEXT PRIMARY KEY, method TEXT NOT NULL, company_guid TEXT, "
          "payload TEXT NOT NULL, expires_at INTEGER NOT NULL, created_at INTEGER NOT NULL);"
          "CREATE INDEX IF NOT EXISTS idx_api_cache_method ON api_cache(method);"
          "CREATE INDEX IF NOT EXISTS idx_api_cache_company ON api_cache(company_guid);"
          "CREATE INDEX IF NOT EXISTS idx_api_cache_expires ON api_cache(expires_at);"));
      db.setUserVersion(1);
      tx.commit();
    }
    auto st = std::make_unique<Statements>();
    st->insert = db.preparePersistent(
        QStringLiteral("INSERT OR REPLACE INTO api_cache (cache_key, method, company_guid, payload, expires_at, "
                       "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    st->select = db.preparePersistent(
        QStringLiteral("SELECT payload, expires_at, company_guid FROM api_cache WHERE cache_key = ?1 LIMIT 1"));
    db_ = std::move(db);
    st_ = std::move(st);
  } catch (const SqliteError& e) {
    throw ApiCacheError(QStringLiteral("The saved answers could not be opened (%1).").arg(e.userMessage()));
  }

  // Expired rows go at each opening; a failure here only leaves them for later.
  try {
    SqliteStatement sweep = db_.prepare(QStringLiteral("DELETE FROM api_cache WHERE expires_at <= ?1"));
    sweep.bindInt64(1, nowMs()).run();
  } catch (const SqliteError&) {
  }
}

QCoro::Task<void> ApiCache::ensureOpen() {
  // Called from inside queued work, so two first uses do not both open the file.
  if (!db_.isOpen()) open();
  co_return;
}

void ApiCache::storeMem(const QString& key, ApiAnswer payload, qint64 expiresAt,
                        const std::optional<QString>& company) {
  // A known key is updated where it stands and keeps its place in the list, so a refresh does not
  // delay its eviction.
  if (const auto it = memoryIndex_.find(key); it != memoryIndex_.end()) {
    Entry& e = **it;
    e.payload = std::move(payload);
    e.expiresAt = expiresAt;
    e.company = company;
    return;
  }
  // At the limit the entry inserted longest ago goes, however recently it was read. The index
  // entry is removed first because its key is read from the list node that pop_front destroys.
  if (memory_.size() >= size_t(kMemoryEntries)) {
    memoryIndex_.remove(memory_.front().key);
    memory_.pop_front();
  }
  memory_.push_back({key, std::move(payload), company, expiresAt});
  // List iterators stay valid while other entries come and go, which is what allows the index to
  // hold them.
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

int ApiCache::execDelete(const QString& sql, const std::optional<QString>& arg) {
  try {
    SqliteStatement st = db_.prepare(sql);
    if (arg) st.bindText(1, *arg);
    st.run();
    return int(db_.changes());
  } catch (const SqliteError& e) {
    throw ApiCacheError(QStringLiteral("The saved answers could not be changed (%1).").arg(e.userMessage()));
  }
}

QCoro::Task<void> ApiCache::put(std::optional<QString> company, QString key, QString method, Json payload,
                                std::chrono::seconds timeToLive, std::optional<QString> expectedGeneration) {
  // Taken before queueing, so a drop made while this call waits is noticed. A caller that passes
  // the generation it read before asking the server also covers the time of the request: "0:0"
  // then, "0:1" now, and nothing is stored.
  const QString expected = expectedGeneration ? *expectedGeneration : generationFor(method, company);
  co_await queue_.run([&]() -> QCoro::Task<void> {
    co_await ensureOpen();
    // A drop of this company or of everything since the answer was asked for: store nothing.
    if (generationFor(method, company) != expected) co_return;
    const qint64 now = nowMs();
    const qint64 expiresAt = now + qint64(timeToLive.count()) * 1000;
    // The text has to be made before the payload is moved into the memory layer.
    const std::string text = payload.dump();
    if (utf16Length(text) <= kMemoryTextLimit)
      storeMem(key, std::make_shared<const Json>(std::move(payload)), expiresAt, company);
    SqliteStatement& st = st_->insert;
    st.reset();
    try {
      st.bindText(1, key).bindText(2, method).bindOptionalText(3, company).bindUtf8(4, text);
      st.bindInt64(5, expiresAt).bindInt64(6, now).run();
    } catch (const SqliteError& e) {
      st.reset();
      st.clearBindings();
      throw ApiCacheError(QStringLiteral("The answer could not be saved (%1).").arg(e.userMessage()));
    }
    st.reset();
    // A reset alone keeps the bound values; clearing them stops the long-lived statement from
    // holding on to the last answer.
    st.clearBindings();
  });
}

QCoro::Task<ApiAnswer> ApiCache::get(QString key) {
  const qint64 now = nowMs();
  if (const auto it = memoryIndex_.find(key); it != memoryIndex_.end()) {
    if ((*it)->expiresAt > now) co_return ApiAnswer((*it)->payload);
    forgetMem(key);
  }
  // A drop made while this read waits in the queue raises the counter. The row may still be there
  // when the read runs, because the delete is queued behind it.
  const qint64 invalidationsAtStart = invalidations_;
  co_return co_await queue_.run([&]() -> QCoro::Task<ApiAnswer> {
    co_await ensureOpen();
    SqliteStatement& st = st_->select;
    st.reset();
    bool found = false;
    try {
      st.bindText(1, key);
      found = st.step();
    } catch (const SqliteError& e) {
      throw ApiCacheError(QStringLiteral("The saved answer could not be read (%1).").arg(e.userMessage()));
    }
    if (!found) {
      st.reset();
      co_return ApiAnswer();
    }
    // The view points at memory SQLite keeps only until the statement is stepped or reset. The
    // expiry and company are copied out and the text is parsed before the reset.
    const std::string_view textView = st.columnUtf8(0);
    const char* text = textView.data();
    const qint64 textBytes = qint64(textView.size());
    const qint64 expiresAt = st.columnInt64(1);
    const std::optional<QString> company = st.columnOptionalText(2);
    // An answer expires at the exact millisecond of expires_at, the same bound the memory check
    // and the sweep use. The reset ends the read before the delete runs.
    if (expiresAt <= now) {
      st.reset();
      execDelete(QStringLiteral("DELETE FROM api_cache WHERE cache_key = ?1"), key);
      co_return ApiAnswer();
    }
    // The answer may belong to what a drop just removed.
    if (invalidations_ != invalidationsAtStart) {
      st.reset();
      co_return ApiAnswer();
    }
    std::optional<Json> payload;
    try {
      payload = fast_json::parse(std::string_view(text, size_t(textBytes)));
    } catch (const std::exception&) {
    }
    // UTF-16 length never exceeds the UTF-8 byte count, so the byte test settles most sizes
    // without counting. 300,000 bytes of three-byte characters are 100,000 units and still fit.
    const bool fitsMemory =
        textBytes <= kMemoryTextLimit || utf16Length(std::string(text, size_t(textBytes))) <= kMemoryTextLimit;
    st.reset();
    if (!payload || !payload->is_object()) {
      // An unreadable row would fail every read of this screen until the cache is dropped: forget it and
      // let the caller ask the server.
      vlog::print(QStringLiteral("[api-cache] unreadable answer dropped: %1").arg(key.left(120)));
      execDelete(QStringLiteral("DELETE FROM api_cache WHERE cache_key = ?1"), key);
      co_return ApiAnswer();
    }
    auto answer = std::make_shared<const Json>(std::move(*payload));
    if (fitsMemory) storeMem(key, answer, expiresAt, company);
    co_return answer;
  });
}

QCoro::Task<int> ApiCache::remove(QString key) {
  // Only this key goes: no generation or counter changes.
  forgetMem(key);
  co_return co_await queue_.run([&]() -> QCoro::Task<int> {
    co_await ensureOpen();
    co_return execDelete(QStringLiteral("DELETE FROM api_cache WHERE cache_key = ?1"), key);
  });
}

QCoro::Task<int> ApiCache::invalidateForCompany(QString company) {
  // Raised before anything waits, so a put or get already queued sees the change when its turn
  // comes.
  companyGenerations_[company] = companyGenerations_.value(company, 0) + 1;
  ++invalidations_;
  for (auto it = memory_.begin(); it != memory_.end();) {
    // Entries stored without a company do not match and stay. The index entry goes first, while
    // the key can still be read.
    if (it->company == company) {
      memoryIndex_.remove(it->key);
      it = memory_.erase(it);
    } else {
      ++it;
    }
  }
  co_return co_await queue_.run([&]() -> QCoro::Task<int> {
    co_await ensureOpen();
    co_return execDelete(QStringLiteral("DELETE FROM api_cache WHERE company_guid = ?1"), company);
  });
}

QCoro::Task<int> ApiCache::invalidateAll() {
  ++allGeneration_;
  ++invalidations_;
  dropMemory();
  co_return co_await queue_.run([&]() -> QCoro::Task<int> {
    co_await ensureOpen();
    const int removed = execDelete(QStringLiteral("DELETE FROM api_cache"), std::nullopt);
    // Free pages may still hold answers deleted before deletes overwrote (an older file), and the
    // write-ahead log holds pages as they were before the delete: rebuild the file, move the pages into
    // it and empty the log.
    bool busy = true;
    try {
      db_.exec(QStringLiteral("VACUUM"));
      SqliteStatement checkpoint = db_.prepare(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
      // The checkpoint returns one row whose first column is non-zero when another connection
      // blocked it. The rows are deleted by then, but the log may still hold old pages, so the
      // call fails instead of reporting a count.
      busy = !checkpoint.step() || checkpoint.columnInt64(0) != 0;
    } catch (const SqliteError& e) {
      throw ApiCacheError(QStringLiteral("The saved answers could not be cleared (%1).").arg(e.userMessage()));
    }
    if (busy) throw ApiCacheError(QStringLiteral("The saved answers could not be cleared: the file is in use."));
    co_return removed;
  });
}
