#pragma once
// The cloud's company calls: "getCompanyType" / "setCompanyType" kept per workspace and company, and a
// "listMyCompanies" answered from a per-workspace list that tests fill (the program's stand-in keeps the
// fixture file for the list). Registered on a CloudStandin with registerCompanyRoutes.
#include "core/json.h"
#include "standins/cloud/cloud_standin.h"

#include <QHash>
#include <memory>

namespace cloud_standin {

struct CompanyBook {
  QHash<QString, QString> types;      // workspace id + "\x1f" + company GUID -> "type_1".."type_3"
  QHash<QString, Json> companies;     // workspace id -> array of company rows
};

// Adds the type routes; with `withList`, "listMyCompanies" too.
std::shared_ptr<CompanyBook> registerCompanyRoutes(CloudStandin& standin, bool withList = false);

}  // namespace cloud_standin
