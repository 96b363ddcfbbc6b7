#pragma once
// Whether the selected workspace's role may move books from Tally to the cloud: the answer screens ask
// before they offer a sync, and the gate every sync run passes first.
#include "models/account_model.h"
#include "services/api/sync_failure.h"

#include <optional>
#include <qcoro/qcorotask.h>

class AccountService;
class ApiException;

enum class SyncGate { Allowed, NoAccess, NoWorkspace };

class SyncAccess {
 public:
  SyncAccess() = delete;

  // The selected membership in memory, else the cached selection restored (none when there is none).
  static QCoro::Task<std::optional<AccountMembership>> resolve(AccountService* service = nullptr);
  static QCoro::Task<SyncGate> check(AccountService* service = nullptr);
  // The membership that may sync, or throws SyncFailure ("no_workspace_selected" or "role_restricted").
  static QCoro::Task<AccountMembership> requireSyncAccess(AccountService* service = nullptr);
};

// The cloud's refusal of a company another workspace holds, as a SyncFailure; none when the exception
// carries no claim.
std::optional<SyncFailure> companyClaimFailureFrom(const ApiException& e);
