#pragma once
// What one stand-in's routes that need no synced books keep (CloudRoutes holds it with the rest). Set a member
// before wiring to share one of the caller's (a test's workspace book, say); what is unset when its file is
// wired is made then.
#include "standins/cloud/account_deletion_routes.h"
#include "standins/cloud/app_services_routes.h"
#include "standins/cloud/demo_routes.h"
#include "standins/cloud/local_route_routes.h"
#include "standins/cloud/support_ticket_routes.h"
#include "standins/cloud/user_pool_routes.h"

#include <memory>

namespace cloud_standin {

struct CompanyBook;
struct DeckAnswerBook;
struct DeviceBook;
struct GstPapersBook;
struct WorkspaceBook;

struct CloudAccountRoutes {
  CloudAccountRoutes();
  ~CloudAccountRoutes();
  CloudAccountRoutes(const CloudAccountRoutes&) = delete;
  CloudAccountRoutes& operator=(const CloudAccountRoutes&) = delete;

  std::shared_ptr<WorkspaceBook> workspaces;
  AppServicesCloud appServices;
  DemoCloud demo;
  LocalRouteCloud localRoutes;
  bool companyList = false;  // the company file answers "listMyCompanies" too (the ingest file does otherwise)
  std::shared_ptr<CompanyBook> companies;
  std::shared_ptr<DeckAnswerBook> deckAnswers;
  std::shared_ptr<DeviceBook> devices;
  std::shared_ptr<GstPapersBook> gstPapers;
  SupportTicketCloud supportTickets;
  std::shared_ptr<AccountDeletionCloud> deletion = std::make_shared<AccountDeletionCloud>();
  // Made when its file is wired (it makes a signing key).
  std::unique_ptr<UserPool> userPool;
};

}  // namespace cloud_standin
