#include "services/tally_setup/tally_sync_preflight_service.h"

#include "core/json.h"
#include "core/log.h"
#include "database/database_helper.h"
#include "utils/app_config.h"

#include <nlohmann/json.hpp>

QString toString(TallySyncPreflightCode code) {
  switch (code) {
    case TallySyncPreflightCode::ok:
      return QStringLiteral("TallySyncPreflightCode.ok");
    case TallySyncPreflightCode::replayMode:
      return QStringLiteral("TallySyncPreflightCode.replayMode");
    case TallySyncPreflightCode::noSelectedCompany:
      return QStringLiteral("TallySyncPreflightCode.noSelectedCompany");
    case TallySyncPreflightCode::tallyNotOpen:
      return QStringLiteral("TallySyncPreflightCode.tallyNotOpen");
    case TallySyncPreflightCode::companyNotOpen:
      return QStringLiteral("TallySyncPreflightCode.companyNotOpen");
    case TallySyncPreflightCode::error:
      return QStringLiteral("TallySyncPreflightCode.error");
  }
  return {};
}

TallySyncPreflightException::TallySyncPreflightException(TallySyncPreflightStatus status)
    : VelmoraError(status.message), status_(std::move(status)) {}

TallySyncPreflightService& TallySyncPreflightService::instance() {
  static TallySyncPreflightService* service = new TallySyncPreflightService();  // lives as long as the process
  return *service;
}

void TallySyncPreflightService::reset() {
  const bool had = blockingStatus_.has_value();
  blockingStatus_.reset();
  if (had) Q_EMIT blockingStatusChanged();
}

namespace {

const QString kNotOpenTitle = QStringLiteral("Tally not open");
const QString kNotOpenMessage = QStringLiteral("Open Tally Prime and enable the XML port before starting sync.");

bool replaying() { return AppConfig::extractionMode() == QLatin1String("replay"); }

QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// A column as text; a missing or null column is empty.
QString columnText(const Json& row, std::string_view key) {
  if (json::field(row, key) != json::Field::Present) return QString();
  return json::textForm(row.at(std::string(key)));
}

// The app database's selected company row, as the two columns the check needs.
QCoro::Task<std::optional<QVariantMap>> readSelectedFromAppDatabase() {
  const std::optional<Json> row = co_await DatabaseHelper::instance().getSelectedCompanyByGuid();
  if (!row) co_return std::nullopt;
  // Filled one by one: GCC 12 frees a braced list's array twice inside a coroutine.
  QVariantMap columns;
  columns.insert(QStringLiteral("company_guid"), columnText(*row, "company_guid"));
  columns.insert(QStringLiteral("company_name"), columnText(*row, "company_name"));
  co_return columns;
}

TallySyncPreflightStatus make(TallySyncPreflightCode code, QString title, QString message,
                              std::optional<QString> guid = std::nullopt, std::optional<QString> name = std::nullopt) {
  TallySyncPreflightStatus s;
  s.code = code;
  s.title = std::move(title);
  s.message = std::move(message);
  s.companyGuid = std::move(guid);
  s.companyName = std::move(name);
  return s;
}

}  // namespace

std::unique_ptr<TallyCompanyPreflightService> TallySyncPreflightService::probe() const {
  // A fresh probe each time, so a changed Tally address applies to the next check.
  if (makeProbe_) return makeProbe_(AppConfig::tallyUrl());
  return std::make_unique<TallyCompanyPreflightService>(AppConfig::tallyUrl(), kProbeTimeout);
}

QCoro::Task<std::pair<QString, QString>> TallySyncPreflightService::resolveCompany(std::optional<QString> guid,
                                                                                   std::optional<QString> name) {
  QString g = guid.value_or(QString()).trimmed();
  QString n = name.value_or(QString()).trimmed();
  if (g.isEmpty() || n.isEmpty()) {
    // Both are taken from the stored selection, even when only one was missing.
    // (an if, not ?: with two co_awaits: GCC 12 frees the chosen result before it is read)
    std::optional<QVariantMap> row;
    if (readSelected_) {
      row = co_await readSelected_();
    } else {
      row = co_await readSelectedFromAppDatabase();
    }
    g = row ? row->value(QStringLiteral("company_guid")).toString().trimmed() : QString();
    n = row ? row->value(QStringLiteral("company_name")).toString().trimmed() : QString();
  }
  co_return std::make_pair(g, n);
}

