/*
 * Loads the user's workspaces and invitations, keeps one workspace selected and carries out what
 * the page offers. The longer actions start in a plain method that returns while busy_ is set and
 * otherwise launches a coroutine, which awaits the services and checks that the step is still
 * shown before it touches a member again. Accepting, declining and creating end in load(), which
 * replaces both lists and picks the selection anew. showFailure() sets the error text and tells an
 * expired session from other trouble.
 */
#include "onb_workspace_step.h"

#include "core/log.h"
#include "kits/base/dialog_host.h"
#include "kits/base/modal_await.h"
#include "kits/base/navigator.h"
#include "screens/onboarding/onboarding_screen_ids.h"
#include "screens/onboarding/onboarding_flow.h"
#include "kits/base/app_colors.h"
#include "services/api/api_client.h"
#include "services/api/user_messages.h"

namespace {

const QString kWorkspacePrefix = QStringLiteral("[ONB-WORKSPACE] ");

QString shownName(const QString& name) { return name.isEmpty() ? QStringLiteral("Workspace") : name; }

// The pointer cast gives null for exceptions of other types, so an error without a status code
// counts as not expired.
bool isExpiredSession(const std::exception& error) {
  const auto* api = dynamic_cast<const ApiException*>(&error);
  return api && api->statusCode() == 401;
}

}  // namespace

OnbWorkspaceStepState::OnbWorkspaceStepState(QObject* parent)
    : ScreenState(parent),
      services_(registeredOnboardingStepServices()),
      rows_(new KeyedListModel<OnbWorkspaceRow>({{"accountId", &OnbWorkspaceRow::accountId},
                                                 {"name", &OnbWorkspaceRow::name},
                                                 {"role", &OnbWorkspaceRow::role},
                                                 {"access", &OnbWorkspaceRow::access},
                                                 {"ticked", &OnbWorkspaceRow::ticked},
                                                 {"rowFill", &OnbWorkspaceRow::rowFill},
                                                 {"nameInk", &OnbWorkspaceRow::nameInk},
                                                 {"pillFill", &OnbWorkspaceRow::pillFill},
                                                 {"pillInk", &OnbWorkspaceRow::pillInk}},
                                                [](const OnbWorkspaceRow& r) { return r.accountId; }, this)),
      invitationRows_(new KeyedListModel<OnbInvitationRow>({{"accountId", &OnbInvitationRow::accountId},
                                                            {"name", &OnbInvitationRow::name},
                                                            {"access", &OnbInvitationRow::access},
                                                            {"summary", &OnbInvitationRow::summary}},
                                                           [](const OnbInvitationRow& r) { return r.accountId; }, this)) {
  // Loading is on from construction, so the page does not pass for empty before start() has
  // launched load().
  setLoading(true);
  // The invitation cards follow changed(), but rows_ does not: after a change to workspaces_ or
  // selectedId_, refreshRows() has to run.
  connect(this, &OnbWorkspaceStepState::changed, this, [this] { invitationRows_->setRows(invitationList()); });
}

void OnbWorkspaceStepState::start(QObject* flow) {
  if (started_) return;
  started_ = true;
  flow_ = qobject_cast<OnboardingFlowState*>(flow);
  setShown(true);
  followFlowShown(this, flow_);
  launchAndLog(load(), kWorkspacePrefix);
}

// Looks the id up in the current list, so an id that is no longer there counts as no selection and
// canContinue() turns false.
std::optional<AccountMembership> OnbWorkspaceStepState::selected() const {
  if (!selectedId_) return std::nullopt;
  for (const AccountMembership& m : workspaces_)
    if (m.accountId == *selectedId_) return m;
  return std::nullopt;
}

QString OnbWorkspaceStepState::addLabel() const {
  return workspaces_.empty() ? QStringLiteral("Create your first workspace") : QStringLiteral("Add workspace");
}

OnbInvitationLook OnbWorkspaceStepState::invitationLook() {
  // QColor ignores the top byte of a number given this way and makes the colour opaque.
  return {QColor(0xFFFFFBEBu), QColor(0xFFF5D08Au), QColor(0xFF92400Eu), QColor(0xFF16A34Au)};
}

std::vector<OnbInvitationRow> OnbWorkspaceStepState::invitationList() const {
  std::vector<OnbInvitationRow> out;
  for (const AccountMembership& m : invitations_)
    out.push_back({m.accountId, shownName(m.accountName), m.roleLabel() + QStringLiteral(" access"), m.roleSummary()});
  return out;
}

QString OnbWorkspaceStepState::invitationHead() const {
  if (invitations_.size() == 1) return QStringLiteral("1 PENDING INVITATION");
  return QString::number(invitations_.size()) + QStringLiteral(" PENDING INVITATIONS");
}

