/*
 * Draws the sync cards, the auto-sync row, the clean-up action and the Tally status tag of one
 * screen section, and carries out the presses on them. Pure functions in sync_controls turn state
 * into texts and cards; the section state holds the cloud state, the syncing flag and the
 * progress, and emits changed so views read them again. A press passes its guards and launches a
 * coroutine, and sync and clean-up presses all end in runSync, which checks access, allows one run
 * at a time, reports progress and reloads the cloud state afterwards. Since the screen can be
 * hidden or destroyed during an await, coroutines keep a QPointer to it and test that before
 * touching members again.
 */
#include "sync_controls_section.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "kits/base/dialog_host.h"
#include "services/api/user_messages.h"
#include "services/sync/auto_incremental_sync_service.h"
#include "services/sync/background_sync_service.h"
#include "services/sync/company_selection.h"
#include "services/workspaces/account_service.h"
#include "core/value_notifier.h"
#include "app_state/demo_mode.h"
#include "utils/secure_storage.h"

#include <QUrl>
#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using sync_controls::SyncAction;
using sync_controls::SyncCard;

namespace sync_controls {

// Picks the cards from the cloud state, with a changed device outranking it: "complete" together
// with deviceChanged gives the Full Sync card, not the incremental one. The list is never empty,
// and its order matters because syncButtons treats index 0 as the primary card and pressSync
// addresses cards by position.
QList<SyncCard> syncCards(const std::optional<QString>& syncProcess, bool deviceChanged) {
  if (deviceChanged) return {{u"sync"_s, u"Full Sync"_s, u"Needed — this PC is different"_s, kBlue, SyncAction::Full}};
  if (syncProcess == u"complete"_s)
    return {{u"bolt"_s, u"Incremental Sync"_s, u"Fetch only new changes"_s, kBlue, SyncAction::Incremental}};
  // Resume stands first so that it becomes the primary button; the red colour of Restart is what
  // syncButtons later reads as danger.
  if (syncProcess == u"in_progress"_s)
    return {{u"sync"_s, u"Resume Sync"_s, u"Continue the interrupted sync"_s, kBlue, SyncAction::Resume},
            {u"restart"_s, u"Restart Full Sync"_s, u"Clear partial data and rebuild"_s, kRed, SyncAction::Restart}};
  // Reached for no value as well as for a state string not named above, so no selected company or
  // a failed status read also offers a Full Sync.
  return {{u"sync"_s, u"Full Sync"_s, u"Pull all data"_s, kBlue, SyncAction::Full}};
}

QString minutesLabel(int minutes) {
  return minutes == 1 ? u"1 minute"_s : QString::number(minutes) + u" minutes"_s;
}

int clampMinutes(int minutes) {
  return std::clamp(minutes, AutoIncrementalSyncService::kMinMinutes, AutoIncrementalSyncService::kMaxMinutes);
}

QString percentText(double fraction) {
  // A NaN or an infinity becomes 0 before the cast, since converting such a value to int is
  // undefined. Thus 0.426 gives "43%", 1.7 gives "100%" and infinity gives "0%".
  const double f = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
  return QString::number(static_cast<int>(std::round(f * 100.0))) + u"%"_s;
}

QString cleanUpMessage(int deleted) {
  if (deleted == 0) return u"Nothing to remove — Tally still has every voucher"_s;
  if (deleted == 1) return u"Removed 1 voucher that was deleted in Tally"_s;
  return u"Removed "_s + QString::number(deleted) + u" vouchers that were deleted in Tally"_s;
}

// Chooses one line by precedence: a sample company outranks a missing role, and both outrank the
// settings. For a user who may sync, enabled is tested before the cloud state, so an enabled 15
// minute interval reads "Runs incremental sync every 15 minutes" even while syncProcess is not
// "complete".
QString autoSyncStatusText(const AutoSyncFacts& f) {
  if (f.canSyncData && !f.sampleActive) {
    if (f.enabled) return u"Runs incremental sync every "_s + minutesLabel(f.minutes);
    if (f.syncProcess == u"complete"_s) return u"Run incremental sync automatically in background"_s;
    return u"Available after one Full Sync"_s;
  }
  if (!f.sampleActive) return f.restriction;
  return u"Not available for sample companies"_s;
}

// Returns either minutes or an error sentence, never both. Surrounding blanks are dropped, so " 15
// " reads as 15, while "+5", "1.5" and an empty text all give "Enter minutes".
CustomMinutes readCustomMinutes(const QString& text) {
  const QString t = text.trimmed();
  bool ok = false;
  // Digits only: a sign or a separator is not a number of minutes.
  const bool digits = !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  // Reading into 64 bits lets 5000000000 reach the maximum check and get its message instead of
  // overflowing an int. Twenty nines do not fit even here, so ok turns false and the answer is
  // "Enter minutes". The cast to int below is sound because both limits have been tested by then.
  const qint64 n = digits ? t.toLongLong(&ok) : 0;
  if (!digits || !ok) return {std::nullopt, u"Enter minutes"_s};
  if (n < AutoIncrementalSyncService::kMinMinutes) return {std::nullopt, u"Minimum is 1 minute"_s};
  if (n > AutoIncrementalSyncService::kMaxMinutes) return {std::nullopt, u"Maximum is 1440 minutes"_s};
  return {static_cast<int>(n), QString()};
}

// Gives the icon, ink and ground of the status tag, colours being 0xAARRGGBB. Codes without a case
// of their own fall to the red error look, so a new code that should appear as a milder amber
// notice needs its own case.
StatusTagLook statusTagLook(TallySyncPreflightCode code) {
  switch (code) {
    case TallySyncPreflightCode::companyNotOpen:
      return {u"building"_s, kAmber, 0xFFFDF3E1};
    case TallySyncPreflightCode::noSelectedCompany:
      return {u"error"_s, kAmber, 0xFFFDF3E1};
    default:
      return {u"error"_s, kRed, 0xFFFDECEA};
  }
}

}  // namespace sync_controls

