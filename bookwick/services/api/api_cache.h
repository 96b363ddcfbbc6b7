#pragma once
// Answers of cloud calls kept on the device in api_cache.db, with a small memory layer in front. A
// generation scheme makes sure an answer fetched before a drop is never stored after it.
#include "core/async.h"
#include "core/errors.h"
#include "core/json.h"
#include "database/sqlite/sqlite_db.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <list>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <unordered_map>

using ApiAnswer = std::shared_ptr<const Json>;

class ApiCacheError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

class ApiCache {
 public:
  static constexpr int kMemoryEntries = 256;
  static constexpr qint64 kMemoryTextLimit = 262'144;

  // An empty path means api_cache.db in the app-support folder. Nothing is opened before the first use.
  explicit ApiCache(QString databasePath = QString());
  ~ApiCache();
  ApiCache(const ApiCache&) = delete;
  ApiCache& operator=(const ApiCache&) = delete;

  static ApiCache& instance();

  // The call name alone for no parameters, else name ":" JSON with the top-level keys in ascending order.
  static QString keyFor(const QString& name, const Json& params);
  // Changes whenever a drop could have removed an answer of that company.
  QString generationFor(const QString& name, const std::optional<QString>& company) const;

  QCoro::Task<void> put(std::optional<QString> company, QString key, QString method, Json payload,
                        std::chrono::seconds timeToLive, std::optional<QString> expectedGeneration = std::nullopt);
  // nullptr when there is no live answer.
  QCoro::Task<ApiAnswer> get(QString key);
  QCoro::Task<int> remove(QString key);
  QCoro::Task<int> invalidateForCompany(QString company);
  QCoro::Task<int> invalidateAll();

  qint64 invalidationCount() const { return invalidations_; }
  bool inMemory(const QString& key) const { return memoryIndex_.contains(key); }
  int memorySize() const { return int(memoryIndex_.size()); }
  // Forgets the memory layer only (the rows stay); for measuring the database path.
  void dropMemory();

 private:
  struct Entry {
    QString key;
    ApiAnswer payload;
    std::optional<QString> company;
    qint64 expiresAt = 0;
  };
  struct Statements;

  QCoro::Task<void> ensureOpen();
  void open();
  void storeMem(const QString& key, ApiAnswer payload, qint64 expiresAt, const std::optional<QString>& company);
  void forgetMem(const QString& key);
  int execDelete(const QString& sql, const std::optional<QString>& arg);

  QString path_;
  SerialQueue queue_;
  SqliteDb db_;
  std::unique_ptr<Statements> st_;
  qint64 allGeneration_ = 0;
  qint64 invalidations_ = 0;
  QHash<QString, qint64> companyGenerations_;
  std::list<Entry> memory_;
  QHash<QString, std::list<Entry>::iterator> memoryIndex_;
};