// Builds the rows afresh, with the colours derived from the tick, and ends in changed(), which
// also updates canContinue and the invitation cards.
void OnbWorkspaceStepState::refreshRows() {
  std::vector<OnbWorkspaceRow> rows;
  for (const AccountMembership& m : workspaces_) {
    const bool ticked = selectedId_ && *selectedId_ == m.accountId;
    rows.push_back({m.accountId, shownName(m.accountName), m.roleLabel(), m.simpleAccessLine(), ticked,
                    ticked ? AppColors::blueTint() : AppColors::surface(), ticked ? AppColors::deepBlue() : AppColors::textPrimary(),
                    ticked ? AppColors::surface() : AppColors::disabledFill(), ticked ? AppColors::onboardingBrandInk() : AppColors::onboardingMuted()});
  }
  rows_->setRows(std::move(rows));
  emit changed();
}

void OnbWorkspaceStepState::setBusy(bool on) {
  if (busy_ == on) return;
  busy_ = on;
  emit changed();
}

void OnbWorkspaceStepState::showFailure(const std::exception& error, const QString& whileDoing) {
  // Set from this error each time, so a later failure that is not a 401 takes the offer to sign in
  // again away.
  sessionExpired_ = isExpiredSession(error);
  setErrorText(UserMessages::friendly(&error, whileDoing));
  emit changed();
}

void OnbWorkspaceStepState::clearFailure() {
  sessionExpired_ = false;
  setErrorText({});
  emit changed();
}

void OnbWorkspaceStepState::tick(const QString& accountId) {
  if (busy_) return;
  // The id is taken as given; selected() decides later whether it belongs to a listed workspace.
  selectedId_ = accountId;
  refreshRows();
}

// Fetches both lists into locals and moves them into the members together at the end, so a failed
// first call leaves the old lists in place. It does not look at busy_; the other flows lower that
// flag before they call it.
QCoro::Task<void> OnbWorkspaceStepState::load() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  // A copy of the pointer in the coroutine frame: listInvitations() is called after a wait without
  // a look at whether this still exists.
  const OnbAccountStepServicesPtr services = services_;
  setLoading(true);
  clearFailure();
  std::vector<AccountMembership> workspaces;
  try {
    auto loading = services->signIn->loadAccounts();
    workspaces = co_await std::move(loading);
  } catch (const std::exception& error) {
    if (!ScreenState::stillShown(self)) co_return;
    me->setLoading(false);
    me->showFailure(error, QStringLiteral("load your workspaces"));
    co_return;
  }
  std::vector<AccountMembership> invitations;
  try {
    auto listing = services->listInvitations();
    invitations = co_await std::move(listing);
  } catch (const std::exception& error) {
    // No cards then; the workspaces still show.
    vlog::print(kWorkspacePrefix + QStringLiteral("invitations not listed: ") + QString::fromUtf8(error.what()));
  }
  if (!ScreenState::stillShown(self)) co_return;
  me->workspaces_ = std::move(workspaces);
  me->invitations_ = std::move(invitations);
  me->setLoading(false);
  // The account the sign-in service has selected wins, then the first in the list, then none. With
  // A and B listed and nothing selected in the service, A is ticked, even if B was ticked before
  // the reload. Accepting and creating therefore set their own tick after load().
  if (const std::optional<AccountMembership> chosen = services->signIn->selectedAccount())
    me->selectedId_ = chosen->accountId;
  else if (!me->workspaces_.empty())
    me->selectedId_ = me->workspaces_.front().accountId;
  else
    me->selectedId_.reset();
  me->refreshRows();
}

void OnbWorkspaceStepState::accept(const QString& accountId) {
  if (busy_) return;
  launchAndLog(acceptFlow(accountId), kWorkspacePrefix);
}

// accountId is taken by value because the coroutine can outlive the caller's string once it waits.
QCoro::Task<void> OnbWorkspaceStepState::acceptFlow(QString accountId) {
  if (busy_) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  const OnbAccountStepServicesPtr services = services_;
  setBusy(true);
  clearFailure();
  std::optional<AccountMembership> joined;
  try {
    auto accepting = services->acceptInvitation(accountId);
    joined = co_await std::move(accepting);
  } catch (const std::exception& error) {
    if (!ScreenState::stillShown(self)) co_return;
    me->setBusy(false);
    me->showFailure(error, QStringLiteral("accept the invitation"));
    co_return;
  }
  if (!ScreenState::stillShown(self)) co_return;
  me->setBusy(false);
  auto reloading = me->load();
  co_await std::move(reloading);
  // load() has just made its own selection, so the joined workspace is ticked last. If the reload
  // failed and the workspace is not in the old list, selected() finds nothing.
  if (joined && ScreenState::stillShown(self)) {
    me->selectedId_ = joined->accountId;
    me->refreshRows();
  }
}

void OnbWorkspaceStepState::decline(const QString& accountId) {
  if (busy_) return;
  launchAndLog(declineFlow(accountId), kWorkspacePrefix);
}

