/*
 * Lets the user pick a sample company once the cloud has prepared it, then finishes the onboarding
 * in sample mode. start() reads the preparation status; loadStatus() asks for the preparation when
 * nothing is ready and starts a timer, whose pollOnce() calls renew status_ until everything is
 * ready or the step is left. Rows, labels and button state derive from status_, selected_ and
 * opening_, so refresh() has to follow a change to them. The coroutines may resume after the step
 * is destroyed, so they check a QPointer before touching members again.
 */
#include "mob_company_type_step.h"

#include "app_state/demo_mode.h"
#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "screens/onboarding/mobile/mobile_onboarding_flow.h"
#include "services/api/user_messages.h"
#include "services/workspaces/account_service.h"
#include "kits/base/message_helper.h"

#include <QTimer>
#include <exception>
#include <optional>

AccountService& MobCompanyTypeServices::accounts() { return accounts_ ? *accounts_ : AccountService::instance(); }

QCoro::Task<DemoStatus> MobCompanyTypeServices::status() { return DemoApi::status(); }

QCoro::Task<bool> MobCompanyTypeServices::requestSeed() { return DemoApi::requestSeed(); }

std::optional<AccountMembership> MobCompanyTypeServices::selectedWorkspace() { return accounts().selectedAccount(); }

QCoro::Task<std::vector<AccountMembership>> MobCompanyTypeServices::loadAccounts() { return accounts().loadAccounts(); }

QCoro::Task<void> MobCompanyTypeServices::selectAccount(AccountMembership membership) {
  return accounts().selectAccount(std::move(membership));
}

// Sample mode opens no sample books here: entering it only says so.
QCoro::Task<void> MobCompanyTypeServices::enterSampleMode(DemoCompany) { return DemoMode::enter(); }

void MobCompanyTypeServices::showError(QObject* context, QString text) { MessageHelper::showError(context, text); }

MobCompanyTypeStepState::MobCompanyTypeStepState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<SampleTypeRow>({{"companyGuid", &SampleTypeRow::companyGuid},
                                               {"label", &SampleTypeRow::label},
                                               {"selected", &SampleTypeRow::selected},
                                               {"ready", &SampleTypeRow::ready}},
                                              [](const SampleTypeRow& r) { return r.companyGuid; }, this)),
      selected_(demoCatalogue().front()) {
  // Leaving the step stops the poll.
  connect(this, &ScreenState::shownChanged, this, [this] {
    if (!isShown()) stopPolling();
  });
  refresh();
}

QObject* MobCompanyTypeStepState::flowObject() const { return flow_.data(); }

void MobCompanyTypeStepState::setFlow(QObject* flow) {
  auto* f = qobject_cast<MobileOnboardingFlowState*>(flow);
  if (f == flow_) return;
  flow_ = f;
  // Taken before the signals go out, so whatever reacts to them finds the flow's services in
  // place. A null flow leaves the current services in use.
  if (f) services_ = f->services().companyType;
  Q_EMIT flowChanged();
  Q_EMIT changed();
}

void MobCompanyTypeStepState::start() {
  // A sample remembered in the flow by openWithSample() wins over the catalogue's first. It is set
  // before refresh() so that the right row is marked.
  if (flow_ && flow_->sampleCompany()) selected_ = *flow_->sampleCompany();
  setShown(true);
  refresh();
  launchAndLog(loadStatus(), QStringLiteral("[ONBOARDING] "));
}

QCoro::Task<Json> MobCompanyTypeStepState::fetch() {
  QPointer<MobCompanyTypeStepState> self(this);
  // This extra reference keeps the services alive during the read, even if the step is destroyed
  // or given other services.
  const MobCompanyTypeServicesPtr services = services_;
  auto reading = services->status();
  DemoStatus status = co_await std::move(reading);
  if (self) self->arrived_ = std::move(status);
  co_return Json();
}

