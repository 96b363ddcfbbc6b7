/*
 * Sends workspace requests by name over one call route and turns the JSON answers into membership
 * and member models. Paths that choose a workspace from an answer end in selectAccount, which
 * updates the settings store first and publishes the choice in memory last. clearSelectedAccount
 * undoes that in the same order, and loadCachedSelectedAccount fills the memory from the store
 * without a call. Failures of a call are not caught here, so they reach the caller before local
 * state has changed.
 */
#include "services/workspaces/account_service.h"

#include "core/log.h"
#include "database/database_helper.h"
#include "services/api/api_cache.h"
#include "services/api/cloud_route.h"
#include "utils/secure_storage.h"
#include "services/api/user_messages.h"

#include <nlohmann/json.hpp>

namespace {

// A missing list gives an empty result. Entries that are not objects or have no account id are
// skipped, because the id is what matching and storing a selection work with.
std::vector<AccountMembership> memberships(const Json& data, const char* key) {
  std::vector<AccountMembership> out;
  const Json* list = json::array(data, key);
  if (!list) return out;
  for (const Json& item : *list) {
    if (!item.is_object()) continue;
    AccountMembership m = AccountMembership::fromJson(item);
    if (!m.accountId.isEmpty()) out.push_back(std::move(m));
  }
  return out;
}

std::optional<AccountMembership> membership(const Json& data, const char* key) {
  const Json* obj = json::object(data, key);
  if (!obj) return std::nullopt;
  return AccountMembership::fromJson(*obj);
}

std::optional<AccountMember> member(const Json& data) {
  const Json* obj = json::object(data, "member");
  if (!obj) return std::nullopt;
  return AccountMember::fromJson(*obj);
}

// The text saved with the selection; loadCachedSelectedAccount reads it back through fromJson, so
// toJson and fromJson must stay in step.
QString membershipText(const AccountMembership& m) { return QString::fromUtf8(json::dump(m.toJson())); }

// Workspace ids only: these lines may reach a log file, and e-mail addresses never do.
void note(const QString& line) { vlog::print(QStringLiteral("[ACCOUNT] ") + line); }

}  // namespace

AccountService::AccountService() : AccountService(Deps()) {}

// Only the legacy hook is filled in here. A null rpc or cache stays null and is resolved at each
// use. The test reads deps_, since deps has been moved from by then.
AccountService::AccountService(Deps deps) : deps_(std::move(deps)) {
  if (!deps_.attachLegacyCompanies)
    deps_.attachLegacyCompanies = [](QString id) { return DatabaseHelper::instance().attachLegacyCompaniesToAccount(id); };
}

AccountService::~AccountService() = default;

AccountService& AccountService::instance() {
  static AccountService service;
  return service;
}

QCoro::Task<Json> AccountService::call(QString name) { return call(std::move(name), Json::object()); }

QCoro::Task<Json> AccountService::call(QString name, Json args) {
  const CallRoutePtr route = orCloud(deps_.rpc);  // kept for the await: the service may go first
  QCoro::Task<Json> task = route->call(std::move(name), std::move(args));
  co_return co_await std::move(task);
}

// Empties the whole cache, not just the answers of one workspace.
QCoro::Task<void> AccountService::dropAnswers() {
  ApiCache& cache = deps_.cache ? *deps_.cache : ApiCache::instance();
  co_await cache.invalidateAll();
}

// Compares pointers, not contents: a fresh membership with the same id still emits, while clearing
// an already empty selection is silent.
void AccountService::setSelected(std::shared_ptr<const AccountMembership> m) {
  if (m == selected_) return;
  selected_ = std::move(m);
  Q_EMIT selectedAccountChanged();
}

// Hands out a copy, so the caller's value survives a later change of selection.
std::optional<AccountMembership> AccountService::selectedAccount() const {
  if (!selected_) return std::nullopt;
  return *selected_;
}

bool AccountService::canSyncData() const { return selected_ && selected_->canSyncData(); }
bool AccountService::canManageCompanies() const { return selected_ && selected_->canManageCompanies(); }
// With nothing selected, books can be viewed, while the two checks above answer false.
bool AccountService::canViewBooks() const { return !selected_ || selected_->canViewBooks(); }

QString AccountService::restrictionMessage(const QString& action) const {
  return UserMessages::noAccess(action, selected_ ? std::optional<QString>(selected_->accountName) : std::nullopt);
}

