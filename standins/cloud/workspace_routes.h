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
};

// Adds the routes; the book is shared so a test can change what the cloud holds.
std::shared_ptr<WorkspaceBook> registerWorkspaceRoutes(CloudStandin& standin);

}  // namespace cloud_standin
