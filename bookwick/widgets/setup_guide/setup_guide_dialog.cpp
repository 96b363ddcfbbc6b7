/*
 * Drives a three-step dialog: check that Tally is reachable, pick a company this PC does not have
 * yet, then start its first sync and show the progress. Status from the monitor and the local
 * company read meet in trackNew(), which remembers by key the companies that were new at some
 * point while the dialog was open. State changes end in update(), which rebuilds the company rows
 * and then emits changed(), from which the other lists and the grouped signals follow. The flows
 * are coroutines that may outlast the dialog, so after a wait they test that it is still shown
 * before touching its members. Calls outside the guide go mostly through SetupGuideServices, which
 * has to be set before start().
 */
#include "widgets/setup_guide/setup_guide_dialog.h"

#include "app_state/demo_mode.h"
#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/json.h"
#include "core/log.h"
#include "core/value_notifier.h"
#include "database/database_helper.h"
#include "kits/company/company_notices.h"
#include "kits/company/company_views.h"
#include "kits/base/dialog_host.h"
#include "kits/base/app_colors.h"
#include "services/api/user_messages.h"
#include "services/sync/background_sync_service.h"
#include "services/sync/company_selection.h"
#include "services/sync/sync_service.h"
#include "services/tally_setup/tally_interaction_bot.h"
#include "services/workspaces/account_service.h"
#include "utils/secure_storage.h"

#include <QUrl>
#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Completes both the sync's restriction message and the no-access text, so the two name the same
// action.
const QString kPullData = u"pull data from Tally"_s;

// A passed check ignores `pending` and reads "Ready" in green. Otherwise the chip is `pending`
// itself, and its exact wording picks the tone: "Waiting" gives grey, while "Open one" or "Fix
// below" gives amber because the user has something to do.
SetupGuideCheckRow checkRow(const QString& text, bool passed, const QString& pending) {
  const bool waiting = pending == u"Waiting"_s;
  return {text, passed, passed ? u"Ready"_s : pending, passed ? u"green"_s : (waiting ? u"grey"_s : u"amber"_s)};
}

}  // namespace

// ---- services ----------------------------------------------------------------

SetupGuideServicesPtr SetupGuideServices::defaults() { return std::make_shared<SetupGuideServices>(); }

SetupGuideServicesPtr SetupGuideServices::over(AccountService& accounts) {
  return std::make_shared<SetupGuideServices>(accounts);
}

AccountService& SetupGuideServices::accounts() { return accounts_ ? *accounts_ : AccountService::instance(); }

bool SetupGuideServices::automationAvailable() { return TallyInteractionBot::isAutomationAvailable(); }

QCoro::Task<bool> SetupGuideServices::isTallyProcessRunning() { return TallyInteractionBot::isTallyProcessRunning(); }

// The bot is a local of this coroutine, so it lives in the coroutine's frame until the awaited run
// has finished.
QCoro::Task<bool> SetupGuideServices::runFullSetup() {
  TallyInteractionBot bot;
  auto run = bot.runFullSetup();
  co_return co_await std::move(run);
}

// A row that lacks a GUID or a name is kept with an empty text in its place; localRowFor() does
// not match on an empty GUID.
QCoro::Task<QList<SetupGuideCompany>> SetupGuideServices::localCompanies() {
  auto read = DatabaseHelper::instance().getAllCompanies();
  const QList<Json> rows = DemoMode::withoutSamples(co_await std::move(read));
  QList<SetupGuideCompany> out;
  for (const Json& row : rows)
    out << SetupGuideCompany{json::string(row, "company_guid").value_or(QString()),
                             json::string(row, "company_name").value_or(QString())};
  co_return out;
}

QCoro::Task<SyncGate> SetupGuideServices::checkAccess() { return SyncAccess::check(&accounts()); }

std::optional<QString> SetupGuideServices::workspaceName() {
  const auto selected = accounts().selectedAccount();
  if (!selected) return std::nullopt;
  return selected->accountName;
}

QCoro::Task<CompanySyncResult> SetupGuideServices::syncCompanies() { return syncCompaniesOver(&accounts()); }

void SetupGuideServices::companiesListChanged() { SecureStorage::bumpCompaniesListVersion(); }

