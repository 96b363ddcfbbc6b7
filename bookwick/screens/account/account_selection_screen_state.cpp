#include "account_selection_screen_state.h"

#include "screens/account/ws_ui.h"
#include "services/account_service.h"
#include "utils/user_messages.h"

#include <QPointer>
#include <exception>

namespace {
AccountSelectionServices& installed() {
  static AccountSelectionServices s = AccountSelectionServices::defaults();
  return s;
}
}  // namespace

AccountSelectionServices AccountSelectionServices::defaults() {
  AccountSelectionServices s;
  s.loadAccounts = []() -> QCoro::Task<std::vector<AccountMembership>> {
    auto job = AccountService::instance().loadAccounts();
    co_return co_await std::move(job);
  };
  s.listInvitations = []() -> QCoro::Task<std::vector<AccountMembership>> {
    auto job = AccountService::instance().listInvitations();
    co_return co_await std::move(job);
  };
  s.savedMembership = []() -> QCoro::Task<std::optional<AccountMembership>> {
    if (auto current = AccountService::instance().selectedAccount()) co_return current;
    auto job = AccountService::instance().loadCachedSelectedAccount();
    co_return co_await std::move(job);
  };
  return s;
}

void AccountSelectionScreenState::setServices(AccountSelectionServices s) { installed() = std::move(s); }
AccountSelectionServices& AccountSelectionScreenState::services() { return installed(); }

AccountSelectionScreenState::AccountSelectionScreenState(QObject* parent) : ScreenState(parent) {}

void AccountSelectionScreenState::start() {
  setShown(true);
  launchAndLog(fullLoad(), QStringLiteral("[WORKSPACES] "));
}

void AccountSelectionScreenState::retry() { launchAndLog(fullLoad(), QStringLiteral("[WORKSPACES] ")); }

QCoro::Task<void> AccountSelectionScreenState::fullLoad() {
  QPointer<ScreenState> self(this);
  const quint64 token = beginRequest();
  auto* me = this;
  me->invitationError_.clear();
  std::optional<QString> failure;
  std::vector<AccountMembership> accounts;
  try {
    auto job = services().loadAccounts();
    accounts = co_await std::move(job);
  } catch (const std::exception& e) {
    failure = UserMessages::friendly(&e, QStringLiteral("load accounts"));
  }
  if (!ScreenState::stillShown(self, token)) co_return;
  if (failure) {
    auto job = services().savedMembership();
    auto saved = co_await std::move(job);
    if (!ScreenState::stillShown(self, token)) co_return;
    if (saved) me->saved_ = saved;
    me->failRequest(token, *failure);
    Q_EMIT me->changed();
    co_return;
  }
  std::vector<AccountMembership> invites;
  QString inviteError;
  try {
    auto job = services().listInvitations();
    invites = co_await std::move(job);
  } catch (const std::exception& e) {
    inviteError = UserMessages::friendly(&e, QStringLiteral("load invitations"));
  }
  if (!ScreenState::stillShown(self, token)) co_return;
  auto savedJob = services().savedMembership();
  auto saved = co_await std::move(savedJob);
  if (!ScreenState::stillShown(self, token)) co_return;
  me->workspaces_ = std::move(accounts);
  me->invitations_ = std::move(invites);
  me->invitationError_ = inviteError;
  if (saved) me->saved_ = saved;
  me->finishRequest(token, me->workspaces_.empty());
  Q_EMIT me->changed();
}

std::optional<AccountMembership> AccountSelectionScreenState::resumeMembership() const {
  if (!saved_ || saved_->accountId.isEmpty()) return std::nullopt;
  for (const auto& m : workspaces_)
    if (m.accountId == saved_->accountId) return m;
  return std::nullopt;
}

QVariantMap AccountSelectionScreenState::rowOf(const AccountMembership& m) {
  const auto tint = WsUi::monogramTint(m.accountName, false, false);
  return {{QStringLiteral("id"), m.accountId},
          {QStringLiteral("name"), m.accountName},
          {QStringLiteral("initials"), WsUi::initials(m.accountName)},
          {QStringLiteral("tintFill"), tint.first},
          {QStringLiteral("tintInk"), tint.second},
          {QStringLiteral("roleLabel"), m.roleLabel()},
          {QStringLiteral("owner"), m.role == QStringLiteral("owner")},
          {QStringLiteral("summary"), m.roleSummary()}};
}

QVariantList AccountSelectionScreenState::rows() const {
  const auto resume = resumeMembership();
  QVariantList out;
  for (const auto& m : workspaces_)
    if (!resume || m.accountId != resume->accountId) out.append(rowOf(m));
  return out;
}

QVariantList AccountSelectionScreenState::invitations() const {
  QVariantList out;
  for (const auto& m : invitations_) out.append(rowOf(m));
  return out;
}

QVariantMap AccountSelectionScreenState::resume() const {
  const auto m = resumeMembership();
  return m ? rowOf(*m) : QVariantMap{};
}

QVariantMap AccountSelectionScreenState::saved() const { return saved_ ? rowOf(*saved_) : QVariantMap{}; }

QString AccountSelectionScreenState::heading() const {
  const auto n = QString::number(rows().size());
  return resumeMembership() ? QStringLiteral("OTHER WORKSPACES · ") + n : QStringLiteral("ALL WORKSPACES · ") + n;
}
