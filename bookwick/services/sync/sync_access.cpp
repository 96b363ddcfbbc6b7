/*
 * Decides from one workspace membership whether a sync may run, and turns the cloud's claim
 * refusal into a failure the user can read. check and requireSyncAccess both go through resolve
 * and canSyncData, so the answer shown on a screen and the gate of a run follow the same rule; one
 * returns a value, the other throws.
 */
#include "services/sync/sync_access.h"

#include "services/workspaces/account_service.h"
#include "services/api/api_client.h"
#include "services/api/user_messages.h"

namespace {
QString accessTxt(const char* s) { return QString::fromUtf8(s); }
}  // namespace

QCoro::Task<std::optional<AccountMembership>> SyncAccess::resolve(AccountService* service) {
  AccountService& accounts = service ? *service : AccountService::instance();
  if (auto selected = accounts.selectedAccount()) co_return selected;
  co_return co_await accounts.loadCachedSelectedAccount();
}

QCoro::Task<SyncGate> SyncAccess::check(AccountService* service) {
  const std::optional<AccountMembership> m = co_await resolve(service);
  if (!m) co_return SyncGate::NoWorkspace;
  co_return m->canSyncData() ? SyncGate::Allowed : SyncGate::NoAccess;
}

QCoro::Task<AccountMembership> SyncAccess::requireSyncAccess(AccountService* service) {
  const std::optional<AccountMembership> m = co_await resolve(service);
  if (!m)
    throw SyncFailure(accessTxt("no_workspace_selected"), accessTxt("No membership resolved for the sync"),
                      accessTxt("Choose a workspace first, then try again."));
  if (m->canSyncData()) co_return *m;
  // Both values go into one arg call, so a percent sign and digit inside the role can't be taken
  // for the next placeholder.
  throw SyncFailure(accessTxt("role_restricted"),
                    accessTxt("sync_data denied for role %1 in %2").arg(m->role, m->accountId),
                    UserMessages::noAccess(accessTxt("pull data from Tally"), m->accountName));
}

// The claim travels inside the failure, so a caller can tell who holds the company without parsing
// text.
std::optional<SyncFailure> companyClaimFailureFrom(const ApiException& e) {
  const std::optional<CompanyClaimInfo> claim = CompanyClaimInfo::fromDetails(e.details());
  if (!claim) return std::nullopt;
  return SyncFailure(accessTxt("company_claimed"),
                     accessTxt("company claimed by another workspace (HTTP %1 %2): %3")
                         .arg(e.statusCode())
                         .arg(e.code(), e.message()),
                     UserMessages::companyClaimed(*claim), claim);
}