// The typed status travels beside the empty Json reply: fetch() parks it in arrived_, and this
// moves it out so it is used once. With nothing parked, status_ stays as it was.
bool MobCompanyTypeStepState::acceptReply(const Json&) {
  if (arrived_) status_ = std::move(*std::exchange(arrived_, std::nullopt));
  return true;
}

QString MobCompanyTypeStepState::failureText(const std::exception& error) {
  vlog::print(QStringLiteral("[ONBOARDING] status read failed: ") + ::errorText(error));
  return ::errorText(error);
}

// Decides by the counts: 0 of 5 ready asks for the preparation and then polls, 2 of 5 only polls,
// while 5 of 5 or a total of 0 stops the poll.
QCoro::Task<void> MobCompanyTypeStepState::loadStatus() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto reading = reload();
  co_await std::move(reading);
  if (!ScreenState::stillShown(self) || me->ScreenState::status() != Status::Loaded) co_return;
  if (me->status_.totalCount != 0 && me->status_.readyCount != me->status_.totalCount) {
    if (me->status_.readyCount == 0 && !me->seedRequested_) {
      // Set before the wait, so a second loadStatus() meanwhile does not ask again. It is not
      // reset, not even when the request fails.
      me->seedRequested_ = true;
      // Its answer changes nothing: the poll shows how far the preparation has come.
      try {
        auto seeding = me->services_->requestSeed();
        co_await std::move(seeding);
      } catch (const std::exception&) {
      }
      if (!ScreenState::stillShown(self)) co_return;
    }
    me->startPolling();
    co_return;
  }
  me->stopPolling();
}

QCoro::Task<void> MobCompanyTypeStepState::pollOnce() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  if (!me->isShown()) {
    me->stopPolling();
    co_return;
  }
  // With the default 6 s interval, a read begun at 6 s that takes 14 s makes the ticks at 12 s and
  // 18 s return here; the next read starts at 24 s.
  if (me->pollInFlight_) co_return;
  me->pollInFlight_ = true;
  const MobCompanyTypeServicesPtr services = me->services_;
  auto reading = services->status();
  std::optional<DemoStatus> status;
  std::exception_ptr failure;
  try {
    status = co_await std::move(reading);
  } catch (...) {
    // The exception is held so that pollInFlight_ can be cleared before it is rethrown; otherwise
    // later ticks would all stop at the guard above.
    failure = std::current_exception();
  }
  // Checks only that the step exists, not that it is shown: a hidden step must clear the flag too,
  // or polling would stay blocked after a return to it.
  if (!self) co_return;
  me->pollInFlight_ = false;
  if (failure) std::rethrow_exception(failure);
  if (!ScreenState::stillShown(self)) co_return;
  me->status_ = std::move(*status);
  me->refresh();
  if (me->status_.totalCount == 0 || me->status_.totalCount == me->status_.readyCount) me->stopPolling();
}

void MobCompanyTypeStepState::startPolling() {
  // A running timer is kept, so calling this again does not restart the interval. The first poll
  // comes one full interval after the start.
  if (pollTimer_) return;
  pollTimer_ = new QTimer(this);
  pollTimer_->setInterval(services_->pollEvery);
  connect(pollTimer_, &QTimer::timeout, this, [this] { launchAndLog(pollOnce(), QStringLiteral("[ONBOARDING] ")); });
  pollTimer_->start();
}

void MobCompanyTypeStepState::stopPolling() {
  if (!pollTimer_) return;
  pollTimer_->stop();
  // pollOnce() can get here from inside the timer's own timeout signal, where deleting the sender
  // at once would be unsafe. Clearing the pointer lets startPolling() make a new timer.
  pollTimer_->deleteLater();
  pollTimer_ = nullptr;
}

bool MobCompanyTypeStepState::polling() const { return pollTimer_ && pollTimer_->isActive(); }

std::chrono::milliseconds MobCompanyTypeStepState::pollInterval() const {
  return pollTimer_ ? pollTimer_->intervalAsDuration() : std::chrono::milliseconds(0);
}