// Returns while the sync is still going. What the sync needs is moved or captured by value, and
// the account service is held by its own pointer rather than through `this`, so the sync does not
// depend on this object staying alive. The account service itself must outlast the sync.
void SetupGuideServices::startFirstSync(QString guid, std::function<void()> changed) {
  AccountService* accounts = &this->accounts();
  FullSyncFromTallyDeps deps;
  deps.check = [accounts] { return SyncAccess::check(accounts); };
  deps.restriction = [accounts] { return accounts->restrictionMessage(kPullData); };
  // The lambda captures nothing and takes its values as parameters: a coroutine keeps its
  // parameters in its frame, while captures would sit in the closure, which is gone once this
  // function returns.
  auto run = [](QString guid, std::function<void()> changed, FullSyncFromTallyDeps deps) -> QCoro::Task<void> {
    auto job = company_selection::fullSyncCompanyFromTally(std::move(guid), &appCompanyNotices(), std::move(changed),
                                                           std::move(deps));
    co_await std::move(job);
  };
  launchAndLog(run(std::move(guid), std::move(changed), std::move(deps)), u"[SETUP GUIDE] first sync: "_s);
}

// ---- pure helpers -------------------------------------------------------------

namespace setup_guide {

QString norm(const QString& text) { return text.trimmed().toLower(); }

// GUID " AB-1 " with name "Acme Ltd" gives "ab-1|acme ltd". Both parts count, so a company renamed
// in Tally gets a new key and no longer matches a selection made under the old one.
QString keyOf(const TallyLoadedCompany& company) { return norm(company.guid) + u"|"_s + norm(company.name); }

// The order of `local` decides, not the kind of match: a first row with the same name is returned
// even if the second row has the same GUID.
std::optional<SetupGuideCompany> localRowFor(const TallyLoadedCompany& company,
                                             const QList<SetupGuideCompany>& local) {
  const QString guid = norm(company.guid);
  const QString name = norm(company.name);
  for (const SetupGuideCompany& row : local) {
    // Without the empty test, a Tally company that gave no GUID would match the first local row
    // that has none either.
    if (!guid.isEmpty() && guid == norm(row.guid)) return row;
    if (name == norm(row.name)) return row;
  }
  return std::nullopt;
}

QString phaseFor(double fraction) { return syncPhase(fraction); }

}  // namespace setup_guide

// ---- the state ----------------------------------------------------------------

SetupGuideDialogState::SetupGuideDialogState(QObject* parent)
    : ScreenState(parent),
      services_(SetupGuideServices::defaults()),
      companyRows_({{"key", &SetupGuideCompanyRow::key},
                    {"name", &SetupGuideCompanyRow::name},
                    {"selected", &SetupGuideCompanyRow::selected}},
                   [](const SetupGuideCompanyRow& r) { return r.key; }, this),
      stepPills_({{"label", &SetupGuideStepPill::label},
                  {"number", &SetupGuideStepPill::number},
                  {"phase", [](const SetupGuideStepPill& p) { return int(p.phase); }},
                  {"connectorActive", &SetupGuideStepPill::connectorActive}},
                 [](const SetupGuideStepPill& p) { return p.number; }, this),
      checkRows_({{"text", &SetupGuideCheckRow::text},
                  {"passed", &SetupGuideCheckRow::passed},
                  {"chip", &SetupGuideCheckRow::chip},
                  {"chipTone", &SetupGuideCheckRow::chipTone}},
                 // The four checks by place: a check's text changes with what Tally reports.
                 [](const SetupGuideCheckRow&) { return QString(); }, this),
      keySteps_({{"number", &SetupGuideKeyStep::number},
                 {"key", &SetupGuideKeyStep::key},
                 {"label", &SetupGuideKeyStep::label},
                 {"column", &SetupGuideKeyStep::column}},
                [](const SetupGuideKeyStep& k) { return k.number; }, this) {
  // The keystrokes are fixed, so this list is filled once here and is not part of `follow`.
  const QList<SetupGuideKeyStep> steps = keySteps();
  keySteps_.setRows({steps.begin(), steps.end()});
  const auto follow = [this] {
    const QList<SetupGuideStepPill> pills = stepPills();
    stepPills_.setRows({pills.begin(), pills.end()});
    const QList<SetupGuideCheckRow> checks = checkRows();
    checkRows_.setRows({checks.begin(), checks.end()});
  };
  connect(this, &SetupGuideDialogState::changed, this, follow);
  // Nothing has emitted changed() yet, so the lists get their first rows here. They are read
  // through the default services; the update() at the end of start() makes them again with
  // whatever setServices() brought.
  follow();
  // Last of the signal's receivers: a view told of a group reads lists already made.
  groups_.follow(this, &SetupGuideDialogState::changed);
}