// ---- the custom interval form ------------------------------------------------------

void CustomAutoSyncForm::setText(const QString& text) {
  // An unchanged text emits nothing, which keeps a two-way bound text field from echoing its own
  // value back. The last error stays until the next submit, because typing does not touch error_.
  if (text == text_) return;
  text_ = text;
  Q_EMIT changed();
}

// Returns the minutes as the dialog's answer, or an invalid QVariant when the text was refused.
// The signal goes out in both cases, as a successful read also has to clear an earlier error.
// promptCustomAutoSyncInterval saves nothing for an invalid answer.
QVariant CustomAutoSyncForm::submit() {
  const auto read = sync_controls::readCustomMinutes(text_);
  error_ = read.error;
  Q_EMIT changed();
  return read.minutes ? QVariant(*read.minutes) : QVariant();
}

// ---- the section -------------------------------------------------------------------

namespace {

// A run the engine did not start (another run holds the flag, no company selected): its sentence is shown
// as it stands and the strip ends with it, never a success.
class RunNotStarted : public RefusalError {
 public:
  using RefusalError::RefusalError;
};

// Takes the services and the progress callback by value, so they live in the coroutine frame until
// the run ends. A coroutine lambda would keep its captures in the lambda object, which may be gone
// after the first suspension; the callers' lambdas therefore just call this function and return
// its task.
QCoro::Task<void> fullRun(SyncControlsServicesPtr services, SyncControlsServices::Progress progress, bool resume) {
  auto job = services->syncAll(std::move(progress), resume);
  const SyncCounts counts = co_await std::move(job);
  // Counts that describe a run which never started become an exception here, so runSync leaves its
  // success path and no success notice follows.
  if (const auto reason = company_selection::runNotStartedReason(counts)) throw RunNotStarted(*reason);
}

QCoro::Task<void> incrementalRun(SyncControlsServicesPtr services, SyncControlsServices::Progress progress) {
  auto job = services->syncIncremental(std::move(progress));
  const SyncCounts counts = co_await std::move(job);
  if (const auto reason = company_selection::runNotStartedReason(counts)) throw RunNotStarted(*reason);
}

const QString kSampleRefusal = u"Sample companies cannot be synced"_s;
const QString kCleanUpTitle = u"Remove deleted vouchers?"_s;

}  // namespace

// The button model is keyed by title, so two cards shown together must not share one.
// SyncButtonRow::index is exposed under the role name "card".
SyncControlsSectionState::SyncControlsSectionState(QObject* parent)
    : ScreenState(parent),
      services_(std::make_shared<SyncControlsServices>()),
      syncButtons_(new KeyedListModel<SyncButtonRow>({{"card", &SyncButtonRow::index},
                                                      {"title", &SyncButtonRow::title},
                                                      {"subtitle", &SyncButtonRow::subtitle},
                                                      {"icon", &SyncButtonRow::icon},
                                                      {"color", &SyncButtonRow::color},
                                                      {"danger", &SyncButtonRow::danger},
                                                      {"primary", &SyncButtonRow::primary},
                                                      {"locked", &SyncButtonRow::locked},
                                                      {"enabled", &SyncButtonRow::enabled},
                                                      {"busy", &SyncButtonRow::busy}},
                                                     [](const SyncButtonRow& b) { return b.title; }, this)) {
  // This local lambda refills the button model and is separate from the member follow(), which
  // connects to the services. Rows are computed afresh each time because lock, busy and card
  // choice all depend on state that can change between two signals.
  const auto follow = [this] {
    const QList<SyncButtonRow> shown = syncButtons();
    syncButtons_->setRows({shown.begin(), shown.end()});
  };
  connect(this, &SyncControlsSectionState::changed, this, follow);
  // Fills the model once by hand, since no changed signal has been emitted yet and a view may bind
  // before start().
  follow();
  // Last of the signal's receivers: a view told of a group reads lists already made.
  groups_.follow(this, &SyncControlsSectionState::changed);
}

