#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/company_guid.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stock_shelf.h"
#include "standins/cloud/ingest/item_stock_routes.h"
#include "standins/cloud/ingest/stock_headline_routes.h"
#include "standins/cloud/ingest/stock_deck_routes.h"
#include "standins/cloud/ingest/stock_item_closing_route.h"
#include "standins/cloud/workspace_routes.h"

#include <chrono>
#include <optional>

namespace cloud_standin {

namespace {

Json refusal(const std::string& code, const std::string& message, const Json& details = Json()) {
  Json error{{"code", code}, {"message", message}};
  if (details.is_object()) error["details"] = details;
  return Json{{"ok", false}, {"error", error}};
}

// The caller's standing for an ingest path: reads need membership of the selected workspace, writes the
// sync right there, and removing a company's whole copy the right to manage company data. The company's own
// holder is checked by the store, in the request's transaction.
std::optional<AccessRefusal> refuseCaller(const IngestCloud& cloud, const RecordedRequest& request, bool writes,
                                          bool removesCompany = false) {
  if (!cloud.workspaces) return AccessRefusal{403, refusal("role_restricted", "No workspace is known here.")};
  if (removesCompany) return refuseUnlessMember(*cloud.workspaces, request, WorkspaceRight::ManageCompanies);
  return refuseUnlessMember(*cloud.workspaces, request, writes ? WorkspaceRight::Sync : WorkspaceRight::Read);
}

}  // namespace

void registerIngestRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                          std::shared_ptr<StockDeckSwitches> stockDeck) {
  // Deleting a workspace takes its companies' uploaded books with it.
  if (cloud->workspaces && !cloud->workspaces->dropCompaniesOf)
    cloud->workspaces->dropCompaniesOf = [weak = std::weak_ptr<IngestCloud>(cloud)](const std::string& accountId) {
      if (const auto c = weak.lock(); c && c->store) c->store->deleteCompaniesOf(accountId);
    };
  standin.addRoute("POST", "/v1/ingest/", [cloud](const RecordedRequest& request, std::shared_ptr<Responder> r) {
    ++cloud->served;
    const std::string what = request.path.mid(int(sizeof("/v1/ingest/") - 1)).toStdString();
    if (!IngestStore::knows(what)) {
      r->replyJson(404, refusal("not_found", "No such ingest path."));
      return;
    }
    if (const auto refused = refuseCaller(*cloud, request, IngestStore::writes(what), what == "ops/deleteCompanyData")) {
      r->replyJson(refused->status, refused->envelope);
      return;
    }
    const std::string account = request.header("x-account-id").toStdString();
    if (auto it = cloud->failNext.find(what); it != cloud->failNext.end() && it->second > 0) {
      --it->second;
      r->replyJson(500, refusal("internal", "The upload could not be stored."));
      return;
    }
    const auto started = std::chrono::steady_clock::now();
    std::optional<std::pair<int, Json>> reply;
    try {
      reply.emplace(200, Json{{"ok", true},
                              {"data", cloud->store->handle(what, request.json(), account,
                                                            request.header("x-app-device").toStdString())}});
    } catch (const IngestRefusalError& e) {
      reply.emplace(e.status, refusal(e.code, e.what(), e.details));
    }
    // What the stand-in keeps besides the rows (the prepared deck answers) goes with the company's data.
    if (what == "ops/deleteCompanyData" && reply->first == 200 && cloud->workspaces->forgetCompany) {
      const std::string company = json::string(request.json(), "companyGuid").value_or(QString()).toStdString();
      if (!company.empty()) cloud->workspaces->forgetCompany(account, company);
    }
    const auto answered = std::chrono::steady_clock::now();
    r->replyJson(reply->first, reply->second);
    using Seconds = std::chrono::duration<double>;
    IngestCloud::Timing& t = cloud->timings[what];
    ++t.count;
    t.seconds += Seconds(answered - started).count();
    if (request.complete != std::chrono::steady_clock::time_point()) {
      t.receiving += Seconds(request.complete - request.firstByte).count();
      t.around += Seconds(std::chrono::steady_clock::now() - request.complete).count() - Seconds(answered - started).count();
    }
  });
  // The workspace's companies are the ones its members' uploads connected to it, whichever PC sent them.
  standin.addRoute("POST", "/v1/rpc/listMyCompanies", [cloud](const RecordedRequest& request, std::shared_ptr<Responder> r) {
    if (const auto refused = refuseCaller(*cloud, request, false)) {
      r->replyJson(refused->status, refused->envelope);
      return;
    }
    try {
      const Json companies = cloud->store->companiesOf(request.header("x-account-id").toStdString());
      r->replyJson(200, Json{{"ok", true}, {"data", {{"companies", companies}}}});
    } catch (const IngestRefusalError& e) {
      r->replyJson(e.status, refusal(e.code, e.what(), e.details));
    }
  });
  // Whether a company keeps stock: its stock items as the uploads left them.
  standin.addRoute("POST", "/v1/rpc/getFinalStockItemPresence",
                   [cloud](const RecordedRequest& request, std::shared_ptr<Responder> r) {
                     if (const auto refused = refuseCaller(*cloud, request, false)) {
                       r->replyJson(refused->status, refused->envelope);
                       return;
                     }
                     const std::string company = json::string(request.json(), "companyGuid").value_or(QString()).toStdString();
                     const std::string account = request.header("x-account-id").toStdString();
                     if (!company.empty() && !isTallyCompanyGuid(company)) {
                       r->replyJson(400, refusal("invalid_request", "This is not a company GUID as Tally writes it."));
                       return;
                     }
                     const std::string holder = company.empty() ? std::string() : cloud->store->holderOf(company);
                     if (!holder.empty() && holder != account) {
                       r->replyJson(403, refusal("company_not_in_workspace", "This company is not in the selected workspace."));
                       return;
                     }
                     const std::int64_t count = holder.empty() ? 0 : cloud->store->stockItemCount(company);
                     r->replyJson(200, Json{{"ok", true},
                                            {"data", {{"company_guid", company}, {"stock_item_count", count}}}});
                   });
  standin.addRoute("POST", "/v1/rpc/setCompanySyncProcess",
                   [cloud](const RecordedRequest& request, std::shared_ptr<Responder> r) {
                     if (const auto refused = refuseCaller(*cloud, request, true)) {
                       r->replyJson(refused->status, refused->envelope);
                       return;
                     }
                     const std::string account = request.header("x-account-id").toStdString();
                     try {
                       IngestStore::FirstCompletion first;
                       const Json data = cloud->store->setSyncProcess(request.json(), account, &first);
                       if (!first.companyGuid.empty() && cloud->firstSyncComplete)
                         cloud->firstSyncComplete(account, first.companyGuid, first.companyName);
                       r->replyJson(200, Json{{"ok", true}, {"data", data}});
                     } catch (const IngestRefusalError& e) {
                       r->replyJson(e.status, refusal(e.code, e.what(), e.details));
                     }
                   });
  registerStockShelfRoutes(standin, cloud);
  registerStockHeadlineRoutes(standin, cloud);
  registerStockItemClosingRoute(standin, cloud);
  registerStockDeckRoutes(standin, cloud, std::move(stockDeck));
  registerItemStockRoutes(standin, cloud);
  registerStockDashboardRoutes(standin, cloud);
}

void wireIngestRouteFile(CloudStandin& s, CloudRoutes& r) {
  if (!r.ingest->workspaces) r.ingest->workspaces = r.workspaces;
  registerIngestRoutes(s, r.ingest, r.stockDeck);
}

}  // namespace cloud_standin
