/*
 * Builds the POST handlers under /v1/rpc/ that answer questions about one company's books, running
 * the shared checks before a route's own code. Control passes from admitsReader to the body and
 * company checks, then to the fixture branch where the route asks for it, then to the holder check
 * and at last to the route's callback. The JSON and text variants only wrap their callback in an
 * envelope and register through addCompanyReadReplyRoute, so a change to the gate there reaches
 * all three kinds of route.
 */
#include "standins/cloud/ingest/company_read_route.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/home_money_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/workspace_routes.h"

#include <string>

namespace cloud_standin {

void replyRefusal(Responder& r, int status, const std::string& code, const std::string& message) {
  r.replyJson(status, Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}});
}

bool admitsReader(const IngestCloud& cloud, const RecordedRequest& request, Responder& r, bool storeRequired) {
  // Without `storeRequired` a missing store passes here, so the workspace alone decides.
  if (!cloud.workspaces || (storeRequired && !cloud.store)) {
    replyRefusal(r, 403, "role_restricted", "No workspace is known here.");
    return false;
  }
  if (const auto refused = refuseUnlessMember(*cloud.workspaces, request, WorkspaceRight::Read)) {
    r.replyJson(refused->status, refused->envelope);
    return false;
  }
  return true;
}

void addCompanyReadReplyRoute(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud, CompanyReadRoute route,
                              std::function<void(pg_conn*, const Json&, std::shared_ptr<Responder>)> answer) {
  CloudStandin* host = &standin;
  // The name is copied into `call` for use at request time, but `route` is captured with its bare
  // pointers: the text behind `companyKey` must live as long as the handler.
  standin.addRoute(
      "POST", QByteArray("/v1/rpc/") + route.name,
      [cloud, route, host, call = QString::fromLatin1(route.name), answer = std::move(answer)](const RecordedRequest& request,
                                                                                             std::shared_ptr<Responder> r) {
        const auto refuse = [&](int status, const std::string& code, const std::string& message) {
          replyRefusal(*r, status, code, message);
        };
        if (!admitsReader(*cloud, request, *r, route.storeRequired)) return;
        const Json body = request.json();
        if (route.objectBody && !body.is_object())
          return refuse(400, "invalid_request", "The request must be a JSON object.");
        const std::string company = json::toStd(json::textOf(body, route.companyKey));
        if (company.empty() && route.companyRequired)
          return refuse(400, "invalid_request", std::string(route.companyKey) + " is required");
        try {
          // An empty company short-circuits the row lookup. When no fixture exists for the call,
          // control falls through to the holder check and the live answer.
          if (route.fixtureWhenUnsynced && (company.empty() || !hasSyncedRows(cloud->store->connection(), company))) {
            if (const auto refused = refuseUnlessCompanyHere(*cloud->workspaces, request)) {
              r->replyJson(refused->status, refused->envelope);
              return;
            }
            if (const auto fixture = host->callReply(call, body)) return r->replyJson(fixture->first, fixture->second);
          }
          const std::string holder = company.empty() ? std::string() : cloud->store->holderOf(company);
          // A company with no recorded holder passes: holder "" goes on to the answer, while
          // holder "A" with x-account-id "B" gets 403.
          if (!holder.empty() && holder != request.header("x-account-id").toStdString())
            return refuse(403, "company_not_in_workspace", "This company is not in the selected workspace.");
          answer(cloud->store->connection(), body, r);
        } catch (const IngestRefusalError& e) {
          // `answer` must throw before it replies, since the refusal goes out on the same
          // responder.
          refuse(e.status, e.code, e.what());
        }
      });
}

void replyDataText(Responder& r, const std::string& data) {
  QByteArray text;
  // The wrapper adds 19 bytes, 18 before the data and the closing brace, so 100 bytes of data make
  // 119 within the 120 reserved.
  text.reserve(qsizetype(data.size()) + 20);
  // Nothing parses `data` here: it must be one complete JSON value, or the whole reply is
  // malformed.
  text.append("{\"ok\":true,\"data\":").append(data.data(), qsizetype(data.size())).append('}');
  r.reply(200, "application/json; charset=utf-8", text);
}

void addCompanyReadRoute(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud, CompanyReadRoute route,
                         std::function<Json(pg_conn*, const Json&)> call) {
  addCompanyReadReplyRoute(standin, std::move(cloud), route,
                           [call = std::move(call)](pg_conn* conn, const Json& body, std::shared_ptr<Responder> r) {
                             // Moved in, not listed in an initializer: that would copy a large answer whole.
                             Json envelope{{"ok", true}};
                             envelope["data"] = call(conn, body);
                             r->replyJson(200, envelope);
                           });
}

void addCompanyReadTextRoute(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud, CompanyReadRoute route,
                             std::function<std::string(pg_conn*, const Json&)> call) {
  addCompanyReadReplyRoute(standin, std::move(cloud), route,
                           [call = std::move(call)](pg_conn* conn, const Json& body, std::shared_ptr<Responder> r) {
                             replyDataText(*r, call(conn, body));
                           });
}

}  // namespace cloud_standin