SyncControlsSectionState::~SyncControlsSectionState() {
  // Disconnecting here, while the members still exist, matters because QObject's own destructor
  // would cut these connections only after this class's members are gone.
  for (const auto& c : follows_) disconnect(c);
}

void SyncControlsSectionState::setServices(SyncControlsServicesPtr services) {
  services_ = std::move(services);
  // Before start() the services are merely stored and start() makes the connections; afterwards
  // they must be moved to the new services at once. The pointer must not be null, because the
  // methods here dereference it without a test.
  if (started_) follow();
  Q_EMIT changed();
}

// Connects to whichever services exist and can be called repeatedly: the old connections are
// dropped first, so replaced services no longer reach this object and no signal arrives twice.
// Most sources just re-emit changed, because the getters read their values live.
void SyncControlsSectionState::follow() {
  for (const auto& c : follows_) disconnect(c);
  follows_.clear();
  if (services_->autoSync())
    follows_ << connect(services_->autoSync(), &AutoIncrementalSyncService::configChanged, this,
                        &SyncControlsSectionState::changed);
  if (services_->preflight())
    follows_ << connect(services_->preflight(), &TallySyncPreflightService::blockingStatusChanged, this,
                        &SyncControlsSectionState::changed);
  if (services_->accounts())
    follows_ << connect(services_->accounts(), &AccountService::selectedAccountChanged, this,
                        &SyncControlsSectionState::changed);
  follows_ << connect(&DemoMode::isActiveNotifier(), &DemoModeNotifier::changed, this,
                      &SyncControlsSectionState::changed);
  // The cloud state is cached per company, so a change of company needs a new read and not just a
  // repaint. While the section is hidden, the change starts no read.
  follows_ << connect(&SecureStorage::selectedCompanyGuidNotifier(), &TextNotifier::changed, this, [this] {
    if (isShown()) launchAndLog(loadState(), u"[RESUME] "_s);
  });
}

void SyncControlsSectionState::start() {
  // Marked shown before the early return, so a later start() makes the section visible again
  // without connecting or loading a second time. It also has to precede loadState(), which drops
  // its result when the screen is not shown.
  setShown(true);
  if (started_) return;
  started_ = true;
  follow();
  launchAndLog(loadState(), u"[RESUME] "_s);
  if (services_->autoSync()) launchAndLog(services_->autoSync()->initialize(), u"[AUTO_SYNC] "_s);
}

// ---- who may use the controls -----------------------------------------------------

bool SyncControlsSectionState::sampleActive() const { return services_->sampleActive(); }
bool SyncControlsSectionState::canSyncData() const { return services_->accounts() && services_->accounts()->canSyncData(); }
QString SyncControlsSectionState::restriction(const QString& action) const {
  return services_->accounts() ? services_->accounts()->restrictionMessage(action) : UserMessages::noAccess(action, std::nullopt);
}

bool SyncControlsSectionState::canSync() const { return canSyncData() && !sampleActive(); }

QString SyncControlsSectionState::syncLockedReason() const {
  if (sampleActive()) return u"Not available for sample companies"_s;
  return restriction(u"sync Tally data"_s);
}

bool SyncControlsSectionState::autoSyncChangeable() const { return !syncing_ && canSyncData() && !sampleActive(); }
bool SyncControlsSectionState::autoSyncToggleAvailable() const { return autoSyncChangeable(); }

// The switch reads off for a user who may not sync or while a sample company is active, even if
// the stored setting is enabled; the setting itself is left alone.
bool SyncControlsSectionState::autoSyncOn() const {
  return canSync() && services_->autoSync() && services_->autoSync()->config().enabled;
}

int SyncControlsSectionState::autoSyncMinutes() const {
  // Without a service the interval falls back to the default of AutoSyncConfig, so the control
  // still has a number to show.
  return services_->autoSync() ? services_->autoSync()->config().intervalMinutes : AutoSyncConfig{}.intervalMinutes;
}

QString SyncControlsSectionState::autoSyncStatusText() const {
  sync_controls::AutoSyncFacts f;
  f.canSyncData = canSyncData();
  f.sampleActive = sampleActive();
  f.enabled = services_->autoSync() && services_->autoSync()->config().enabled;
  f.minutes = autoSyncMinutes();
  f.syncProcess = syncProcess_;
  f.restriction = restriction(u"use Auto Sync"_s);
  return sync_controls::autoSyncStatusText(f);
}

// ---- what the parts show -----------------------------------------------------------

QList<SyncCard> SyncControlsSectionState::syncCards() const { return sync_controls::syncCards(syncProcess_, deviceChanged_); }

// Turns the cards into rows with the access state applied. A locked card keeps its title, colour
// and position but shows the lock icon and the reason in place of its subtitle. During a run every
// row is disabled, and the busy mark sits on row 0 whichever card was pressed.
QList<SyncButtonRow> SyncControlsSectionState::syncButtons() const {
  QList<SyncButtonRow> out;
  const bool locked = !canSync();
  const QList<SyncCard> cards = syncCards();
  for (qsizetype i = 0; i < cards.size(); ++i) {
    const SyncCard& c = cards[i];
    out.append({int(i), c.title, locked ? syncLockedReason() : c.subtitle, locked ? u"lock"_s : c.icon,
                QColor::fromRgba(c.color), c.color == sync_controls::kRed, i == 0, locked, !locked && !syncing_,
                i == 0 && syncing_});
  }
  return out;
}

