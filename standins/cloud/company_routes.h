#pragma once
// The cloud's company calls: "getCompanyType" / "setCompanyType" kept per workspace and company, and a
// "listMyCompanies" answered from a per-workspace list that tests fill (the stand-in program answers it from
// its PostgreSQL ingest instead, registerIngestRoutes). Registered on a CloudStandin with registerCompanyRoutes. Each call acts on the
// selected workspace ("x-account-id") for a member of it: reading takes any member, setting a type the
// sync right.
#include "core/json.h"
#include "standins/cloud/route_file.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/workspace_routes.h"

#include <QHash>
#include <memory>

namespace cloud_standin {

struct CompanyBook {
  QHash<QString, QString> types;      // workspace id + "\x1f" + company GUID -> "type_1".."type_3"
  QHash<QString, Json> companies;     // workspace id -> array of company rows
};

// Adds the type routes; with `withList`, "listMyCompanies" too. `workspaces` says who is on which workspace.
std::shared_ptr<CompanyBook> registerCompanyRoutes(CloudStandin& standin, std::shared_ptr<WorkspaceBook> workspaces,
                                                   bool withList = false);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireCompaniesRouteFile(CloudStandin& standin, CloudAccountRoutes& routes);
inline const RouteFileEntry kCompaniesRouteFile{{"companies", 50, false, nullptr, &wireCompaniesRouteFile}};

}  // namespace cloud_standin
