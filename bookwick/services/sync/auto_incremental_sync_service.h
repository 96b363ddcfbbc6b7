#pragma once
// Keeps the selected company's cloud copy up to date by itself: while auto-sync is on, a heartbeat every
// 30 seconds checks whether the interval has passed since the last tick and, when it has, runs one
// incremental sync after a fixed series of checks. The tray's "Sync now" forces a tick.
#include "services/api/ingest_api.h"
#include "services/tally_setup/tally_sync_preflight_service.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

struct AutoSyncConfig {
  bool enabled = false;
  int intervalMinutes = 10;
  AutoSyncConfig copyWith(std::optional<bool> enabled, std::optional<int> minutes = std::nullopt) const {
    return {enabled.value_or(this->enabled), minutes.value_or(intervalMinutes)};
  }
  bool operator==(const AutoSyncConfig&) const = default;
};

enum class DueDecision { firstWindow, clockWentBack, due, notYet };

// What a tick needs from outside; each left empty is the program's own.
struct AutoSyncDeps {
  std::function<bool()> canSyncData;          // the selected workspace's role
  std::function<bool()> syncRunning;          // the program-wide single-run flag
  std::function<bool(const QString&)> isSampleCompany;
  std::function<QCoro::Task<CompanySyncStatus>(QString guid)> syncStatus;
  std::function<QCoro::Task<QString>(QString guid)> syncProcess;
  std::function<QCoro::Task<TallySyncPreflightStatus>(QString guid)> preflight;
  std::function<QCoro::Task<void>(std::function<void(double, QString)>)> incremental;
};

class AutoIncrementalSyncService : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::seconds kHeartbeat{30};
  static constexpr int kMinMinutes = 1;
  static constexpr int kMaxMinutes = 1440;

  explicit AutoIncrementalSyncService(AutoSyncDeps deps = {});
  static AutoIncrementalSyncService& instance();
  // The sync engine's runs for the shared instance (installed at start-up).
  static void setEngine(std::function<bool()> syncRunning,
                        std::function<QCoro::Task<void>(std::function<void(double, QString)>)> incremental);

  const AutoSyncConfig& config() const { return config_; }
  bool heartbeatActive() const { return timer_.isActive(); }

  QCoro::Task<void> initialize();
  QCoro::Task<void> enable(int minutes);
  QCoro::Task<void> disable();
  QCoro::Task<void> setIntervalMinutes(int minutes);
  QCoro::Task<void> syncNow();
  QCoro::Task<bool> selectedCompanyIsFullySynced();

  static DueDecision decideDue(int intervalMinutes, const std::optional<QDateTime>& lastTick, const QDateTime& now);

  // One heartbeat (the timer calls it; tests call it directly).
  QCoro::Task<void> onHeartbeat();
  QCoro::Task<void> runTick(bool force = false);

 Q_SIGNALS:
  void configChanged();

 private:
  void publish(AutoSyncConfig c);
  void scheduleTimer();
  QCoro::Task<bool> isDue(int minutes);

  AutoSyncDeps deps_;
  AutoSyncConfig config_;
  QTimer timer_;
  bool initialized_ = false;
  bool running_ = false;
};
