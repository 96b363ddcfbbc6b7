#pragma once
// One full sync at a time that the desktop runs while the user goes on with other screens, and the one
// progress value the sync strip shows: of this service's own run, or of a sync another part of the
// program runs and reports here.
#include "core/shared_outcome.h"
#include "services/sync/sync_access.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// What one completed background run left on the device: rows per table and the time it took.
struct SyncTotals {
  QMap<QString, qint64> rows;  // table -> count
  qint64 elapsedMs = 0;
  bool operator==(const SyncTotals&) const = default;
};

struct BackgroundSyncStatus {
  bool running = false;
  double percent = 0.0;
  QString companyName;
  std::optional<QString> companyGuid;
  std::optional<QString> error;
  std::optional<QString> rawError;
  std::optional<SyncTotals> totals;
  bool completed = false;

  struct Changes {
    std::optional<bool> running{};
    std::optional<double> percent{};
    std::optional<QString> error{};
    std::optional<QString> rawError{};
    std::optional<SyncTotals> totals{};
    std::optional<bool> completed{};
    bool clearError = false;
  };
  BackgroundSyncStatus copyWith(const Changes& c) const;
  // percent x 100, clamped to 0..100, halves away from zero.
  int percentInt() const;
  bool operator==(const BackgroundSyncStatus&) const = default;
};

// The phrase for a running sync's progress fraction ("Getting your books ready…" below 0.15, "Bringing your
// data across…", "Organising the records…", "Almost there…", "Finishing up…" from 0.95); every view of a
// running sync words it so.
QString syncPhase(double fraction);

struct BackgroundSyncDeps {
  std::function<QCoro::Task<SyncGate>()> check;  // default SyncAccess::check
  // The full run of the selected company; required.
  std::function<QCoro::Task<void>(std::function<void(double, QString)> progress)> fullSync;
  std::function<QCoro::Task<SyncTotals>(QDateTime startedAt)> readTotals;  // default: the app database
};

class BackgroundSyncService : public QObject {
  Q_OBJECT
 public:
  explicit BackgroundSyncService(BackgroundSyncDeps deps = {});
  static BackgroundSyncService& instance();
  // The full run the shared instance uses (the sync engine installs its own at start-up).
  static void setDefaultFullSync(std::function<QCoro::Task<void>(std::function<void(double, QString)>)> run);

  const BackgroundSyncStatus& status() const { return status_; }
  bool isRunning() const { return status_.running; }

  // Completes when the run ends; joins the run in progress when there is one.
  QCoro::Task<void> startFullSync(QString companyGuid, QString companyName);
  void reportExternalStart(const QString& companyName, const QString& companyGuid);
  void reportExternalProgress(double fraction);
  void reportExternalEnd(std::optional<QString> error = std::nullopt);
  void acknowledge();

  // The app database's row counts of the selected company (every row when none is selected).
  static QCoro::Task<SyncTotals> readTotalsFromDatabase(QDateTime startedAt);

 Q_SIGNALS:
  void statusChanged();

 private:
  QCoro::Task<bool> run();
  void publish(BackgroundSyncStatus s);
  // A run of `companyName` started now: a fresh status that says so.
  void publishStarted(const QString& companyName, const QString& companyGuid);

  BackgroundSyncDeps deps_;
  BackgroundSyncStatus status_;
  std::optional<SharedOutcome<bool>> current_;
  QDateTime startedAt_;
};