// Picks the stored workspace if it is still listed, else the sole one in the list. With B stored,
// the list A, B selects B, the list A selects A, and the list A, C clears the selection. With
// nothing stored, the list A, C leaves none selected.
QCoro::Task<std::vector<AccountMembership>> AccountService::loadAccounts() {
  QCoro::Task<Json> pending = call(QStringLiteral("listMyAccounts"));
  const Json data = co_await std::move(pending);
  std::vector<AccountMembership> list = memberships(data, "accounts");
  const std::optional<QString> stored = co_await SecureStorage::getSelectedAccountId();
  const bool hasStored = stored && !stored->isEmpty();
  std::optional<AccountMembership> pick;
  if (hasStored)
    for (const AccountMembership& m : list)
      if (m.accountId == *stored) {
        pick = m;
        break;
      }
  // Also reached when the stored id is no longer listed; selectAccount then sees a different
  // previous id and does the clean-up of a change of workspace.
  if (!pick && list.size() == 1) pick = list.front();
  if (pick) {
    // Runs even if the pick is the stored workspace, so that the saved membership takes on the
    // name, role and permissions just received.
    QCoro::Task<void> select = selectAccount(*pick);
    co_await std::move(select);
  } else if (hasStored) {
    // The stored workspace is no longer ours: keeping it would send its id with every call.
    note(QStringLiteral("stored workspace %1 is no longer listed; selection cleared").arg(*stored));
    co_await clearSelectedAccount();
  } else {
    // Nothing is stored, so only the copy in memory has to go.
    setSelected(nullptr);
  }
  co_return std::vector<AccountMembership>(list);
}

QCoro::Task<std::vector<AccountMembership>> AccountService::listInvitations() {
  QCoro::Task<Json> pending = call(QStringLiteral("listAccountInvitations"));
  const Json data = co_await std::move(pending);
  co_return std::vector<AccountMembership>(memberships(data, "invitations"));
}

// The test runs on the answer, after the wait, so it sees the selection as it is then and not as
// it was when the call began. An answer without an account object selects nothing and returns
// empty.
QCoro::Task<std::optional<AccountMembership>> AccountService::callSelecting(
    QString name, Json args, std::function<bool(const AccountMembership&)> selects) {
  QCoro::Task<Json> pending = call(std::move(name), std::move(args));
  const Json data = co_await std::move(pending);
  std::optional<AccountMembership> m = membership(data, "account");
  if (m && selects(*m)) {
    QCoro::Task<void> select = selectAccount(*m);
    co_await std::move(select);
  }
  co_return std::optional<AccountMembership>(m);
}

QCoro::Task<std::optional<AccountMembership>> AccountService::createAccount(QString name) {
  return callSelecting(QStringLiteral("createAccount"), Json{{"accountName", json::toStd(name)}},
                       [](const AccountMembership&) { return true; });
}

// The lambda holds this, so the service has to outlive the returned task.
QCoro::Task<std::optional<AccountMembership>> AccountService::updateAccount(QString accountId, QString name) {
  // The workspace shown as selected takes its new name; another stays unselected.
  return callSelecting(QStringLiteral("updateAccount"),
                       Json{{"accountId", json::toStd(accountId)}, {"accountName", json::toStd(name)}},
                       [this](const AccountMembership& m) { return selected_ && selected_->accountId == m.accountId; });
}

// The selection is touched only once the cloud has confirmed. Clearing it drops the saved answers
// too, so the other branch does so itself and both end with an empty cache.
QCoro::Task<void> AccountService::deleteAccount(QString accountId) {
  Json args = Json{{"accountId", json::toStd(accountId)}};
  QCoro::Task<Json> pending = call(QStringLiteral("deleteAccount"), std::move(args));
  co_await std::move(pending);
  if (selected_ && selected_->accountId == accountId)
    co_await clearSelectedAccount();
  else
    co_await dropAnswers();
}

// Accepting also switches to the workspace that was joined.
QCoro::Task<std::optional<AccountMembership>> AccountService::acceptInvitation(QString accountId) {
  return callSelecting(QStringLiteral("acceptAccountInvitation"), Json{{"accountId", json::toStd(accountId)}},
                       [](const AccountMembership&) { return true; });
}

QCoro::Task<void> AccountService::declineInvitation(QString accountId) {
  Json args = Json{{"accountId", json::toStd(accountId)}};
  QCoro::Task<Json> pending = call(QStringLiteral("declineAccountInvitation"), std::move(args));
  co_await std::move(pending);
}