QString SyncControlsSectionState::progressTitle() const {
  if (!progress_) return QString();
  // No progress gives an empty title, while progress with an empty title gives "Syncing";
  // progressStage makes the same distinction with "Working...".
  return progress_->title.isEmpty() ? u"Syncing"_s : progress_->title;
}

QString SyncControlsSectionState::progressStage() const {
  if (!progress_) return QString();
  return progress_->stage.isEmpty() ? u"Working..."_s : progress_->stage;
}

// The gate for all the status getters below: they call hasStatus() before they dereference
// blockingStatus(), so keep that test when adding another.
bool SyncControlsSectionState::hasStatus() const { return services_->preflight() && services_->preflight()->isBlocked(); }
QString SyncControlsSectionState::statusTitle() const { return hasStatus() ? services_->preflight()->blockingTitle() : QString(); }
QString SyncControlsSectionState::statusMessage() const {
  return hasStatus() ? services_->preflight()->blockingMessage() : QString();
}
QString SyncControlsSectionState::statusIcon() const {
  return hasStatus() ? sync_controls::statusTagLook(services_->preflight()->blockingStatus()->code).icon : QString();
}
QColor SyncControlsSectionState::statusInk() const {
  return QColor::fromRgba(hasStatus() ? sync_controls::statusTagLook(services_->preflight()->blockingStatus()->code).ink
                                      : sync_controls::kRed);
}
QColor SyncControlsSectionState::statusGround() const {
  return QColor::fromRgba(hasStatus() ? sync_controls::statusTagLook(services_->preflight()->blockingStatus()->code).ground
                                      : 0xFFFDECEA);
}

QString SyncControlsSectionState::cleanUpSubtitle() const {
  return canSync() ? u"Remove vouchers that were deleted in Tally"_s : syncLockedReason();
}

// ---- notices -----------------------------------------------------------------------

void SyncControlsSectionState::snack(const QString& text) {
  // Notices for a hidden section are dropped, not queued for its return.
  if (isShown()) services_->snack(text, false);
}

void SyncControlsSectionState::showErrorSnack(const QString& text) {
  if (isShown()) services_->snack(text, true);
}

// ---- presses -----------------------------------------------------------------------

void SyncControlsSectionState::pressSync(int index) {
  const QList<SyncCard> cards = syncCards();
  // The index refers to the cards as they are now, not as they were painted. If the state went
  // from "in_progress" to "complete" in between, a late press on index 1 is out of range and
  // ignored. Access and syncing_ are tested again because the button's enabled flag may be equally
  // old.
  if (index < 0 || index >= cards.size() || !canSync() || syncing_) return;
  vlog::print(u"[RESUME] tapped \"%1\" (state %2, device changed %3)"_s.arg(
      cards[index].title, syncProcess_.value_or(u"none"_s), deviceChanged_ ? u"yes"_s : u"no"_s));
  launchAndLog(runAction(cards[index].action), u"[RESUME] "_s);
}

void SyncControlsSectionState::pressCleanUp() {
  if (!canSync() || syncing_) return;
  launchAndLog(removeDeletedVoucherData(), u"[RESUME] "_s);
}

void SyncControlsSectionState::checkTallyAgain() {
  if (syncing_) return;
  launchAndLog(checkTallyAgainFlow(), u"[RESUME] "_s);
}

void SyncControlsSectionState::openSetupGuide() { launchAndLog(openSetupGuideFlow(), u"[RESUME] "_s); }

void SyncControlsSectionState::toggleAutoSync(bool on) {
  if (!autoSyncToggleAvailable()) return;
  launchAndLog(toggleAutoSyncFlow(on), u"[AUTO_SYNC] "_s);
}

void SyncControlsSectionState::changeAutoSyncInterval(const QVariant& minutes) {
  if (!autoSyncChangeable()) return;
  // A missing or null choice becomes nullopt, which the flow treats as no choice at all rather
  // than as zero minutes.
  launchAndLog(changeAutoSyncIntervalFlow(minutes.isValid() && !minutes.isNull() ? std::optional<int>(minutes.toInt())
                                                                                  : std::nullopt),
               u"[AUTO_SYNC] "_s);
}

// ---- the cloud's sync state --------------------------------------------------------

