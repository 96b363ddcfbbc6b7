#pragma once
// Answers a cloud call on the device when a complete copy of its company is here: asks the server which
// statements the call needs (sealed to this device), runs them on the copy, reports the typed rows and
// repeats until the server returns the answer built from them. Any failure gives no answer, and the
// caller asks the server in the ordinary way.
#include "core/call_route.h"
#include "core/errors.h"
#include "core/json.h"
#include "services/local_store/mobile_company_database.h"
#include "services/server_sql/local_file_runner.h"
#include "services/server_sql/routes/query_envelope.h"

#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// Why an on-device answer was given up (the sentence says which step).
class LocalRouteError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

class LocalRouteRunner {
 public:
  using CopyFinder = std::function<QCoro::Task<std::optional<LocalCompanyFile>>(QString companyGuid)>;

  static constexpr int kMaxRounds = 12;
  static constexpr qsizetype kMaxAnsweredChars = 4'000'000;

  // `call` takes the statement requests to the server: never the cloud client, whose rpc offers the device
  // first and would come back here.
  LocalRouteRunner(CallRoutePtr call, std::shared_ptr<DeviceQueryKey> deviceKey, CopyFinder finder,
                   LocalRunOptions runOptions = {});
  // The pinned client, the default secure store and the store's complete copies.
  static std::unique_ptr<LocalRouteRunner> standard();

  // The call's data, or nothing (the server is to be asked). Never fails.
  QCoro::Task<std::optional<Json>> answer(QString name, std::optional<Json> args);
  QCoro::Task<Json> localAnswer(Json args, LocalCompanyFile copy, QString name);

  const QSet<QString>& serverOnlyRoutes() const { return serverOnly_; }

  // Calls that must always reach the server.
  static bool neverOnDevice(const QString& name);

 private:
  CallRoutePtr call_;
  std::shared_ptr<DeviceQueryKey> deviceKey_;
  CopyFinder finder_;
  LocalRunOptions runOptions_;
  QSet<QString> serverOnly_;
};

// Rows with each value in its PostgreSQL form, by the column types the server sent.
Json asPostgresTyped(const std::vector<LocalRow>& rows, const Json& types);
// The number of "?" outside quoted runs.
int placeholderCount(const QString& sql);
// The argument companyGuid, else company_guid, trimmed; "" when neither.
QString companyGuidOf(const Json& args);
