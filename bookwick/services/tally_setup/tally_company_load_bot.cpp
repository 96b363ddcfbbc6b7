/*
 * Drives Tally through timed keystrokes, then asks Tally's HTTP port whether the company is really
 * open. TallyInteractionBot picks one process and sends it the focus, the keys and the pasted
 * name, while the preflight service gives the verdict, so success never rests on the keys having
 * been sent. The order of the steps matters, because each key acts on whatever screen the step
 * before it left open.
 */
#include "services/tally_setup/tally_company_load_bot.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "services/tally_setup/tally_interaction_bot.h"
#include "utils/app_config.h"

using namespace std::chrono_literals;

namespace {
// An empty callback is allowed: calling it would throw std::bad_function_call, which
// loadCompanyByName would catch and turn into false.
void tell(const std::function<void(LoadBotEvent)>& onEvent, const QString& message) {
  if (onEvent) onEvent(LoadBotEvent{message});
}
}  // namespace

TallyCompanyLoadBot::TallyCompanyLoadBot(TallyCompanyPreflightService::Factory probeFactory)
    : preflight_(probeFactory ? std::shared_ptr<TallyCompanyPreflightService>(probeFactory(AppConfig::tallyUrl()))
                              : std::make_shared<TallyCompanyPreflightService>(
                                    AppConfig::tallyUrl(), TallyCompanyPreflightService::kDefaultTimeout)) {}

QCoro::Task<bool> TallyCompanyLoadBot::loadCompanyByName(QString name, std::function<void(LoadBotEvent)> onEvent) {
  const QString ellipsis(QChar(0x2026));
  const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
  try {
    tell(onEvent, QStringLiteral("Looking for Tally Prime") + ellipsis);
    if (!TallyInteractionBot::isAutomationAvailable()) {
      tell(onEvent, TallyInteractionBot::kNotAvailable);
      co_return false;
    }
    // Every key of this route goes to this one process.
    const std::optional<qint64> pid = co_await TallyInteractionBot::tallyProcessId();
    if (!pid) {
      tell(onEvent, QStringLiteral("Tally Prime is not running. Please open Tally first."));
      co_return false;
    }
    tell(onEvent, QStringLiteral("Bringing Tally to the front") + ellipsis);
    auto focusing = TallyInteractionBot::focusTallyProcess(*pid);
    if (!co_await std::move(focusing)) {
      tell(onEvent, QStringLiteral("Could not focus the Tally window. Bring Tally to the front and try again."));
      co_return false;
    }
    // No step reads Tally's screen, so fixed pauses give it time to react: 600 + 1000 + 500 + 1200
    // ms, or 3.3 s of sleeping before the first probe.
    co_await Clock::instance().sleep(600ms);
    tell(onEvent, QStringLiteral("Opening Select Company (Alt+F3)") + ellipsis);
    co_await TallyInteractionBot::sendKeysToTallyProcess(*pid, QStringLiteral("%{F3}"));
    co_await Clock::instance().sleep(1000ms);
    tell(onEvent, QStringLiteral("Pasting ") + quoted + ellipsis);
    co_await TallyInteractionBot::selectAllAndPaste(*pid, name);
    co_await Clock::instance().sleep(500ms);
    tell(onEvent, QStringLiteral("Pressing Enter to select") + ellipsis);
    co_await TallyInteractionBot::sendKeysToTallyProcess(*pid, QStringLiteral("{ENTER}"));
    co_await Clock::instance().sleep(1200ms);
    tell(onEvent, QStringLiteral("Waiting for Tally to report the company as loaded") + ellipsis);
    // "_probe_" never matches a GUID: only the name can.
    QList<TargetCompany> targets;
    targets.append(TargetCompany{QStringLiteral("_probe_"), name});
    for (int attempt = 0; attempt < 12; ++attempt) {
      const PreflightResult r = co_await preflight_->check(targets);
      // A failed probe lists the target as missing, so it uses up one attempt just like a company
      // that is still loading. With the 5 s time-out, twelve silent probes and their pauses take
      // about 12 x 5.5 = 66 s.
      if (r.tallyReachable && r.missing.isEmpty()) {
        tell(onEvent, QStringLiteral("Loaded ") + quoted + QLatin1Char('.'));
        co_return true;
      }
      co_await Clock::instance().sleep(500ms);
    }
    // The earlier returns need no Escape, because they leave before the first key is sent.
    co_await TallyInteractionBot::sendKeysToTallyProcess(*pid, QStringLiteral("{ESC}{ESC}"));
    tell(onEvent,
         QStringLiteral("Tally couldn't find ") + quoted +
             QStringLiteral(" in its list. Open it manually in Tally (Alt+F3 \u2192 Select Company \u2192 browse)."));
    co_return false;
  } catch (const std::exception& e) {
    // The error goes to the log and not to onEvent, so the caller sees just false after the last
    // step's message.
    vlog::print(QStringLiteral("TallyCompanyLoadBot error: ") + errorText(e));
    co_return false;
  }
}