QCoro::Task<void> SyncControlsSectionState::loadState() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  // Each call takes the next number. If read 1 is still waiting when read 2 starts, stateLoads_ is
  // 2 and read 1 discards its answer, so a slow reply for the previous company cannot overwrite
  // the new one.
  const quint64 load = ++stateLoads_;
  // The local shared pointer keeps these services alive across the awaits even if setServices()
  // replaces the member meanwhile.
  const SyncControlsServicesPtr services = services_;
  // Only the newest of overlapping reads sets the state.
  auto current = [self, me, load] { return ScreenState::stillShown(self) && me->stateLoads_ == load; };
  auto set = [me](std::optional<QString> process, bool changed) {
    // Equal values emit nothing, which spares the views and the button model a rebuild after reads
    // that bring no news.
    if (me->syncProcess_ == process && me->deviceChanged_ == changed) return;
    me->syncProcess_ = std::move(process);
    me->deviceChanged_ = changed;
    Q_EMIT me->changed();
  };
  std::optional<QString> guid;
  {
    auto reading = services->selectedCompanyGuid();
    guid = co_await std::move(reading);
  }
  if (!current()) co_return;
  if (!guid || guid->isEmpty()) {
    set(std::nullopt, false);
    co_return;
  }
  try {
    auto asking = services->syncStatus(*guid);
    const CompanySyncStatus status = co_await std::move(asking);
    if (!current()) co_return;
    set(status.state, status.deviceChanged);
    vlog::print(u"[RESUME] cloud state \"%1\", device changed %2"_s.arg(status.state,
                                                                         status.deviceChanged ? u"yes"_s : u"no"_s));
  } catch (const std::exception& e) {
    if (!current()) co_return;
    set(std::nullopt, false);
    vlog::print(u"[RESUME] cloud state not read: "_s + ::errorText(e));
  }
}

// ---- the runs ----------------------------------------------------------------------

QCoro::Task<void> SyncControlsSectionState::runAction(SyncAction action) {
  switch (action) {
    case SyncAction::Full:
      co_await syncAllData();
      break;
    case SyncAction::Resume:
      co_await resumeSync();
      break;
    case SyncAction::Incremental:
      co_await syncIncrementalData();
      break;
    case SyncAction::Restart:
      co_await restartFullSync();
      break;
  }
}

// Full and resumed runs share fullRun and differ in its last argument, false here and true in
// resumeSync, besides their texts.
QCoro::Task<void> SyncControlsSectionState::syncAllData() {
  const SyncControlsServicesPtr services = services_;
  auto run = runSync([services](SyncControlsServices::Progress p) { return fullRun(services, std::move(p), false); },
                     u"All data synced successfully"_s, u"Full Sync"_s, u"Starting…"_s);
  co_await std::move(run);
}

QCoro::Task<void> SyncControlsSectionState::resumeSync() {
  const SyncControlsServicesPtr services = services_;
  auto run = runSync([services](SyncControlsServices::Progress p) { return fullRun(services, std::move(p), true); },
                     u"Sync resumed and completed"_s, u"Resume Sync"_s, u"Resuming…"_s);
  co_await std::move(run);
}

QCoro::Task<void> SyncControlsSectionState::syncIncrementalData() {
  const SyncControlsServicesPtr services = services_;
  auto run = runSync([services](SyncControlsServices::Progress p) { return incrementalRun(services, std::move(p)); },
                     u"Incremental sync complete"_s, u"Incremental Sync"_s, u"Preparing…"_s);
  co_await std::move(run);
}

QCoro::Task<void> SyncControlsSectionState::restartFullSync() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  DialogHost* host = dialogs();
  // Without a dialog host the question cannot be put, so nothing runs; confirmation is a condition
  // of this action.
  if (!host) co_return;
  auto asking = host->ask({.title = u"Restart Full Sync?"_s,
                           .message = u"This removes partial cloud data for the selected company and rebuilds it from "
                                      u"Tally. Use this when Resume keeps failing or the first sync did not complete "
                                      u"cleanly."_s,
                           .confirmLabel = u"Restart Full Sync"_s,
                           .cancelLabel = u"Cancel"_s,
                           .icon = u"restart"_s,
                           .consequence = {},
                           .consequenceIcon = {}});
  const bool yes = co_await std::move(asking);
  // The answer may come after the screen has gone, and then even a yes starts nothing. After a yes
  // it follows the same path as the Full Sync card, with resume false and all of runSync's checks.
  if (!yes || !ScreenState::stillShown(self)) co_return;
  auto run = me->syncAllData();
  co_await std::move(run);
}