SetupGuideDialogState::~SetupGuideDialogState() { finish(); }

// Call before start(), which copies the monitor options and connects to the running flag and the
// background sync of the services held then; a later swap would leave those connections on the old
// ones. The pointer must not be null, as it is dereferenced without a test.
void SetupGuideDialogState::setServices(SetupGuideServicesPtr services) { services_ = std::move(services); }

BoolNotifier* SetupGuideDialogState::runningFlag() const {
  return services_->syncRunning ? services_->syncRunning : &SyncService::syncRunningNotifier();
}
BackgroundSyncService& SetupGuideDialogState::background() const {
  return services_->background ? *services_->background : BackgroundSyncService::instance();
}
Clock& SetupGuideDialogState::clock() const { return services_->clock ? *services_->clock : Clock::instance(); }

bool SetupGuideDialogState::syncRunning() const { return runningFlag()->value(); }

// Works once per object: started_ is not cleared by finish(). setShown(true) comes early because
// takeStatus() and the loading flow drop their results while the dialog is not shown.
void SetupGuideDialogState::start() {
  if (started_) return;
  started_ = true;
  setShown(true);
  // A copy, so setting the pause below leaves the shared services' own options as they were.
  TallyStepMonitorOptions options = services_->monitor;
  // The checks leave Tally alone while a sync reads it.
  options.pauseWhile = [flag = QPointer<BoolNotifier>(runningFlag())]() -> std::optional<bool> {
    if (!flag) return std::nullopt;
    return flag->value();
  };
  monitor_ = std::make_unique<TallyStepMonitor>(std::move(options));
  follows_ << connect(monitor_.get(), &TallyStepMonitor::statusPublished, this, &SetupGuideDialogState::takeStatus);
  follows_ << connect(runningFlag(), &BoolNotifier::changed, this, &SetupGuideDialogState::onSyncRunningChanged);
  follows_ << connect(&background(), &BackgroundSyncService::statusChanged, this, &SetupGuideDialogState::syncChanged);
  // Started after the connections are made, so that a status published straight away is not
  // missed.
  monitor_->start();
  launchAndLog(loadCompanies(), u"[SETUP GUIDE] "_s);
  update();
}

// Runs when the view closes and again from the destructor; the second time there are no
// connections left and the shown flag is already off. Turning that flag off is also what makes the
// coroutines still waiting stop at their next stillShown() test.
void SetupGuideDialogState::finish() {
  for (const auto& c : follows_) disconnect(c);
  follows_.clear();
  if (monitor_) monitor_->dispose();
  if (isShown()) setShown(false);
}

// The status is stored before trackNew(), which reads its loaded companies, and update() comes
// last so the rows include a company found just now.
void SetupGuideDialogState::takeStatus(const TallySetupStatus& status) {
  if (!isShown()) return;
  status_ = status;
  trackNew();
  update();
}

// Both edges refresh the view, since the status chip and the pending texts depend on a running
// sync. Just the end of a sync starts the monitor again.
void SetupGuideDialogState::onSyncRunningChanged() {
  if (!isShown()) return;
  update();
  if (!syncRunning() && monitor_) monitor_->start();
}

// Reads both sides again, Tally's and this PC's, because a company counts as new by comparing the
// two.
void SetupGuideDialogState::recheck() {
  if (!isShown()) return;
  if (monitor_) monitor_->start();
  launchAndLog(loadCompanies(), u"[SETUP GUIDE] "_s);
}

// Possible from step 1 alone: by step 2 the first sync has been started and going back would not
// undo it.
void SetupGuideDialogState::back() {
  if (busy_ || step_ != 1) return;
  step_ = 0;
  update();
}

// Asks for the dialog to close without changing any state here; the view does the closing and then
// calls finish().
void SetupGuideDialogState::skip() {
  if (busy_ || step_ != 1) return;
  Q_EMIT closeRequested();
}

// Tests primaryEnabled() itself, so a call that arrives while the button should be off does
// nothing. Step 0 moves on at once, whereas step 1 stays until syncData() has got as far as
// starting the sync and sets step 2 itself.
void SetupGuideDialogState::primary() {
  if (!primaryEnabled()) return;
  switch (step_) {
    case 0:
      step_ = 1;
      update();
      break;
    case 1:
      launchAndLog(syncData(), u"[SETUP GUIDE] "_s);
      break;
    default:
      Q_EMIT closeRequested();
  }
}

