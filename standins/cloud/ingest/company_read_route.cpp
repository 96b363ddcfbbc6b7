#include "standins/cloud/ingest/company_read_route.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/workspace_routes.h"

#include <string>

namespace cloud_standin {

void addCompanyReadRoute(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud, CompanyReadRoute route,
                         std::function<Json(pg_conn*, const Json&)> call) {
  standin.addRoute(
      "POST", QByteArray("/v1/rpc/") + route.name,
      [cloud, route, call = std::move(call)](const RecordedRequest& request, std::shared_ptr<Responder> r) {
        const auto refuse = [&](int status, const std::string& code, const std::string& message) {
          r->replyJson(status, Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}});
        };
        if (!cloud->workspaces) return refuse(403, "role_restricted", "No workspace is known here.");
        if (const auto refused = refuseUnlessMember(*cloud->workspaces, request, WorkspaceRight::Read)) {
          r->replyJson(refused->status, refused->envelope);
          return;
        }
        const Json body = request.json();
        const std::string company = json::toStd(json::textOf(body, route.companyKey));
        if (company.empty() && route.companyRequired)
          return refuse(400, "invalid_request", std::string(route.companyKey) + " is required");
        try {
          const std::string holder = company.empty() ? std::string() : cloud->store->holderOf(company);
          if (!holder.empty() && holder != request.header("x-account-id").toStdString())
            return refuse(403, "company_not_in_workspace", "This company is not in the selected workspace.");
          // Moved in, not listed in an initializer: that would copy a large answer whole.
          Json envelope{{"ok", true}};
          envelope["data"] = call(cloud->store->connection(), body);
          r->replyJson(200, envelope);
        } catch (const IngestRefusalError& e) {
          refuse(e.status, e.code, e.what());
        }
      });
}

}  // namespace cloud_standin
