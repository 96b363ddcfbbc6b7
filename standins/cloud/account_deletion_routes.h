#pragma once
// Deleting one's own account on the cloud: previewMyAccountDeletion says what would go (the workspaces the
// caller owns with their company counts and other members, and the ones they only belong to);
// deleteMyAccount removes the owned workspaces with their members and books, and the caller's place in the
// rest. The login itself is the user pool's (DeleteUser).
#include <functional>
#include <memory>
#include <string>

namespace cloud_standin {

class CloudStandin;
struct WorkspaceBook;

struct AccountDeletionCloud {
  // The companies whose books a workspace holds; unset: the workspace's own company_count.
  std::function<int(const std::string& workspace)> companyCount;
  // Deletes every stored row of the workspace's companies.
  std::function<void(const std::string& workspace)> deleteBooks;
  int deletions = 0;  // deleteMyAccount calls that deleted
};

void registerAccountDeletionRoutes(CloudStandin& standin, std::shared_ptr<WorkspaceBook> workspaces,
                                   std::shared_ptr<AccountDeletionCloud> cloud);

}  // namespace cloud_standin
