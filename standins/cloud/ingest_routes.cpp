/*
 * Answers two POST routes by passing the request body to the ingest store and wrapping the result
 * as ok/data, or a thrown IngestRefusal as ok/error with its own status. An ingest request passes
 * the path check, the sync right for writes and any planned failure before it reaches the store.
 * Both handlers share one IngestCloud, so changes to its workspace book or failure counts affect
 * later requests.
 */
#include "standins/cloud/ingest_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest_store.h"
#include "standins/cloud/workspace_routes.h"

namespace cloud_standin {

namespace {

// The default details value is null, not an object, so the reply then has no "details" key.
Json refusal(const std::string& code, const std::string& message, const Json& details = Json()) {
  Json error{{"code", code}, {"message", message}};
  if (details.is_object()) error["details"] = details;
  return Json{{"ok", false}, {"error", error}};
}

// The sync right: the roles owner, admin and data_operator, or the permission sync_data.
bool maySync(const WorkspaceBook* book, const std::string& accountId) {
  // An empty id must stop here: an entry without account_id reads as "" below and would match it.
  if (!book || accountId.empty()) return false;
  for (const Json& m : book->accounts) {
    if (!m.is_object() || m.value("account_id", std::string()) != accountId) continue;
    const std::string role = m.value("role", std::string());
    if (role == "owner" || role == "admin" || role == "data_operator") return true;
    const auto p = m.find("permissions");
    if (p != m.end() && p->is_object()) {
      const auto s = p->find("sync_data");
      // Only a JSON true grants the right; 1 or "true" does not.
      return s != p->end() && s->is_boolean() && s->get<bool>();
    }
    // The first entry for the account decides; a later duplicate is not consulted.
    return false;
  }
  return false;
}

const char* const kRoleRefusal =
    "You don’t have access to sync data in this workspace. Ask an owner or admin of this workspace to do it for you.";

}  // namespace

// The handlers keep the cloud alive, but its store is a raw pointer and must outlive the routes.
void registerIngestRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  standin.addRoute("POST", "/v1/ingest/", [cloud](const RecordedRequest& request, std::shared_ptr<Responder> r) {
    ++cloud->served;
    // sizeof counts the closing NUL, so 12 - 1 = 11 characters are dropped: "/v1/ingest/company"
    // gives "company".
    const std::string what = request.path.mid(int(sizeof("/v1/ingest/") - 1)).toStdString();
    if (!IngestStore::knows(what)) {
      r->replyJson(404, refusal("not_found", "No such ingest path."));
      return;
    }
    const std::string account = request.header("x-account-id").toStdString();
    if (IngestStore::writes(what) && !maySync(cloud->workspaces.get(), account)) {
      r->replyJson(403, refusal("role_restricted", kRoleRefusal));
      return;
    }
    // Comes after the right check, so a 403 uses up no planned failure. A count of 2 gives two 500
    // replies, then requests reach the store again.
    if (auto it = cloud->failNext.find(what); it != cloud->failNext.end() && it->second > 0) {
      --it->second;
      r->replyJson(500, refusal("internal", "The upload could not be stored."));
      return;
    }
    try {
      // The store runs before replyJson is entered, so a refusal it throws leads to one reply, not
      // two.
      r->replyJson(200, Json{{"ok", true}, {"data", cloud->store->handle(what, request.json(), account)}});
    } catch (const IngestRefusal& e) {
      r->replyJson(e.status, refusal(e.code, e.what(), e.details));
    }
  });
  standin.addRoute("POST", "/v1/rpc/setCompanySyncProcess",
                   [cloud](const RecordedRequest& request, std::shared_ptr<Responder> r) {
                     const std::string account = request.header("x-account-id").toStdString();
                     // This call needs the sync right every time, and neither adds to served nor
                     // uses failNext.
                     if (!maySync(cloud->workspaces.get(), account)) {
                       r->replyJson(403, refusal("role_restricted", kRoleRefusal));
                       return;
                     }
                     try {
                       r->replyJson(200, Json{{"ok", true}, {"data", cloud->store->setSyncProcess(request.json())}});
                     } catch (const IngestRefusal& e) {
                       r->replyJson(e.status, refusal(e.code, e.what(), e.details));
                     }
                   });
}

}  // namespace cloud_standin
