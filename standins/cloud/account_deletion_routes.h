#pragma once
// Deleting one's own account on the cloud: previewMyAccountDeletion says what would go (the workspaces the
// caller alone owns, with their company counts and other members, and the ones they only leave);
// deleteMyAccount removes the workspaces the caller alone owns with their members and books, the caller's
// place in the rest (a workspace with another owner stays with that owner) and the records of the caller's
// signed-in devices. The login itself is the user pool's (DeleteUser).
#include <functional>
#include "standins/cloud/route_file.h"
#include <memory>
#include <string>

namespace cloud_standin {

class CloudStandin;
struct DeviceBook;
struct WorkspaceBook;

struct AccountDeletionCloud {
  // The companies whose books a workspace holds; unset: the workspace's own company_count.
  std::function<int(const std::string& workspace)> companyCount;
  // Deletes every stored row of the workspace's companies.
  std::function<void(const std::string& workspace)> deleteBooks;
  // The signed-in devices, whose records of the user go with the account; none: nothing to delete.
  std::shared_ptr<DeviceBook> devices;
  int deletions = 0;  // deleteMyAccount calls that deleted
};

void registerAccountDeletionRoutes(CloudStandin& standin, std::shared_ptr<WorkspaceBook> workspaces,
                                   std::shared_ptr<AccountDeletionCloud> cloud);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireAccountDeletionRouteFile(CloudStandin& standin, CloudAccountRoutes& routes);
inline const RouteFileEntry kAccountDeletionRouteFile{{"account_deletion", 100, false, nullptr, &wireAccountDeletionRouteFile}};

}  // namespace cloud_standin