// The key is stored without checking that a row has it; syncData() looks it up and reports a
// company that has gone. While busy the choice is frozen, so the marked row stays the one being
// worked on.
void SetupGuideDialogState::selectCompany(const QString& key) {
  if (busy_ || !isShown()) return;
  selectedKey_ = key;
  update();
}

// Makes allClearShown() false even when the port is ready, until hidePortSteps() resets the flag.
void SetupGuideDialogState::showPortSteps() {
  showPortSteps_ = true;
  update();
}

void SetupGuideDialogState::hidePortSteps() {
  showPortSteps_ = false;
  update();
}

void SetupGuideDialogState::runBot() {
  if (botRunning_ || !isShown()) return;
  launchAndLog(runBotFlow(), u"[SETUP GUIDE] "_s);
}

// Ends in one of four ways: automation is not available, Tally is not open, the set-up failed, or
// it succeeded with no error left. The first message stays, while the one about Tally not being
// open clears itself after 5 s.
QCoro::Task<void> SetupGuideDialogState::runBotFlow() {
  // The guarded pointer tells after a wait whether the object still exists; `me` is a plain
  // pointer and may be used only once stillShown() has said yes.
  QPointer<ScreenState> self(this);
  auto* me = this;
  if (!services_->automationAvailable()) {
    // This system cannot type into Tally: say so instead of claiming Tally is closed.
    botError_ = TallyInteractionBot::kNotAvailable;
    update();
    co_return;
  }
  auto asking = services_->isTallyProcessRunning();
  const bool running = co_await std::move(asking);
  if (!ScreenState::stillShown(self)) co_return;
  if (running) {
    me->botError_.reset();
    me->botRunning_ = true;
    me->update();
    auto setup = me->services_->runFullSetup();
    const bool done = co_await std::move(setup);
    if (!ScreenState::stillShown(self)) co_return;
    me->botRunning_ = false;
    // The count in this text matches the entries of keySteps(); change them together.
    if (!done) me->botError_ = u"Could not drive Tally automatically. Use the seven steps above."_s;
    // Started again whether or not the bot succeeded, so the checks show what Tally's settings are
    // now.
    if (me->monitor_) me->monitor_->start();
    me->update();
    co_return;
  }
  me->botError_ = u"Tally Prime is not open. Open it first, then run this again."_s;
  // Ties the pending clearing to this message. Two runs with Tally closed, at 0 s and 3 s, get
  // generations 1 and 2: the callback at 5 s sees 2, not its own 1, and leaves the newer message,
  // which the callback at 8 s then clears.
  const quint64 generation = ++me->botErrorGeneration_;
  me->update();
  // The pause is the dialog's own wait: a program that ends meanwhile leaves nothing of it waiting.
  me->clock().callAfter(5s, me, [me, generation] {
    if (!me->isShown() || me->botErrorGeneration_ != generation) return;
    me->botError_.reset();
    me->update();
  });
}

// ---- companies ------------------------------------------------------------------

QCoro::Task<void> SetupGuideDialogState::loadCompanies() {
  // Used at the start, by a re-check and after a fetch. A failed read is logged and ends the
  // loading state, and the companies read earlier are kept.
  QPointer<ScreenState> self(this);
  auto* me = this;
  try {
    auto read = services_->localCompanies();
    QList<SetupGuideCompany> rows = co_await std::move(read);
    if (!ScreenState::stillShown(self)) co_return;
    me->localCompanies_ = std::move(rows);
    // Cleared before trackNew(), which does nothing while it is set, and after the new list is in
    // place, as otherwise the comparison would use the old companies.
    me->loadingLocal_ = false;
    me->trackNew();
    me->update();
  } catch (const std::exception& e) {
    vlog::print(u"[SETUP GUIDE] company read failed: "_s + ::errorText(e));
    if (!ScreenState::stillShown(self)) co_return;
    me->loadingLocal_ = false;
    me->update();
  }
}

// Worked out from the two current lists, so a company drops out as soon as it has a local row.
// sessionKeys_ is what keeps it on offer after that.
QList<TallyLoadedCompany> SetupGuideDialogState::newInTally() const {
  QList<TallyLoadedCompany> out;
  for (const TallyLoadedCompany& c : status_.loadedCompanies)
    if (!setup_guide::localRowFor(c, localCompanies_)) out << c;
  return out;
}

