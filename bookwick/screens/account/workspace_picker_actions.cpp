/*
 * Runs what the workspace picker offers: selecting, creating, renaming, deleting, opening the
 * team, answering invitations and signing out. An action turns away while busy_ is set, asks
 * through the screen where needed, calls the services, then either hands the workspace to
 * onSelected_ or reloads the list. Their bool tells whether the action was taken up, not whether
 * it succeeded; service failures go through fail() to lastError_ and the screen, except in
 * signInAgain(). After a wait, a local copy of alive_ must be checked before any member is used.
 */
#include "screens/account/workspace_picker_actions.h"

#include "services/workspaces/account_service.h"
#include "services/api/user_messages.h"

#include <exception>

// Every action copies the call it makes into its own frame before waiting on it: the screen (and this
// object with it) may go while the call runs, and a running call must not lose what it was made of.

WorkspacePickerActions::WorkspacePickerActions(AccountSelectionServicesPtr services, ScreenPtr screen,
                                               OnSelected onSelected, OnSignOut onSignOut)
    : services_(std::move(services)),
      screen_(std::move(screen)),
      onSelected_(std::move(onSelected)),
      onSignOut_(std::move(onSignOut)) {}

// Works without a screen: errors are then kept only in lastError_, and actions that have to ask
// for a name return false.
WorkspacePickerActions::WorkspacePickerActions(AccountService& service, OnSelected onSelected)
    : WorkspacePickerActions(std::make_shared<AccountSelectionServices>(service), nullptr, std::move(onSelected)) {}

// Running actions hold their own copy of alive_, so they can still read this flag after the object
// is gone.
WorkspacePickerActions::~WorkspacePickerActions() { *alive_ = false; }

std::vector<WorkspacePickerActions::MenuEntry> WorkspacePickerActions::menuEntries(const AccountMembership& m,
                                                                                   int workspacesListed) {
  std::vector<MenuEntry> out;
  if (m.canManageWorkspace())
    out.push_back({QStringLiteral("rename"), QStringLiteral("Rename workspace"), QStringLiteral("edit"), false});
  if (m.canManageMembers())
    out.push_back({QStringLiteral("team"), QStringLiteral("Manage team"), QStringLiteral("group"), false});
  // Deleting needs both the right and a second workspace in the list, the same limit
  // deleteRefusal() applies when the action runs.
  if (m.canDeleteWorkspace() && workspacesListed > 1)
    out.push_back({QStringLiteral("delete"), QStringLiteral("Delete workspace"), QStringLiteral("delete"), true});
  return out;
}

QStringList WorkspacePickerActions::menuFor(const AccountMembership& m, int workspacesListed) {
  QStringList out;
  for (const auto& e : menuEntries(m, workspacesListed)) out << e.label;
  return out;
}

std::optional<QString> WorkspacePickerActions::deleteRefusal(int workspacesListed) {
  if (workspacesListed > 1) return std::nullopt;
  return QStringLiteral("Keep at least one workspace. Create another workspace before deleting this one.");
}

void WorkspacePickerActions::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  if (screen_) screen_->busyChanged();
}

void WorkspacePickerActions::fail(const std::exception& e, const QString& whileDoing) {
  // Stored even when the screen is hidden or absent, so the caller can still read what went wrong.
  lastError_ = UserMessages::friendly(&e, whileDoing);
  if (screen_ && shown()) screen_->showError(lastError_);
}

void WorkspacePickerActions::info(const QString& text) {
  if (screen_ && shown()) screen_->showInfo(text);
}

QCoro::Task<void> WorkspacePickerActions::reload() {
  if (!screen_ || !shown()) co_return;
  // The local copy keeps the screen object alive until its load has finished.
  const ScreenPtr screen = screen_;
  auto job = screen->fullLoad();
  co_await std::move(job);
}

// Shared by rename, delete and decline: the call, then the reload, then the notice, so the list is
// already fresh when the notice appears. A failure in the call or the reload skips the notice and
// is reported with `whileDoing`.
template <typename Call>
QCoro::Task<void> WorkspacePickerActions::callThenReload(Call call, QString notice, QString whileDoing) {
  const auto alive = alive_;
  setBusy(true);
  try {
    // `call` lives in this frame until the end. That matters for a lambda that is itself a
    // coroutine, as in rename(): its captures stay in the lambda object, not in its own frame.
    auto calling = call();
    co_await std::move(calling);
    if (!*alive) co_return;
    auto load = reload();
    co_await std::move(load);
    if (!*alive) co_return;
    info(notice);
  } catch (const std::exception& e) {
    if (*alive) fail(e, whileDoing);
  }
  if (*alive && shown()) setBusy(false);
}

