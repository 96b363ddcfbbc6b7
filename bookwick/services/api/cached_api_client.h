#pragma once
// Dashboard reads kept in the answer cache until the books or the workspace change. Every read is tied
// to the session revision it began under, so an answer that lands after a workspace or company switch is
// never shown or stored.
#include "core/errors.h"
#include "core/json.h"
#include "services/api/api_cache.h"
#include "core/shared_outcome.h"

#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>

class WorkspaceChangedError : public VelmoraError {
 public:
  WorkspaceChangedError() : VelmoraError(QStringLiteral("The selected workspace changed during this read.")) {}
};

class CachedApiClient {
 public:
  using ReadFn = std::function<QCoro::Task<Json>(QString name, Json args, bool longCall)>;
  // Throws when the answer's shape is wrong.
  using Validator = std::function<void(const Json&)>;

  static constexpr std::chrono::seconds kTimeToLive{315'360'000};  // entries leave only by a drop

  // Defaults: ApiCache::instance() and ApiClient::instance().
  explicit CachedApiClient(ApiCache* cache = nullptr, ReadFn read = {});
  static CachedApiClient& instance();

  QCoro::Task<Json> rpc(QString name, Json args, Validator validator);
  QCoro::Task<int> invalidateForCompany(QString companyGuid);
  QCoro::Task<int> invalidateAll();

 private:
  QCoro::Task<Json> storeRead(QString name, Json args, QString key, std::optional<QString> company,
                              std::optional<QString> account, qint64 revision, QString generation, Validator validator);
  ApiCache& cache() const;

  ApiCache* cache_;
  ReadFn read_;
  std::map<QString, SharedOutcome<Json>> flights_;
};