// Keys are added and not removed, so a company fetched during this session stays selectable for
// its first sync. Before the first local read there is nothing to compare with and whatever Tally
// has open would look new, hence the early return.
void SetupGuideDialogState::trackNew() {
  if (loadingLocal_) return;
  for (const TallyLoadedCompany& c : newInTally()) sessionKeys_.insert(setup_guide::keyOf(c));
  // Preselects a sole candidate. With two the user has to choose, and an existing selection is not
  // moved when another company turns up.
  if (!selectedKey_) {
    const auto rows = sessionNew();
    if (rows.size() == 1) selectedKey_ = setup_guide::keyOf(rows.first().second);
  }
}

// Follows Tally's current list: a company closed there disappears and comes back when reopened, as
// its key is still held. With A and B open and A already here, the result is B without a local
// row; once B has been fetched, it is B with its row.
QList<std::pair<std::optional<SetupGuideCompany>, TallyLoadedCompany>> SetupGuideDialogState::sessionNew() const {
  QList<std::pair<std::optional<SetupGuideCompany>, TallyLoadedCompany>> out;
  for (const TallyLoadedCompany& c : status_.loadedCompanies)
    if (sessionKeys_.contains(setup_guide::keyOf(c))) out.append({setup_guide::localRowFor(c, localCompanies_), c});
  return out;
}

// False means that no access or an error has already been recorded for the view, or that the
// dialog has closed, so the caller adds no text of its own. Exceptions from the fetch end here as
// a friendly message.
QCoro::Task<bool> SetupGuideDialogState::fetchCompanies() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  // Held apart from `this`: the fetch finishes and the host is told even when the dialog closed meanwhile.
  const SetupGuideServicesPtr services = services_;
  const std::function<void()> told = onCompaniesChanged_;
  auto checking = services->checkAccess();
  const SyncGate gate = co_await std::move(checking);
  if (gate != SyncGate::Allowed) {
    if (ScreenState::stillShown(self)) {
      me->noAccess_ = true;
      me->update();
    }
    co_return false;
  }
  try {
    auto syncing = services->syncCompanies();
    const CompanySyncResult result = co_await std::move(syncing);
    services->companiesListChanged();
    if (told) told();
    if (!ScreenState::stillShown(self)) co_return false;
    // Reads the local companies again before returning, because syncData() next looks for the row
    // that the fetch has just saved.
    auto reading = me->loadCompanies();
    co_await std::move(reading);
    if (!ScreenState::stillShown(self)) co_return false;
    // Refused companies are shown to the user but do not fail the fetch; whether the chosen one
    // arrived is decided by syncData() from its local row.
    if (!result.claimed.isEmpty()) {
      auto showing = showCompanyClaimedDialog(me->dialogs(), result.claimed);
      co_await std::move(showing);
      if (!ScreenState::stillShown(self)) co_return false;
    }
    co_return true;
  } catch (...) {
    const QString text = UserMessages::friendly(std::current_exception(), u"fetch companies"_s);
    if (ScreenState::stillShown(self)) {
      me->error_ = text;
      me->update();
    }
  }
  co_return false;
}