// False means another action was running and nothing was done; true is also returned after a
// failure, which has been reported by then.
QCoro::Task<bool> WorkspacePickerActions::select(AccountMembership m) {
  // Taken before the first suspension, so a second tap in the same frame finds it set.
  if (busy_) co_return false;
  const auto alive = alive_;
  setBusy(true);
  lastError_.clear();
  const AccountSelectionServicesPtr services = services_;
  // Copied before the wait, together with the services, so that both last through the calls below.
  auto handOn = onSelected_;
  try {
    auto selecting = services->selectAccount(m);
    co_await std::move(selecting);
    if (!*alive) co_return true;
    // Remembered only after the service has accepted the selection; a failed call leaves the
    // earlier choice in place.
    saved_ = m;
    if (screen_ && shown()) screen_->keepSaved(m);
    if (handOn) {
      auto handing = handOn->chosen(m);
      co_await std::move(handing);
    }
  } catch (const std::exception& e) {
    if (*alive) fail(e, QStringLiteral("select account"));
  }
  if (!*alive) co_return true;
  if (shown()) setBusy(false);
  co_return true;
}

QCoro::Task<bool> WorkspacePickerActions::continueWithSaved() {
  if (busy_ || !screen_) co_return false;
  const std::optional<AccountMembership> saved = screen_->saved();
  // With no saved workspace there is nothing to continue with, and the caller learns it from
  // false.
  if (!saved) co_return false;
  auto job = select(*saved);
  co_return co_await std::move(job);
}

QCoro::Task<bool> WorkspacePickerActions::create() {
  if (busy_ || !screen_) co_return false;
  const auto alive = alive_;
  const ScreenPtr screen = screen_;
  auto asking = screen->askName(NameUse::create, QString());
  const std::optional<QString> answer = co_await std::move(asking);
  // busy_ is not set while the name dialog is open, so another action may have begun in the
  // meantime.
  if (!*alive || busy_) co_return false;
  const QString name = answer.value_or(QString()).trimmed();
  // A cancelled dialog and a blank name both end up empty here; the action counts as handled and
  // nothing is created.
  if (name.isEmpty()) co_return true;
  setBusy(true);
  const AccountSelectionServicesPtr services = services_;
  auto handOn = onSelected_;
  try {
    auto creating = services->createAccount(name);
    const std::optional<AccountMembership> made = co_await std::move(creating);
    if (!*alive) co_return true;
    // The new workspace is handed on only when the service returned one and someone takes it.
    if (made && handOn) {
      auto handing = handOn->chosen(*made);
      co_await std::move(handing);
    } else {
      // Nobody takes the new workspace away: the list shows it.
      auto load = reload();
      co_await std::move(load);
    }
  } catch (const std::exception& e) {
    if (*alive) fail(e, QStringLiteral("create account"));
  }
  if (*alive && shown()) setBusy(false);
  co_return true;
}

QCoro::Task<bool> WorkspacePickerActions::rename(AccountMembership m) {
  if (busy_ || !screen_) co_return false;
  const auto alive = alive_;
  const ScreenPtr screen = screen_;
  auto asking = screen->askName(NameUse::rename, m.accountName);
  const std::optional<QString> answer = co_await std::move(asking);
  if (!*alive || busy_) co_return false;
  const QString name = answer.value_or(QString()).trimmed();
  // An unchanged name needs no call. The comparison is made after trimming, so added spaces at the
  // ends do not count as a change.
  if (name.isEmpty() || name == m.accountName) co_return true;
  // The renamed record comes back with the list.
  auto job = callThenReload(
      [services = services_, id = m.accountId, name]() -> QCoro::Task<void> {
        auto renaming = services->updateAccount(id, name);
        co_await std::move(renaming);
      },
      QStringLiteral("Workspace renamed."), QStringLiteral("rename workspace"));
  co_await std::move(job);
  co_return true;
}

QCoro::Task<bool> WorkspacePickerActions::remove(AccountMembership m) {
  if (busy_) co_return false;
  // No screen counts as zero workspaces, so the refusal below applies and only lastError_ records
  // it.
  const int listed = screen_ ? screen_->workspacesListed() : 0;
  if (const auto refusal = deleteRefusal(listed)) {
    lastError_ = *refusal;
    if (screen_ && shown()) screen_->showError(*refusal);
    // The refusal comes before the question, so nobody is asked to confirm a deletion that will
    // not happen.
    co_return true;
  }
  if (!screen_) co_return true;
  const auto alive = alive_;
  WsConfirm ask;
  ask.icon = QStringLiteral("delete");
  ask.title = QStringLiteral("Delete ") + m.accountName + QStringLiteral("?");
  ask.message = QStringLiteral("It disappears for everyone on it, and the cloud copy of every company in it is deleted.");
  ask.consequence = QStringLiteral(
      "Ledgers, vouchers and reports for those companies are removed from the cloud and cannot be recovered. Tally "
      "data on the PC is not touched, so a company can be synced again into another workspace.");
  ask.confirmLabel = QStringLiteral("Delete workspace");
  ask.cancelLabel = QStringLiteral("Keep it");
  const ScreenPtr screen = screen_;
  auto asking = screen->confirm(std::move(ask));
  const bool yes = co_await std::move(asking);
  // Declining the question is a normal end and gives true, as does another action having started
  // while it was open.
  if (!*alive || !yes || busy_) co_return true;
  auto job = callThenReload([services = services_, id = m.accountId] { return services->deleteAccount(id); },
                            QStringLiteral("Workspace deleted."), QStringLiteral("delete workspace"));
  co_await std::move(job);
  co_return true;
}