// Asks once before anything starts, then runs the clean-up through runSync. The engine may demand
// a second, more specific confirmation in the middle of the run; that question is asked inside the
// action, so syncing_ stays set while the user decides.
QCoro::Task<void> SyncControlsSectionState::removeDeletedVoucherData() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  DialogHost* host = dialogs();
  if (!host) co_return;
  auto asking = host->ask({.title = kCleanUpTitle,
                           .message = u"Velmora asks Tally which vouchers still exist and permanently removes the ones "
                                      u"this company no longer has. Tally must be open with this company loaded — "
                                      u"nothing is removed if Tally cannot be reached."_s,
                           .confirmLabel = u"Remove"_s,
                           .cancelLabel = u"Cancel"_s,
                           .icon = u"sweep"_s,
                           .consequence = {},
                           .consequenceIcon = {}});
  const bool yes = co_await std::move(asking);
  if (!yes || !ScreenState::stillShown(self)) co_return;

  // Shared by three callables: cleanUp fills it, and the refusal and success callbacks read it
  // once the action has finished. The shared pointer keeps it alive for all of them.
  struct Outcome {
    std::optional<CleanupResult> result;
    bool declined = false;
  };
  auto outcome = std::make_shared<Outcome>();
  const SyncControlsServicesPtr services = me->services_;
  // Guarded because the host can be destroyed during the removal, before the second question is
  // due.
  QPointer<DialogHost> asker(host);
  // Parameters only (see fullRun). A removal larger than a year may lose without asking is put to the user
  // as the engine words it; only a yes removes it.
  auto cleanUp = [](SyncControlsServicesPtr services, std::shared_ptr<Outcome> outcome, QPointer<DialogHost> asker,
                    QPointer<ScreenState> self, SyncControlsServices::Progress progress) -> QCoro::Task<void> {
    // Carries the question out of the catch block, since C++ does not allow co_await inside a
    // handler.
    std::optional<std::pair<QString, QString>> asks;  // the question and its confirmation
    try {
      // The progress callback is copied, not moved, because the confirmed second call below needs
      // it too.
      auto job = services->cleanUp(progress, QString());
      outcome->result = co_await std::move(job);
      co_return;
    } catch (const CleanupNeedsConfirmationError& e) {
      asks = std::pair{e.question(), e.confirmation()};
    }
    // Starts as false, so a vanished host or screen counts as a no and the larger removal does not
    // go ahead.
    bool agreed = false;
    if (asker && ScreenState::stillShown(self)) {
      auto asking = asker->ask({.title = kCleanUpTitle,
                                .message = asks->first,
                                .confirmLabel = u"Remove"_s,
                                .cancelLabel = u"Cancel"_s,
                                .icon = u"sweep"_s,
                           .consequence = {},
                           .consequenceIcon = {}});
      agreed = co_await std::move(asking);
    }
    if (!agreed) {
      // Declining is an ordinary end, not an error: result stays empty, so the refusal callback
      // has nothing to report and runSync goes on to the success notice.
      outcome->declined = true;
      co_return;
    }
    auto job = services->cleanUp(progress, asks->second);
    // Passes on the confirmation that came with the exception. A further exception from this call
    // is not caught here and goes to runSync's handlers.
    outcome->result = co_await std::move(job);
  };
  auto run = me->runSync(
      [cleanUp, services, outcome, asker, self](SyncControlsServices::Progress p) {
        return cleanUp(services, outcome, asker, self, std::move(p));
      },
      u"Clean Up complete"_s, u"Clean Up"_s, u"Detecting deleted vouchers…"_s,
      [outcome]() -> std::optional<QString> { return outcome->result ? outcome->result->message : std::nullopt; },
      [outcome]() -> std::optional<QString> {
        // Must be tested first: with no result the count falls to 0, and the next line would claim
        // that Tally still has every voucher.
        if (outcome->declined) return u"Nothing was removed"_s;
        return sync_controls::cleanUpMessage(outcome->result ? outcome->result->deleted : 0);
      });
  co_await std::move(run);
}

namespace {
// A sync started elsewhere (auto-sync, the set-up guide) still runs: the reason a press starts nothing.
std::optional<QString> syncControlsOtherRun(const SyncControlsServicesPtr& services) {
  // Builds counts with the Refused outcome just to obtain the sentence a refused run gives, so
  // both cases read the same to the user.
  return services->syncRunning() ? company_selection::runNotStartedReason(SyncCounts{SyncCounts::Outcome::Refused})
                                 : std::nullopt;
}
}  // namespace

// Works on its arguments because it is called after awaits, when the screen may be gone; me is
// dereferenced only once self has passed the test.
void SyncControlsSectionState::errorSnackIfShown(QPointer<ScreenState> self, SyncControlsSectionState* me,
                                                 const QString& text) {
  if (ScreenState::stillShown(self)) me->showErrorSnack(text);
}