// Finds the chosen company, fetches Tally's companies if it has no local row, checks access and
// starts the first sync. busy_ is set before the first wait, which blocks a second run and the
// other footer actions, so each exit while the dialog is shown has to clear it.
QCoro::Task<void> SetupGuideDialogState::syncData() {
  if (!selectedKey_ || busy_) co_return;
  if (syncRunning()) {
    error_ = u"A sync is already running"_s;
    update();
    co_return;
  }
  QPointer<ScreenState> self(this);
  auto* me = this;
  busy_ = true;
  error_.reset();
  update();
  const QString key = *selectedKey_;
  // Looked up afresh by key at each call rather than kept, since a status or a company read that
  // arrives during a wait can change the lists behind it.
  const auto rowOf = [me, &key]() -> std::optional<std::pair<std::optional<SetupGuideCompany>, TallyLoadedCompany>> {
    for (const auto& row : me->sessionNew())
      if (setup_guide::keyOf(row.second) == key) return row;
    return std::nullopt;
  };
  // An empty `text` leaves error_ as it is, which keeps the message fetchCompanies() may have set.
  const auto stop = [me](std::optional<QString> text) {
    if (text) me->error_ = std::move(text);
    me->busy_ = false;
    me->update();
  };
  try {
    auto row = rowOf();
    if (!row) {
      stop(u"That company is no longer open in Tally. Re-check and pick again."_s);
      co_return;
    }
    // A company that already got its row, for instance in an earlier attempt that stopped later,
    // goes straight to the access check.
    if (!row->first) {
      auto fetching = fetchCompanies();
      const bool fetched = co_await std::move(fetching);
      if (!ScreenState::stillShown(self)) co_return;
      if (!fetched) {
        stop(std::nullopt);
        co_return;
      }
      row = rowOf();
    }
    // Covers both outcomes after a fetch: the company was closed in Tally meanwhile, or it is
    // still open but has no local row.
    if (!row || !row->first) {
      stop(u"Tally did not hand that company over. Open it in Tally and re-check."_s);
      co_return;
    }
    // Needed here even though fetchCompanies() checks too, because that call is skipped for a
    // company that already has its row.
    auto checking = me->services_->checkAccess();
    const SyncGate gate = co_await std::move(checking);
    if (!ScreenState::stillShown(self)) co_return;
    if (gate != SyncGate::Allowed) {
      me->noAccess_ = true;
      stop(std::nullopt);
      co_return;
    }
    const SetupGuideCompany local = *row->first;
    me->syncingName_ = local.name;
    me->step_ = 2;
    me->services_->startFirstSync(local.guid, me->onCompaniesChanged_);
    me->busy_ = false;
    me->update();
    // The title reads syncingName_ but is notified by syncChanged, which update() does not emit;
    // without this the step could keep an older title until the next background status.
    Q_EMIT me->syncChanged();
  } catch (...) {
    if (ScreenState::stillShown(self)) {
      me->busy_ = false;
      me->update();
    }
    // Passed on after the dialog is usable again; when started from primary(), the flow runs under
    // launchAndLog().
    throw;
  }
}

// ---- what the view reads -----------------------------------------------------------

void SetupGuideDialogState::refreshRows() {
  // An unset selection equals no key, so no row is marked then, nor when the selected company is
  // not open in Tally.
  std::vector<SetupGuideCompanyRow> rows;
  for (const auto& [local, company] : sessionNew()) {
    Q_UNUSED(local);
    const QString key = setup_guide::keyOf(company);
    rows.push_back({key, company.name.isEmpty() ? u"Unnamed company"_s : company.name, selectedKey_ == key});
  }
  companyRows_.setRows(std::move(rows));
}

// The rows go first because the caption and the note count them: a listener to changed() would
// otherwise read the previous count.
void SetupGuideDialogState::update() {
  refreshRows();
  Q_EMIT changed();
}

QString SetupGuideDialogState::stepLine() const {
  switch (step_) {
    case 0:
      return u"First, make sure Tally is reachable from this PC."_s;
    case 1:
      return u"Choose which new company to bring in."_s;
    default:
      return u"Pulling the books. This also runs at the top of the app."_s;
  }
}

// At step_ 1 the phases are Done, Current, Later and the connectors true, true, false. The number
// doubles as the row's key in the model, so it must stay unique.
QList<SetupGuideStepPill> SetupGuideDialogState::stepPills() const {
  const QStringList labels{u"Check Tally"_s, u"Pick a company"_s, u"First sync"_s};
  QList<SetupGuideStepPill> out;
  for (int i = 0; i < labels.size(); ++i)
    out.append({labels[i], QString::number(i + 1),
                i < step_ ? SetupGuideStepPhase::Done : (i == step_ ? SetupGuideStepPhase::Current : SetupGuideStepPhase::Later),
                step_ >= i});
  return out;
}

QString SetupGuideDialogState::noAccessTitle() { return u"Someone else pulls the data for this workspace"_s; }

QString SetupGuideDialogState::noAccessText() const {
  const std::optional<QString> workspace = services_->workspaceName();
  return UserMessages::noAccess(kPullData, workspace,
                                u"Ask an owner or admin of this workspace to run the sync on the Tally PC. You can "
                                "switch workspace from the account menu."_s);
}

// Step 1 asks just for a selection; whether that company is still open in Tally is left to
// syncData().
bool SetupGuideDialogState::canAdvance() const {
  switch (step_) {
    case 0:
      return allChecksPassed();
    case 1:
      return selectedKey_.has_value();
    default:
      return true;
  }
}