QCoro::Task<bool> WorkspacePickerActions::manageTeam(AccountMembership m) {
  if (busy_) co_return false;
  const auto alive = alive_;
  setBusy(true);
  const AccountSelectionServicesPtr services = services_;
  // Tells a failed selection apart from a good one after the catch block; the team screen must not
  // open on a workspace that was not selected.
  bool selected = false;
  try {
    // The member calls act on the selected workspace.
    auto selecting = services->selectAccount(m);
    co_await std::move(selecting);
    selected = true;
  } catch (const std::exception& e) {
    if (*alive) fail(e, QStringLiteral("select account"));
  }
  if (!*alive) co_return true;
  if (selected) {
    saved_ = m;
    if (screen_ && shown()) screen_->keepSaved(m);
  }
  // Busy covers only the selection and is cleared before the team screen opens, not after it
  // closes.
  if (shown()) setBusy(false);
  if (!selected || !screen_ || !shown()) co_return true;
  const ScreenPtr screen = screen_;
  auto team = screen->openTeam();
  co_await std::move(team);
  // The team screen may stay open for long, so both the object and the screen's visibility are
  // checked again before reloading.
  if (!*alive || !shown()) co_return true;
  // A rename or role change made meanwhile shows.
  auto load = reload();
  co_await std::move(load);
  co_return true;
}

// Three ways on after the call: no membership returned reloads the list, a handler receives the
// joined workspace, and without a handler a notice is shown and the list reloaded.
QCoro::Task<bool> WorkspacePickerActions::accept(AccountMembership invitation) {
  if (busy_) co_return false;
  const auto alive = alive_;
  setBusy(true);
  const AccountSelectionServicesPtr services = services_;
  auto handOn = onSelected_;
  try {
    auto accepting = services->acceptInvitation(invitation.accountId);
    const std::optional<AccountMembership> joined = co_await std::move(accepting);
    if (!*alive) co_return true;
    if (!joined) {
      auto load = reload();
      co_await std::move(load);
    } else if (handOn) {
      auto handing = handOn->chosen(*joined);
      co_await std::move(handing);
    } else if (shown()) {
      info(QStringLiteral("Invitation accepted."));
      auto load = reload();
      co_await std::move(load);
    }
  } catch (const std::exception& e) {
    if (*alive) fail(e, QStringLiteral("accept invitation"));
  }
  if (*alive && shown()) setBusy(false);
  co_return true;
}

QCoro::Task<bool> WorkspacePickerActions::decline(AccountMembership invitation) {
  if (busy_) co_return false;
  // Without a screen the question cannot be asked, so the invitation is left as it is.
  if (!screen_) co_return true;
  const auto alive = alive_;
  WsConfirm ask;
  ask.icon = QStringLiteral("mail");
  ask.title = QStringLiteral("Decline this invitation?");
  ask.message = invitation.accountName +
                QStringLiteral(" leaves your pending list. Whoever invited you can send it again.");
  ask.confirmLabel = QStringLiteral("Decline");
  ask.cancelLabel = QStringLiteral("Keep it");
  const ScreenPtr screen = screen_;
  auto asking = screen->confirm(std::move(ask));
  const bool yes = co_await std::move(asking);
  // Only a clear yes goes on; the busy check is repeated because the question left the other
  // actions open.
  if (!*alive || !yes || busy_) co_return true;
  auto job = callThenReload([services = services_, id = invitation.accountId] { return services->declineInvitation(id); },
                            QStringLiteral("Invitation declined."), QStringLiteral("decline invitation"));
  co_await std::move(job);
  co_return true;
}

QCoro::Task<bool> WorkspacePickerActions::signInAgain() {
  // Also refuses when no sign-out handler was given.
  if (busy_ || !onSignOut_) co_return false;
  const auto alive = alive_;
  setBusy(true);
  auto signOut = onSignOut_;
  // Catches everything, not just std::exception, so the busy mark is cleared before the failure
  // goes on to the caller.
  std::exception_ptr failure;
  try {
    auto job = signOut->signOut();
    co_await std::move(job);
  } catch (...) {
    failure = std::current_exception();
  }
  if (*alive && shown()) setBusy(false);
  // Rethrown even if this object is gone by now: the exception is held in the frame, not in a
  // member.
  if (failure) std::rethrow_exception(failure);
  co_return true;
}
