#pragma once
// Looks at Tally every few seconds while a set-up screen is open and publishes the picture whenever it
// changes: process, port 9000, the company probe, the window title and tally.ini.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "services/tally_setup/tally_company_preflight_service.h"
#include "services/tally_setup/tally_setup_status.h"

struct TallyStepMonitorOptions {
  // True while the monitor must leave Tally alone (a sync runs); none counts as false.
  std::function<std::optional<bool>()> pauseWhile;
  std::chrono::milliseconds interval{std::chrono::seconds(3)};
  std::chrono::milliseconds checkTimeout{std::chrono::seconds(10)};
  // How the monitor's company probe is made (null: the live Tally address, 5 seconds).
  TallyCompanyPreflightService::Factory probeFactory;
};

class TallyStepMonitor : public QObject {
  Q_OBJECT
 public:
  using Options = TallyStepMonitorOptions;
  using PauseWhile = std::function<std::optional<bool>()>;

  explicit TallyStepMonitor(Options options = Options(), QObject* parent = nullptr);
  ~TallyStepMonitor() override;

  // Stops any timer, checks at once, then every interval.
  void start();
  // A check under way finishes.
  void stop();
  // Stops and closes the stream: nothing is published afterwards.
  void dispose();

  const TallySetupStatus& lastStatus() const { return last_; }
  bool isDisposed() const { return closed_; }
  bool isChecking() const { return busy_; }

  // One live look, all five probes at once.
  static QCoro::Task<TallySetupStatus> liveStatus(std::shared_ptr<TallyCompanyPreflightService> probe);

 Q_SIGNALS:
  // One event per published change.
  void statusPublished(const TallySetupStatus& status);
  // Every finished look, changed or not, with its time (local).
  void checked(const QDateTime& at);

 private:
  QCoro::Task<void> check();
  bool paused() const;

  Options options_;
  // Shared with a check that outlives its time-out.
  std::shared_ptr<TallyCompanyPreflightService> probe_;
  QTimer timer_;
  TallySetupStatus last_;
  bool busy_ = false;
  bool closed_ = false;
};