bool SetupGuideDialogState::primaryEnabled() const { return step_ == 2 ? !busy_ : canAdvance() && !busy_; }

QString SetupGuideDialogState::primaryLabel() const {
  switch (step_) {
    case 0:
      return u"Continue"_s;
    case 1:
      return u"Sync data"_s;
    default:
      return u"Done"_s;
  }
}

QString SetupGuideDialogState::primaryIcon() const {
  switch (step_) {
    case 0:
      return u"arrow-forward"_s;
    case 1:
      return u"sync"_s;
    default:
      return QString();
  }
}

// The order matters: a running sync comes first because the checks are paused and the last status
// may be out of date. A port that answers with the checks not all passed reads "No company open".
// statusChipTone() tests the same conditions in the same order, so change both together.
QString SetupGuideDialogState::statusChipText() const {
  if (syncRunning()) return u"Checks paused"_s;
  if (allChecksPassed()) return u"Connected"_s;
  if (portReady()) return u"No company open"_s;
  return u"Not connected"_s;
}

QString SetupGuideDialogState::statusChipTone() const {
  if (syncRunning()) return u"grey"_s;
  if (allChecksPassed()) return u"green"_s;
  if (portReady()) return u"amber"_s;
  return u"red"_s;
}

QList<SetupGuideCheckRow> SetupGuideDialogState::checkRows() const {
  // During a sync the two checks that ask for action show "Waiting" in grey instead of "Open one"
  // or "Fix below" in amber. A check that has passed still reads "Ready".
  const bool paused = syncRunning();
  // None or one gives the singular text; 3 gives "3 companies open in Tally".
  const qsizetype loaded = status_.loadedCompanies.size();
  const QString companyText = loaded <= 1 ? u"A company is open in Tally"_s
                                          : QString::number(loaded) + u" companies open in Tally"_s;
  const QString caption = status_.servingCaption();
  // Either condition is enough for the longer wording, while the tick further down depends on
  // servesVelmora() alone.
  const QString servingText = status_.servesVelmora() || status_.serverConfig.isReady()
                                  ? u"Tally is set to serve \u2014 "_s + caption
                                  : caption;
  return {checkRow(u"Tally Prime is running"_s, status_.tallyRunning, u"Waiting"_s),
          checkRow(companyText, status_.companyLoaded, paused ? u"Waiting"_s : u"Open one"_s),
          checkRow(servingText, status_.servesVelmora(), paused ? u"Waiting"_s : u"Fix below"_s),
          checkRow(u"Tally is answering on the port"_s, status_.tallyAnswering, u"Waiting"_s)};
}

QList<SetupGuideKeyStep> SetupGuideDialogState::keySteps() {
  const QList<std::array<QString, 3>> steps{
      {u"1"_s, u"F1"_s, u"Help menu"_s},   {u"2"_s, u"S"_s, u"Settings"_s},         {u"3"_s, u"N"_s, u"Connectivity"_s},
      {u"4"_s, u"Both"_s, u"Client/Server"_s}, {u"5"_s, u"9000"_s, u"Port"_s}, {u"6"_s, u"Ctrl+A"_s, u"Save"_s},
      {u"7"_s, u"Yes"_s, u"Restart Tally"_s}};
  QList<SetupGuideKeyStep> out;
  // The size is read before the entry is added: sizes 0 to 3 put keystrokes 1 to 4 in column 0,
  // and sizes 4 to 6 put the rest in column 1.
  for (const auto& s : steps) out.append({s[0], s[1], s[2], out.size() < 4 ? 0 : 1});
  return out;
}

QString SetupGuideDialogState::autoConfigureLabel() const {
  return botRunning_ ? u"Configuring Tally\u2026"_s : u"Auto Configure"_s;
}

// Counts the model's rows, so it is right only after refreshRows(). Zero takes the plural form, "0
// NEW IN TALLY".
QString SetupGuideDialogState::companiesCaption() const {
  const int n = companyRows_.count();
  return n == 1 ? u"NEW IN TALLY"_s : QString::number(n) + u" NEW IN TALLY"_s;
}

QString SetupGuideDialogState::companiesNote() const {
  return companyRows_.count() == 1 ? u"Sync data brings this company into Velmora and pulls its books from Tally."_s
                                   : u"Sync data brings the chosen company into Velmora and pulls its books from Tally."_s;
}