// No workspace id is passed: the members are those of the stored workspace, whose id goes with
// every call. The same holds for the member calls below.
QCoro::Task<std::vector<AccountMember>> AccountService::listMembers() {
  QCoro::Task<Json> pending = call(QStringLiteral("listAccountMembers"));
  const Json data = co_await std::move(pending);
  std::vector<AccountMember> out;
  if (const Json* list = json::array(data, "members"))
    for (const Json& item : *list)
      if (item.is_object()) out.push_back(AccountMember::fromJson(item));
  co_return std::vector<AccountMember>(out);
}

QCoro::Task<std::optional<AccountMember>> AccountService::inviteMember(QString email, QString role,
                                                                      AccountMembership::Permissions permissions) {
  // Starts as an object so that an empty permission map is sent as {} and not as null.
  Json perms = Json::object();
  for (const auto& [key, on] : permissions) perms[json::toStd(key)] = on;
  Json args = Json{{"email", json::toStd(email)}, {"role", json::toStd(role)}, {"permissions", std::move(perms)}};
  QCoro::Task<Json> pending = call(QStringLiteral("inviteAccountMember"), std::move(args));
  const Json data = co_await std::move(pending);
  co_return std::optional<AccountMember>(member(data));
}

QCoro::Task<std::optional<AccountMember>> AccountService::resendInvitation(QString email) {
  Json args = Json{{"email", json::toStd(email)}};
  QCoro::Task<Json> pending = call(QStringLiteral("resendAccountInvitation"), std::move(args));
  const Json data = co_await std::move(pending);
  co_return std::optional<AccountMember>(member(data));
}

QCoro::Task<void> AccountService::removeMember(QString email) {
  Json args = Json{{"email", json::toStd(email)}};
  QCoro::Task<Json> pending = call(QStringLiteral("removeAccountMember"), std::move(args));
  co_await std::move(pending);
}

// The order of steps matters: the previous id is read before the save overwrites it, the old
// workspace's data goes before the new id is stored, and the signal comes last, so its listeners
// find the store already up to date.
QCoro::Task<void> AccountService::selectAccount(AccountMembership m) {
  const std::optional<QString> previous = co_await SecureStorage::getSelectedAccountId();
  const bool hadPrevious = previous && !previous->isEmpty();
  // Only an owner's selection with no earlier one stored takes over the legacy companies. If
  // attaching throws, nothing has been saved yet, so the next selection tries again.
  if (!hadPrevious && m.role == QStringLiteral("owner")) {
    QCoro::Task<void> attach = deps_.attachLegacyCompanies(m.accountId);
    co_await std::move(attach);
  }
  // Selecting the same workspace again skips this and keeps the company and the saved answers. On
  // a change both go, as they belong to the previous workspace.
  if (hadPrevious && *previous != m.accountId) {
    QCoro::Task<void> blank = SecureStorage::saveCompanyGuid(QString());
    co_await std::move(blank);
    co_await dropAnswers();
    note(QStringLiteral("workspace changed from %1 to %2").arg(*previous, m.accountId));
  }
  QCoro::Task<void> save = SecureStorage::saveSelectedAccount(m.accountId, membershipText(m));
  co_await std::move(save);
  QCoro::Task<void> opened = SecureStorage::markWorkspaceOpened(m.accountId);
  co_await std::move(opened);
  // Moves m away, so this has to stay after the uses of m above.
  setSelected(std::make_shared<const AccountMembership>(std::move(m)));
}

// Store, cache and memory are cleared in that order, so listeners to the signal do not find the
// old id or old answers.
QCoro::Task<void> AccountService::clearSelectedAccount() {
  co_await SecureStorage::clearSelectedAccount();
  co_await dropAnswers();
  setSelected(nullptr);
}

// Restores the last saved membership without asking the cloud. Absent, unparsable or non-object
// text returns empty and leaves the current selection as it is.
QCoro::Task<std::optional<AccountMembership>> AccountService::loadCachedSelectedAccount() {
  const std::optional<QString> text = co_await SecureStorage::getSelectedAccountData();
  if (!text || text->isEmpty()) co_return std::nullopt;
  Json doc;
  try {
    doc = json::parse(text->toUtf8());
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
  if (!doc.is_object()) co_return std::nullopt;
  // The local pointer keeps the membership alive for the return, even if a listener to the signal
  // changes the selection.
  auto m = std::make_shared<const AccountMembership>(AccountMembership::fromJson(doc));
  setSelected(m);
  co_return std::optional<AccountMembership>(*m);
}
