#include "account_settings_screen_state.h"

#include "screens/account/team_rows.h"
#include "services/account_service.h"
#include "utils/user_messages.h"

#include <QPointer>
#include <QVariantMap>
#include <exception>

namespace {
AccountSettingsServices& installed() {
  static AccountSettingsServices s = AccountSettingsServices::defaults();
  return s;
}
}  // namespace

AccountSettingsServices AccountSettingsServices::defaults() {
  AccountSettingsServices s;
  s.viewer = []() -> QCoro::Task<std::optional<AccountMembership>> {
    if (auto current = AccountService::instance().selectedAccount()) co_return current;
    auto job = AccountService::instance().loadCachedSelectedAccount();
    co_return co_await std::move(job);
  };
  s.listMembers = []() -> QCoro::Task<std::vector<AccountMember>> {
    auto job = AccountService::instance().listMembers();
    co_return co_await std::move(job);
  };
  s.restrictionMessage = [](const QString& action) { return AccountService::instance().restrictionMessage(action); };
  return s;
}

void AccountSettingsScreenState::setServices(AccountSettingsServices s) { installed() = std::move(s); }
AccountSettingsServices& AccountSettingsScreenState::services() { return installed(); }

AccountSettingsScreenState::AccountSettingsScreenState(QObject* parent) : ScreenState(parent) {}

void AccountSettingsScreenState::start() {
  setShown(true);
  launchAndLog(load(), QStringLiteral("[TEAM] "));
}

QCoro::Task<void> AccountSettingsScreenState::load() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const quint64 token = beginRequest();
  auto viewerJob = services().viewer();
  auto viewer = co_await std::move(viewerJob);
  if (!ScreenState::stillShown(self, token)) co_return;
  me->viewer_ = viewer;
  Q_EMIT me->changed();
  if (!viewer || !viewer->canManageMembers()) {
    me->finishRequest(token, true);
    co_return;
  }
  std::optional<QString> failure;
  std::vector<AccountMember> members;
  try {
    auto job = services().listMembers();
    members = co_await std::move(job);
  } catch (const std::exception& e) {
    failure = UserMessages::friendly(&e, QStringLiteral("load team access"));
  }
  if (!ScreenState::stillShown(self, token)) co_return;
  if (failure) {
    me->failRequest(token, *failure);
    co_return;
  }
  me->members_ = std::move(members);
  me->finishRequest(token, me->members_.empty());
  Q_EMIT me->changed();
}

QString AccountSettingsScreenState::eyebrow() const {
  if (!viewer_) return {};
  return viewer_->accountName.toUpper() + QStringLiteral(" · YOU ARE ") + viewer_->roleLabel().toUpper();
}

QString AccountSettingsScreenState::subtitle(bool narrow) const {
  if (!viewer_) return QStringLiteral("Choose a workspace before managing who can open its books.");
  if (narrow) return QStringLiteral("Everyone who can open these books, and what each may change.");
  return QStringLiteral("Who can open ") + viewer_->accountName + QStringLiteral("'s books, and what each of them may change.");
}

QString AccountSettingsScreenState::restriction() const {
  const auto why = services().restrictionMessage ? services().restrictionMessage(QStringLiteral("manage team access"))
                                                 : QString();
  return why + QStringLiteral(" Ask the workspace Owner if your role needs to change.");
}

QStringList AccountSettingsScreenState::segments() const {
  const auto counts = TeamRows::segmentCounts(members_);
  const char* labels[] = {"Everyone", "Active", "Invited"};
  QStringList out;
  for (int i = 0; i < 3 && i < static_cast<int>(counts.size()); ++i)
    out << QStringLiteral("%1 · %2").arg(QString::fromLatin1(labels[i])).arg(counts[i]);
  return out;
}

QString AccountSettingsScreenState::heading(bool narrow) const {
  const auto n = QString::number(TeamRows::listed(members_, viewer_, search_, filter_).size());
  if (narrow) return QStringLiteral("PEOPLE · ") + n;
  return (TeamRows::filtering(search_, filter_) ? QStringLiteral("MATCHING PEOPLE · ")
                                                : QStringLiteral("PEOPLE IN THIS WORKSPACE · ")) + n;
}

QVariantList AccountSettingsScreenState::rows() const {
  QVariantList out;
  if (!viewer_) return out;
  for (const auto& m : TeamRows::listed(members_, viewer_, search_, filter_)) {
    const QStringList menu = TeamRows::menu(m, *viewer_, members_);
    out << QVariantMap{{QStringLiteral("email"), m.userEmail},
                       {QStringLiteral("chips"), TeamRows::chips(m, *viewer_)},
                       {QStringLiteral("meta"), TeamRows::metaLine(m)},
                       {QStringLiteral("menu"), menu},
                       {QStringLiteral("trailing"),
                        TeamRows::isOwnRow(m, *viewer_) && menu.isEmpty() ? QStringLiteral("That's you") : QString()}};
  }
  return out;
}

void AccountSettingsScreenState::setSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  Q_EMIT changed();
}

void AccountSettingsScreenState::setFilter(int index) {
  if (index == filter_ || index < 0 || index > 2) return;
  filter_ = index;
  Q_EMIT changed();
}

QString AccountSettingsScreenState::noMatchTitle() const {
  const QString typed = search_.trimmed();
  return typed.isEmpty() ? QStringLiteral("Nothing in this filter")
                         : QStringLiteral("No one matches \"") + typed + QStringLiteral("\"");
}