// An empty list has two causes, told apart here and in the title and text below: Tally has nothing
// open, or what it has open is already on this PC.
QString SetupGuideDialogState::emptyIcon() const {
  return status_.loadedCompanies.isEmpty() ? u"briefcase"_s : u"check-circle"_s;
}

QString SetupGuideDialogState::emptyTitle() const {
  return status_.loadedCompanies.isEmpty() ? u"No company is currently open in Tally"_s : u"No new company found"_s;
}

QString SetupGuideDialogState::emptyText() const {
  return status_.loadedCompanies.isEmpty()
             ? u"Open the company you want in Tally Prime \u2014 Alt+F3 \u2192 Select Company \u2014 then tap Re-check."_s
             : u"Everything Tally has open is already in Velmora. To pull fresh data for one of them, use the sync "
               "button on the Settings screen behind this."_s;
}

// An error wins over the other flags. A sync that is neither running nor completed counts as
// Running, which covers the moment between starting it and its first status.
SetupGuideDialogState::SyncTone SetupGuideDialogState::syncTone() const {
  const BackgroundSyncStatus& s = background().status();
  if (s.error) return SyncTone::Failed;
  if (!s.running && s.completed) return SyncTone::Done;
  return SyncTone::Running;
}

// Uses the name kept by syncData(); before that there is none and the background status supplies
// it.
QString SetupGuideDialogState::syncTitle() const { return syncingName_.value_or(background().status().companyName); }

QString SetupGuideDialogState::syncLine() const {
  const BackgroundSyncStatus& s = background().status();
  const SyncTone tone = syncTone();
  if (tone == SyncTone::Failed) return s.error.value_or(QString());
  if (tone == SyncTone::Done) return u"Everything is up to date."_s;
  return setup_guide::phaseFor(s.percent);
}

QString SetupGuideDialogState::syncPercentText() const {
  return QString::number(background().status().percentInt()) + u"%"_s;
}

double SetupGuideDialogState::syncBar() const {
  const BackgroundSyncStatus& s = background().status();
  if (syncTone() == SyncTone::Done) return 1.0;
  if (s.running) return std::clamp(s.percent, 0.0, 1.0);
  return 0.0;
}

// "grey" has no branch of its own: it shares the last one with unknown tones, where ink and strong
// are the same colour.
QVariantMap SetupGuideDialogState::toneLook(const QString& tone, bool dark) {
  QColor fill, ink, strong;
  if (tone == u"green"_s) {
    fill = AppColors::successBgFor(dark), ink = AppColors::successFgFor(dark), strong = AppColors::success();
  } else if (tone == u"amber"_s) {
    fill = AppColors::warningBgFor(dark), ink = AppColors::warningFgFor(dark), strong = AppColors::warning();
  } else if (tone == u"red"_s) {
    fill = AppColors::dangerBgFor(dark), ink = AppColors::dangerFgFor(dark), strong = AppColors::error();
  } else if (tone == u"blue"_s) {
    fill = AppColors::infoBgFor(dark), ink = AppColors::infoFgFor(dark), strong = AppColors::brand();
  } else {
    fill = AppColors::pillBgFor(dark), ink = AppColors::textSecondaryFor(dark), strong = AppColors::textSecondaryFor(dark);
  }
  return {{u"fill"_s, fill}, {u"ink"_s, ink}, {u"strong"_s, strong}};
}

// ---- opening --------------------------------------------------------------------------

QCoro::Task<void> showSetupGuideDialog(DialogHost* host, std::function<void()> onCompaniesChanged,
                                       SetupGuideServicesPtr services) {
  // Without a host nothing opens, the task completes at once and the callback is not kept.
  if (!host) co_return;
  ModalRequest request;
  request.view = QUrl(u"qrc:/Velmora/SetupGuide/SetupGuideDialog.qml"_s);
  // Hands over the services and the callback through the dialog's `dialogState` property, which
  // has to happen before the view calls start(). A dialog whose property holds another type is
  // left as it is.
  request.prepare = [services = std::move(services), changed = std::move(onCompaniesChanged)](QObject* dialog) {
    auto* state = qobject_cast<SetupGuideDialogState*>(qvariant_cast<QObject*>(dialog->property("dialogState")));
    if (!state) return;
    state->setServices(services);
    state->setOnCompaniesChanged(changed);
  };
  auto opened = host->open(std::move(request));
  co_await std::move(opened);
}