bool MobCompanyTypeStepState::bannerShown() const {
  return !loadingStatus() && status_.totalCount != 0 && status_.readyCount != status_.totalCount;
}

QString MobCompanyTypeStepState::bannerText() const {
  return QStringLiteral("Getting things ready (%1 of %2 done). This runs once.")
      .arg(status_.readyCount)
      .arg(status_.totalCount);
}

QString MobCompanyTypeStepState::buttonLabel() const {
  // Follows the selected sample alone, so with 2 of 5 ready it can read "Continue" while the
  // banner still shows.
  return status_.isReady(selected_.companyGuid) ? QStringLiteral("Continue")
                                                : QString::fromUtf8("Getting things ready…");
}

bool MobCompanyTypeStepState::canContinue() const {
  return status_.isReady(selected_.companyGuid) && !opening_ && !loadingStatus();
}

bool MobCompanyTypeStepState::canGoBack() const { return !opening_ && flow_ && flow_->canGoBack(); }

void MobCompanyTypeStepState::refresh() {
  std::vector<SampleTypeRow> rows;
  for (const DemoCompany& d : demoCatalogue())
    rows.push_back({d.companyGuid, d.segment, d.companyGuid == selected_.companyGuid, status_.isReady(d.companyGuid)});
  rows_->setRows(std::move(rows));
  Q_EMIT changed();
}

void MobCompanyTypeStepState::select(const QString& companyGuid) {
  // A guid that is ready but not in the catalogue falls through the loop and leaves the selection
  // unchanged.
  if (opening_ || !status_.isReady(companyGuid)) return;
  for (const DemoCompany& d : demoCatalogue()) {
    if (d.companyGuid != companyGuid) continue;
    selected_ = d;
    refresh();
    return;
  }
}

void MobCompanyTypeStepState::back() {
  if (canGoBack()) flow_->back();
}

void MobCompanyTypeStepState::openSample() {
  // openWithSample() sets opening_ before its first wait, so a second tap fails this check.
  if (!canContinue()) return;
  launchAndLog(openWithSample(), QStringLiteral("[ONBOARDING] "));
}

QCoro::Task<void> MobCompanyTypeStepState::openWithSample() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  me->opening_ = true;
  me->refresh();
  // Stored before any wait, so a detour to the workspace step still finds this choice when start()
  // runs again.
  if (me->flow_) me->flow_->setSampleCompany(me->selected_);
  std::exception_ptr failure;
  try {
    if (!me->services_->selectedWorkspace()) {
      auto loading = me->services_->loadAccounts();
      const std::vector<AccountMembership> workspaces = co_await std::move(loading);
      if (!ScreenState::stillShown(self)) co_return;
      if (workspaces.empty()) {
        me->opening_ = false;
        me->refresh();
        if (me->flow_) me->flow_->goTo(MobStep::Workspace);
        co_return;
      }
      // Asked again because a workspace may have been selected while the list was loading; that
      // one is kept in preference to the first in the list.
      if (!me->services_->selectedWorkspace()) {
        auto selecting = me->services_->selectAccount(workspaces.front());
        co_await std::move(selecting);
        if (!ScreenState::stillShown(self)) co_return;
      }
    }
    auto entering = me->services_->enterSampleMode(me->selected_);
    co_await std::move(entering);
  } catch (...) {
    failure = std::current_exception();
  }
  // A step left in the meantime neither shows the error nor finishes the flow.
  if (!ScreenState::stillShown(self)) co_return;
  if (failure) {
    me->opening_ = false;
    me->refresh();
    me->services_->showError(me, UserMessages::friendly(failure, QStringLiteral("open these books")));
    co_return;
  }
  // Finishing replaces the whole page; the step stays busy until then.
  if (me->flow_) {
    auto finishing = me->flow_->finishFlow();
    co_await std::move(finishing);
  }
}