// The common frame of every run. It refuses early for sample companies, missing access or another
// run, then sets syncing_, checks Tally, reports the start, awaits the action and turns its end
// into one notice. refusal can turn a finished action into an error notice; successMsgBuilder can
// replace successMessage, and both are called only after the action has returned without throwing.
// Exceptions from the preflight check or the action are turned into notices here.
template <typename Action>
QCoro::Task<void> SyncControlsSectionState::runSync(Action action, QString successMessage, QString title,
                                                    QString initialStage, std::function<std::optional<QString>()> refusal,
                                                    std::function<std::optional<QString>()> successMsgBuilder) {
  if (syncing_) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  const SyncControlsServicesPtr services = services_;
  if (sampleActive()) {
    showErrorSnack(kSampleRefusal);
    co_return;
  }
  {
    auto checking = services->checkAccess();
    const SyncGate gate = co_await std::move(checking);
    // From here on members are reached through me, and only after self has shown that the object
    // still exists.
    if (!self) co_return;
    if (gate == SyncGate::NoWorkspace) {
      errorSnackIfShown(self, me, u"Choose a workspace first, then try again."_s);
      co_return;
    }
    if (gate == SyncGate::NoAccess) {
      errorSnackIfShown(self, me, me->restriction(u"pull data from Tally"_s));
      co_return;
    }
    // Tested a second time because another press may have passed the first test while this one
    // awaited the access check. From here to the assignment of syncing_ nothing is awaited, so two
    // presses cannot both get through.
    if (me->syncing_) co_return;
  }
  // A sync started elsewhere still runs: this press starts nothing, reports nothing to the strip and leaves
  // the buttons as they are.
  if (const auto busy = syncControlsOtherRun(services)) {
    errorSnackIfShown(self, me, *busy);
    co_return;
  }

  // Set before the Tally check so the buttons are disabled while it waits. progress_ stays empty
  // until the run really begins.
  me->syncing_ = true;
  me->progress_.reset();
  Q_EMIT me->changed();
  BackgroundSyncService* background = services->background();
  // Tells the handlers whether a start was reported. A refused preflight check throws before that,
  // and the background service must not receive an end without a start.
  bool started = false;
  try {
    if (services->preflight()) {
      auto checking = services->preflight()->checkSelectedCompany();
      const TallySyncPreflightStatus status = co_await std::move(checking);
      if (!status.allowsSync()) throw TallySyncPreflightException(status);
    }
    // Asked again because auto-sync or the set-up guide may have begun a run during the Tally
    // check. This branch throws nothing and falls through to the common reset below.
    if (const auto busy = syncControlsOtherRun(services)) {
      errorSnackIfShown(self, me, *busy);
    } else {
      if (ScreenState::stillShown(self)) {
        me->progress_ = Progress{title, initialStage, 0.0};
        Q_EMIT me->changed();
      }
      // Read after the last await before the action, so the reported name and guid are those of
      // the company selected as the run begins.
      const auto [name, guid] = services->selectedCompany();
      if (background) background->reportExternalStart(name, guid);
      started = true;
      SyncControlsServices::Progress progress = [self, me, background, title](double fraction, QString stage) {
        // The background service gets the raw fraction even when the screen is gone, as its
        // display does not depend on this section; only the copy kept for the section is clamped.
        if (background) background->reportExternalProgress(fraction);
        if (!ScreenState::stillShown(self)) return;
        const double f = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
        me->progress_ = Progress{title, std::move(stage), f};
        Q_EMIT me->changed();
      };
      auto running = action(std::move(progress));
      co_await std::move(running);
      // Reported before the notices and regardless of whether the screen is shown, so a run that
      // outlives its screen is still closed. A declined clean-up and a refusal from the callback
      // also end here, without an error text.
      if (background) background->reportExternalEnd();
      const std::optional<QString> refused = refusal ? refusal() : std::nullopt;
      if (ScreenState::stillShown(self)) {
        if (refused) {
          me->showErrorSnack(*refused);
        } else {
          const std::optional<QString> built = successMsgBuilder ? successMsgBuilder() : std::nullopt;
          me->snack(built.value_or(successMessage));
        }
      }
    }
  } catch (const RunNotStarted& e) {
    // This handler and the next keep the sentence carried by the exception; they must stay ahead
    // of the catch-all, which words its text through UserMessages::friendly.
    if (background && started) background->reportExternalEnd(e.userMessage());
    errorSnackIfShown(self, me, e.userMessage());
  } catch (const TallySyncPreflightException& e) {
    const QString text = e.status().message;
    if (background && started) background->reportExternalEnd(text);
    errorSnackIfShown(self, me, text);
  } catch (...) {
    const QString text = UserMessages::friendly(std::current_exception(), u"finish the sync"_s);
    if (background && started) background->reportExternalEnd(text);
    errorSnackIfShown(self, me, text);
  }
  if (ScreenState::stillShown(self)) {
    me->syncing_ = false;
    me->progress_.reset();
    Q_EMIT me->changed();
  }
  // Tested again because the changed signal just above runs its receivers directly, and one of
  // them may hide or destroy the screen. The reload also follows failed runs, so the cards reflect
  // what the cloud now holds.
  if (ScreenState::stillShown(self)) {
    auto reload = me->loadState();
    co_await std::move(reload);
  }
}

// ---- Tally again, the guide --------------------------------------------------------

QCoro::Task<void> SyncControlsSectionState::checkTallyAgainFlow() {
  if (syncing_ || !services_->preflight()) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto checking = services_->preflight()->checkSelectedCompany();
  const TallySyncPreflightStatus status = co_await std::move(checking);
  // A blocked status brings no notice here; the status getters read the block from the preflight
  // service.
  if (status.allowsSync() && ScreenState::stillShown(self)) me->snack(u"Tally is ready"_s);
}

QCoro::Task<void> SyncControlsSectionState::openSetupGuideFlow() {
  DialogHost* host = dialogs();
  if (!host) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  // The guide may call back long after it was opened, so the callback carries its own guard and
  // reloads the cloud state only for a screen still shown.
  auto opening = services_->openSetupGuide(host, [self, me] {
    if (ScreenState::stillShown(self)) launchAndLog(me->loadState(), u"[RESUME] "_s);
  });
  co_await std::move(opening);
}

