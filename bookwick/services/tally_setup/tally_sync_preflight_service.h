#pragma once
// Before a sync touches Tally: does Tally answer, and is the selected company open in it. Keeps the last
// status that blocks a sync for the sync controls to show.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/errors.h"
#include "services/tally_setup/tally_company_preflight_service.h"

enum class TallySyncPreflightCode { ok, replayMode, noSelectedCompany, tallyNotOpen, companyNotOpen, error };
// "TallySyncPreflightCode.<name>"
QString toString(TallySyncPreflightCode code);

struct TallySyncPreflightStatus {
  TallySyncPreflightCode code = TallySyncPreflightCode::ok;
  QString title;
  QString message;
  std::optional<QString> companyGuid;
  std::optional<QString> companyName;
  QStringList loadedCompanies;
  std::exception_ptr error;  // for `error` only
  // ok and replayMode let a sync go ahead.
  bool allowsSync() const { return code == TallySyncPreflightCode::ok || code == TallySyncPreflightCode::replayMode; }
};

// Its text is the status's sentence for the user.
class TallySyncPreflightException : public VelmoraError {
 public:
  explicit TallySyncPreflightException(TallySyncPreflightStatus status);
  const TallySyncPreflightStatus& status() const noexcept { return status_; }

 private:
  TallySyncPreflightStatus status_;
};

class TallySyncPreflightService : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool blocked READ isBlocked NOTIFY blockingStatusChanged)
  Q_PROPERTY(QString blockingTitle READ blockingTitle NOTIFY blockingStatusChanged)
  Q_PROPERTY(QString blockingMessage READ blockingMessage NOTIFY blockingStatusChanged)

 public:
  // The selected company's row of the app database (columns by name), or none.
  using SelectedCompanyReader = std::function<QCoro::Task<std::optional<QVariantMap>>()>;

  static TallySyncPreflightService& instance();

  QCoro::Task<TallySyncPreflightStatus> checkTallyReachable();
  QCoro::Task<TallySyncPreflightStatus> checkSelectedCompany(std::optional<QString> companyGuid = std::nullopt,
                                                             std::optional<QString> companyName = std::nullopt);
  // Throw TallySyncPreflightException unless the check lets a sync go ahead.
  QCoro::Task<void> ensureTallyReachable();
  QCoro::Task<void> ensureSelectedCompanyReady(QString companyGuid, QString companyName);

  const std::optional<TallySyncPreflightStatus>& blockingStatus() const { return blockingStatus_; }
  bool isBlocked() const { return blockingStatus_.has_value(); }
  QString blockingTitle() const { return blockingStatus_ ? blockingStatus_->title : QString(); }
  QString blockingMessage() const { return blockingStatus_ ? blockingStatus_->message : QString(); }

  // Where the selected company is read from (none: the app database's selected row). Tests also
  // replace how probes are made.
  void setSelectedCompanyReader(SelectedCompanyReader reader) { readSelected_ = std::move(reader); }
  void setProbeFactory(TallyCompanyPreflightService::Factory factory) { makeProbe_ = std::move(factory); }
  // Forgets the blocking status (tests).
  void reset();

  static constexpr std::chrono::milliseconds kProbeTimeout{5000};

 Q_SIGNALS:
  void blockingStatusChanged();

 private:
  TallySyncPreflightService() = default;
  QCoro::Task<std::pair<QString, QString>> resolveCompany(std::optional<QString> guid, std::optional<QString> name);
  std::unique_ptr<TallyCompanyPreflightService> probe() const;
  TallySyncPreflightStatus publish(TallySyncPreflightStatus status);

  std::optional<TallySyncPreflightStatus> blockingStatus_;
  SelectedCompanyReader readSelected_;
  TallyCompanyPreflightService::Factory makeProbe_;
};
