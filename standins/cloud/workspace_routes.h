#pragma once
// The cloud's workspace calls (accounts, invitations, members) held in memory, seeded from the
// workspaces fixture. Member calls act on the workspace named by the "x-account-id" header.
#include "core/json.h"

#include <memory>

namespace cloud_standin {

class CloudStandin;

struct WorkspaceBook {
  Json accounts = Json::array();     // memberships of the signed-in user
  Json invitations = Json::array();  // pending invitations of the signed-in user
  Json members = Json::object();     // workspace id -> member list
  int nextId = 100;
  // What the cloud's mailer does with an invite e-mail: "sent", "not_configured" or "failed".
  std::string inviteEmailStatus = "sent";
  std::string inviteEmailError;  // carried with a mail that did not go out
};

// Adds the routes; the book is shared so a test can change what the cloud holds.
std::shared_ptr<WorkspaceBook> registerWorkspaceRoutes(CloudStandin& standin);

}  // namespace cloud_standin