TallySyncPreflightStatus TallySyncPreflightService::publish(TallySyncPreflightStatus status) {
  if (status.allowsSync()) {
    const bool had = blockingStatus_.has_value();
    blockingStatus_.reset();
    if (had) Q_EMIT blockingStatusChanged();
  } else {
    vlog::print(QStringLiteral("[TALLY_PREFLIGHT] %1: %2").arg(status.title, status.message));
    blockingStatus_ = status;
    Q_EMIT blockingStatusChanged();
  }
  return status;
}

QCoro::Task<TallySyncPreflightStatus> TallySyncPreflightService::checkSelectedCompany(
    std::optional<QString> companyGuid, std::optional<QString> companyName) {
  // Outside the guarded block: a database that cannot be read reaches the caller.
  const std::pair<QString, QString> company = co_await resolveCompany(std::move(companyGuid), std::move(companyName));
  const QString& guid = company.first;
  const QString& name = company.second;
  if (guid.isEmpty() || name.isEmpty()) {
    co_return publish(make(TallySyncPreflightCode::noSelectedCompany, QStringLiteral("No company selected"),
                           QStringLiteral("Select a company before starting sync.")));
  }
  if (replaying()) {
    co_return publish(make(TallySyncPreflightCode::replayMode, QStringLiteral("Replay mode"),
                           QStringLiteral("Using saved Tally capture files for %1.").arg(name), guid, name));
  }
  TallySyncPreflightStatus status;
  try {
    auto service = probe();
    QList<TargetCompany> targets;  // (a braced list here trips GCC 12's coroutine lowering)
    targets.append(TargetCompany{guid, name});
    const PreflightResult result = co_await service->check(std::move(targets));
    if (!result.tallyReachable) {
      status = make(TallySyncPreflightCode::tallyNotOpen, kNotOpenTitle, kNotOpenMessage, guid, name);
    } else if (result.allLoaded()) {
      status = make(TallySyncPreflightCode::ok, QStringLiteral("Tally ready"),
                    quoted(name) + QStringLiteral(" is open in Tally."), guid, name);
      status.loadedCompanies = result.loadedNames;
    } else {
      status = make(TallySyncPreflightCode::companyNotOpen, QStringLiteral("Company not open in Tally"),
                    QStringLiteral("Open ") + quoted(name) + QStringLiteral(" in Tally, then start sync again."), guid,
                    name);
      status.loadedCompanies = result.loadedNames;
    }
  } catch (...) {
    status = make(TallySyncPreflightCode::error, QStringLiteral("Tally check failed"),
                  QStringLiteral("Could not confirm Tally/company status before sync."), guid, name);
    status.error = std::current_exception();
  }
  co_return publish(std::move(status));
}

QCoro::Task<TallySyncPreflightStatus> TallySyncPreflightService::checkTallyReachable() {
  if (replaying()) {
    co_return publish(make(TallySyncPreflightCode::replayMode, QStringLiteral("Replay mode"),
                           QStringLiteral("Using saved Tally capture files.")));
  }
  TallySyncPreflightStatus status;
  try {
    auto service = probe();
    const PreflightResult result = co_await service->check(QList<TargetCompany>());
    status = result.tallyReachable ? make(TallySyncPreflightCode::ok, QStringLiteral("Tally ready"),
                                          QStringLiteral("Tally is ready for sync."))
                                   : make(TallySyncPreflightCode::tallyNotOpen, kNotOpenTitle, kNotOpenMessage);
  } catch (...) {
    status = make(TallySyncPreflightCode::error, QStringLiteral("Tally check failed"),
                  QStringLiteral("Could not confirm Tally status before sync."));
    status.error = std::current_exception();
  }
  co_return publish(std::move(status));
}

QCoro::Task<void> TallySyncPreflightService::ensureTallyReachable() {
  const TallySyncPreflightStatus status = co_await checkTallyReachable();
  if (!status.allowsSync()) throw TallySyncPreflightException(status);
}

QCoro::Task<void> TallySyncPreflightService::ensureSelectedCompanyReady(QString companyGuid, QString companyName) {
  const TallySyncPreflightStatus status = co_await checkSelectedCompany(companyGuid, companyName);
  if (!status.allowsSync()) throw TallySyncPreflightException(status);
}