QCoro::Task<void> OnbWorkspaceStepState::declineFlow(QString accountId) {
  if (busy_) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  const OnbAccountStepServicesPtr services = services_;
  setBusy(true);
  try {
    auto declining = services->declineInvitation(accountId);
    co_await std::move(declining);
  } catch (const std::exception& error) {
    if (!ScreenState::stillShown(self)) co_return;
    me->setBusy(false);
    me->showFailure(error, QStringLiteral("decline the invitation"));
    co_return;
  }
  if (!ScreenState::stillShown(self)) co_return;
  me->setBusy(false);
  // The declined card goes away by reading the lists again; nothing is taken out of invitations_
  // here.
  auto reloading = me->load();
  co_await std::move(reloading);
}

void OnbWorkspaceStepState::createWorkspace() {
  if (busy_) return;
  launchAndLog(createFlow(), kWorkspacePrefix);
}

QCoro::Task<void> OnbWorkspaceStepState::createFlow() {
  if (busy_) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  const OnbAccountStepServicesPtr services = services_;
  DialogHost* host = dialogs();
  if (!host) co_return;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Onboarding/AccountSteps/OnbCreateWorkspaceDialog.qml"));
  request.properties = {{QStringLiteral("stepState"), QVariant::fromValue<QObject*>(this)}};
  auto asking = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(asking);
  // An empty optional means the dialog gave no answer; like a blank name below, it ends the flow
  // without a message.
  if (!ScreenState::stillShown(self) || !answer) co_return;
  const QString name = answer->toString().trimmed();
  if (name.isEmpty()) co_return;
  // Busy goes up only once there is a name, so the early returns above have no flag to lower.
  me->setBusy(true);
  me->clearFailure();
  std::optional<AccountMembership> created;
  try {
    auto creating = services->createAccount(name);
    created = co_await std::move(creating);
  } catch (const std::exception& error) {
    if (!ScreenState::stillShown(self)) co_return;
    me->setBusy(false);
    me->showFailure(error, QStringLiteral("create the workspace"));
    co_return;
  }
  if (!ScreenState::stillShown(self)) co_return;
  me->setBusy(false);
  auto reloading = me->load();
  co_await std::move(reloading);
  // Same order as in acceptFlow(): the new workspace is ticked after load() has made its own
  // choice.
  if (created && ScreenState::stillShown(self)) {
    me->selectedId_ = created->accountId;
    me->refreshRows();
  }
}

void OnbWorkspaceStepState::continueOn() {
  if (busy_) return;
  launchAndLog(continueFlow(), kWorkspacePrefix);
}

QCoro::Task<void> OnbWorkspaceStepState::continueFlow() {
  // A copy, so the flow works on the same workspace throughout, even if the lists are replaced
  // while it waits.
  const std::optional<AccountMembership> ticked = selected();
  if (busy_ || !ticked) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  const OnbAccountStepServicesPtr services = services_;
  setBusy(true);
  clearFailure();
  try {
    const std::optional<AccountMembership> current = services->signIn->selectedAccount();
    // Selecting is skipped when this account is already the current one. The app state is prepared
    // in both cases, and after the selecting, so that it is loaded for the ticked workspace.
    if (!current || current->accountId != ticked->accountId) {
      auto selecting = services->selectAccount(*ticked);
      co_await std::move(selecting);
    }
    auto preparing = services->signIn->initializeAppState();
    co_await std::move(preparing);
  } catch (const std::exception& error) {
    if (!ScreenState::stillShown(self)) co_return;
    me->setBusy(false);
    me->showFailure(error, QStringLiteral("open this workspace"));
    co_return;
  }
  if (!ScreenState::stillShown(self)) co_return;
  me->setBusy(false);
  if (me->flow_) me->flow_->goTo(OnbStep::ConnectTally);
}

void OnbWorkspaceStepState::signInAgain() {
  if (busy_) return;
  launchAndLog(signInAgainFlow(), kWorkspacePrefix);
}

QCoro::Task<void> OnbWorkspaceStepState::signInAgainFlow() {
  QPointer<ScreenState> self(this);
  const OnbAccountStepServicesPtr services = services_;
  setBusy(true);
  try {
    auto out = services->signIn->logout();
    co_await std::move(out);
  } catch (const std::exception& error) {
    // A failed sign-out is only logged, since the wizard is replaced by a fresh one on its sign-in
    // page either way.
    vlog::print(QStringLiteral("WorkspaceStep: sign-out before sign-in failed (") + QString::fromUtf8(error.what()) +
                QLatin1Char(')'));
  }
  // Keeps a page that has been left meanwhile from replacing the screens now in place.
  if (!ScreenState::stillShown(self)) co_return;
  // Busy stays on: a new wizard takes every page's place.
  Navigator::instance().replaceAll(ScreenIds::onboardingFlow, {{QStringLiteral("step"), QStringLiteral("signIn")}});
}

void OnbWorkspaceStepState::back() {
  if (busy_ || !flow_) return;
  flow_->back();
}
