#include "services/tally_setup/tally_step_monitor.h"

#include "platform/power_shell.h"

#include <exception>

#include "core/async.h"
#include "core/clock.h"
#include "core/log.h"
#include "services/tally_setup/tally_interaction_bot.h"
#include "utils/app_config.h"

namespace {

// Runs a task and keeps its result (or its failure) where the caller reads it once every task has
// ended: a failure never ends the caller while a sibling still writes into it.
template <typename T>
QCoro::Task<void> into(QCoro::Task<T> task, T& out, std::exception_ptr& failure) {
  try {
    out = co_await std::move(task);
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
}

}  // namespace

TallyStepMonitor::TallyStepMonitor(Options options, QObject* parent) : QObject(parent), options_(std::move(options)) {
  // The address current when the monitor is made.
  probe_ = options_.probeFactory ? options_.probeFactory(AppConfig::tallyUrl())
                                 : std::make_unique<TallyCompanyPreflightService>(
                                       AppConfig::tallyUrl(), TallyCompanyPreflightService::kDefaultTimeout);
  timer_.setInterval(options_.interval);
  connect(&timer_, &QTimer::timeout, this, [this] { launchAndLog(check(), QStringLiteral("[TALLY_MONITOR] ")); });
}

TallyStepMonitor::~TallyStepMonitor() { closed_ = true; }

void TallyStepMonitor::start() {
  if (closed_) return;
  timer_.stop();
  launchAndLog(check(), QStringLiteral("[TALLY_MONITOR] "));
  timer_.start();
}

void TallyStepMonitor::stop() { timer_.stop(); }

void TallyStepMonitor::dispose() {
  stop();
  closed_ = true;
}

bool TallyStepMonitor::paused() const { return options_.pauseWhile && options_.pauseWhile().value_or(false); }

QCoro::Task<TallySetupStatus> TallyStepMonitor::liveStatus(std::shared_ptr<TallyCompanyPreflightService> probe) {
  bool running = false;
  bool portOpen = false;
  PreflightResult probed;
  std::optional<QString> title;
  TallyServerConfig config;
  // All five start at once; each completes on its own.
  std::exception_ptr failure;
  auto a = into(TallyInteractionBot::isTallyProcessRunning(), running, failure);
  auto b = into(TallyInteractionBot::isTallyPortOpen(), portOpen, failure);
  auto c = into(probe->check(QList<TargetCompany>()), probed, failure);
  auto d = into(TallyInteractionBot::getTallyWindowTitle(), title, failure);
  auto e = into(TallyInteractionBot::readServerConfig(), config, failure);
  co_await std::move(a);
  co_await std::move(b);
  co_await std::move(c);
  co_await std::move(d);
  co_await std::move(e);
  if (failure) std::rethrow_exception(failure);
  TallySetupStatus s;
  // Where this system cannot list Tally's process (PowerShell is Windows only), Tally answering is the only sign
  // it runs: the card must not say it is closed while it answers.
  s.tallyRunning = running || (probed.tallyReachable && !PowerShell::isAvailable());
  s.portOpen = portOpen;
  s.checkedPort = TallyInteractionBot::tallyPortAddress().port;
  s.tallyAnswering = probed.tallyReachable;
  s.probeFailure = probed.failure;
  s.loadedCompanies = probed.loadedCompanies;
  s.companyLoaded = !probed.loadedCompanies.isEmpty();
  s.windowTitle = title;
  s.serverConfig = config;
  s.observedAt = Clock::instance().nowUtc().toLocalTime();
  co_return s;
}

QCoro::Task<void> TallyStepMonitor::check() {
  if (busy_ || closed_) co_return;  // checks never overlap
  if (paused()) co_return;
  busy_ = true;
  QPointer<TallyStepMonitor> self(this);
  std::optional<TallySetupStatus> status;
  try {
    status = co_await withTimeout(liveStatus(probe_), options_.checkTimeout,
                                  QStringLiteral("The Tally check took too long."));
  } catch (const std::exception& e) {
    // Nothing is published; the next tick tries again.
    if (self) vlog::print(QStringLiteral("[TALLY_MONITOR] check failed: ") + errorText(e));
  }
  if (!self) co_return;
  busy_ = false;
  if (!status || closed_ || paused()) co_return;
  // An unchanged look is not published again, but its time is kept: "checked" means checked, not changed.
  if (*status == last_ && last_.observedAt) {
    last_.observedAt = status->observedAt;
  } else {
    last_ = *status;
    Q_EMIT statusPublished(last_);
    if (!self || closed_) co_return;
  }
  Q_EMIT checked(*last_.observedAt);
}
