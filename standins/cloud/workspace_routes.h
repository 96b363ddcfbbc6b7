#pragma once
// The cloud's workspace calls (accounts, invitations, members) held in memory, seeded from the
// workspaces fixture. The caller is the user of the bearer token; member calls act on the workspace named by
// the "x-account-id" header, and only for someone on it with the right to.
#include "core/json.h"
#include "standins/cloud/route_file.h"
#include "standins/cloud/company_guid.h"

#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace cloud_standin {

class CloudStandin;

struct RecordedRequest;

struct WorkspaceBook {
  Json accounts = Json::array();     // memberships of every user, each row naming its user in "user_email"
  Json invitations = Json::array();  // pending invitations, each naming the invited user in "user_email"
  Json members = Json::object();     // workspace id -> member list
  int nextId = 100;
  // What the cloud's mailer does with an invite e-mail: "sent", "not_configured" or "failed".
  std::string inviteEmailStatus = "sent";
  std::string inviteEmailError;  // carried with a mail that did not go out
  // The workspace holding a company ("": none), where the stand-in keeps uploaded books; may throw.
  std::function<std::string(const std::string& companyGuid)> companyHolder;
  // How many companies a workspace holds, where the stand-in keeps uploaded books; none: the seeded count.
  std::function<int(const std::string& accountId)> companyCount;
  // Removes the cloud copy (the uploaded books) of every company a workspace holds, as deleting the
  // workspace does; none: the stand-in keeps no books.
  std::function<void(const std::string& accountId)> dropCompaniesOf;
  // Told when a workspace's copy of a company has gone (companyGuid empty: of all its companies), so what
  // else the stand-in keeps for it goes too; none: nothing else is kept.
  std::function<void(const std::string& accountId, const std::string& companyGuid)> forgetCompany;
  // The shared demo-viewer login (lower case): it may read a workspace but never remove a company's copy.
  std::string demoViewerEmail = "demo.viewer@velmora.app";
};

// The user's own active membership of a workspace; null when they have none.
const Json* membershipOf(const WorkspaceBook& book, const QString& user, const std::string& workspace);

// What a call needs of its caller in the workspace it names.
enum class WorkspaceRight {
  Read,  // any active member, a viewer too
  Sync,  // owner, admin, data operator, or a custom role granted "sync_data"
  Review,  // owner, admin, auditor, or a custom role granted "review_data"
  // owner, admin, data operator, or a custom role granted "manage_company_data"; never the demo viewer
  ManageCompanies,
};

struct AccessRefusal {
  int status;
  Json envelope;
};

// The one gate for a call on the selected workspace ("x-account-id"): a signed-in user, an active member
// there, holding the right. Gives the refusal to send, or nothing when the call may go on.
std::optional<AccessRefusal> refuseUnlessMember(const WorkspaceBook& book, const RecordedRequest& request,
                                                WorkspaceRight right);

// For calls about the caller that may come before a workspace is chosen: a signed-in user, and a member of
// the workspace when the request names one.
std::optional<AccessRefusal> refuseUnlessSignedIn(const WorkspaceBook& book, const RecordedRequest& request);

// For calls that name a company ("companyGuid" or "company_guid" in the body): refused when the name is not a
// company GUID (400) or another workspace than the selected one holds it. Nothing to refuse when no holder is
// known.
std::optional<AccessRefusal> refuseUnlessCompanyHere(const WorkspaceBook& book, const RecordedRequest& request);

// Adds the routes; the book is shared so a test can change what the cloud holds.
std::shared_ptr<WorkspaceBook> registerWorkspaceRoutes(CloudStandin& standin);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireWorkspacesRouteFile(CloudStandin& standin, CloudAccountRoutes& routes);
inline const RouteFileEntry kWorkspacesRouteFile{{"workspaces", 10, false, nullptr, &wireWorkspacesRouteFile}};

}  // namespace cloud_standin