// ---- auto-sync ---------------------------------------------------------------------

QCoro::Task<void> SyncControlsSectionState::toggleAutoSyncFlow(bool on) {
  // Turning on needs a selected company with one complete Full Sync; turning off needs neither.
  // The sample and role tests repeat those of toggleAutoSync, but here they give the user a
  // reason.
  QPointer<ScreenState> self(this);
  auto* me = this;
  AutoIncrementalSyncService* autoSync = services_->autoSync();
  if (sampleActive()) {
    vlog::print(u"[AUTO_SYNC] refused: a sample company is active"_s);
    showErrorSnack(u"Auto Sync is not available for sample companies"_s);
    co_return;
  }
  if (!canSyncData()) {
    vlog::print(u"[AUTO_SYNC] refused: the role may not sync"_s);
    showErrorSnack(restriction(u"use Auto Sync"_s));
    co_return;
  }
  if (!autoSync) co_return;
  if (!on) {
    auto off = autoSync->disable();
    co_await std::move(off);
    if (ScreenState::stillShown(self)) me->snack(u"Auto Sync turned off"_s);
    co_return;
  }
  std::optional<QString> guid;
  {
    auto reading = services_->selectedCompanyGuid();
    guid = co_await std::move(reading);
  }
  if (!ScreenState::stillShown(self)) co_return;
  if (!guid || guid->isEmpty()) {
    me->snack(u"Please select a company first"_s);
    co_return;
  }
  bool fullySynced = false;
  try {
    auto asking = autoSync->selectedCompanyIsFullySynced();
    fullySynced = co_await std::move(asking);
  } catch (const std::exception& e) {
    vlog::print(u"[AUTO_SYNC] full sync state not read: "_s + ::errorText(e));
    if (ScreenState::stillShown(self)) me->showErrorSnack(u"Could not confirm Full Sync status. Try again."_s);
    co_return;
  }
  if (!ScreenState::stillShown(self)) co_return;
  if (!fullySynced) {
    vlog::print(u"[AUTO_SYNC] refused: no complete Full Sync yet"_s);
    me->showErrorSnack(u"Run one Full Sync first, then turn on Auto Sync."_s);
    co_return;
  }
  // Enabling reuses the stored interval, so switching off and on again does not lose the user's
  // choice. It is read into a local so the notice names the same number that was passed to
  // enable().
  const int minutes = autoSync->config().intervalMinutes;
  auto enabling = autoSync->enable(minutes);
  co_await std::move(enabling);
  if (ScreenState::stillShown(self)) me->snack(u"Auto Sync every "_s + sync_controls::minutesLabel(minutes));
}

QCoro::Task<void> SyncControlsSectionState::changeAutoSyncIntervalFlow(std::optional<int> minutes) {
  if (!minutes) co_return;
  if (!canSyncData()) {
    showErrorSnack(restriction(u"change Auto Sync"_s));
    co_return;
  }
  // The value -1 stands for the custom choice and opens the dialog. It must be caught before
  // saving, because clampMinutes would turn it into a real interval.
  if (*minutes == -1) {
    auto asking = promptCustomAutoSyncInterval();
    co_await std::move(asking);
    co_return;
  }
  auto saving = saveAutoSyncInterval(*minutes);
  co_await std::move(saving);
}

QCoro::Task<void> SyncControlsSectionState::saveAutoSyncInterval(int minutes) {
  AutoIncrementalSyncService* autoSync = services_->autoSync();
  if (!autoSync) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  // Both fixed choices and dialog answers pass through this clamp. The notice names the clamped
  // value, so the user sees what was stored and not what was asked for.
  const int clamped = sync_controls::clampMinutes(minutes);
  auto saving = autoSync->setIntervalMinutes(clamped);
  co_await std::move(saving);
  if (ScreenState::stillShown(self)) me->snack(u"Auto Sync interval: "_s + sync_controls::minutesLabel(clamped));
}

QCoro::Task<void> SyncControlsSectionState::promptCustomAutoSyncInterval() {
  DialogHost* host = dialogs();
  if (!host || !services_->autoSync()) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  ModalRequest request;
  request.view = QUrl(u"qrc:/Velmora/SyncControls/CustomAutoSyncDialog.qml"_s);
  // The dialog opens with the current interval as text, matching the text that CustomAutoSyncForm
  // reads back.
  request.properties = {{u"prefill"_s, QString::number(services_->autoSync()->config().intervalMinutes)}};
  auto opening = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(opening);
  // Covers a dialog closed without an answer, an invalid or null one, and a screen that has gone;
  // in each case the stored interval stays as it was.
  if (!answer || !answer->isValid() || answer->isNull() || !ScreenState::stillShown(self)) co_return;
  bool ok = false;
  const int minutes = answer->toInt(&ok);
  if (!ok) co_return;
  auto saving = me->saveAutoSyncInterval(minutes);
  co_await std::move(saving);
}
