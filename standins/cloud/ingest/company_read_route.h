#pragma once
// One home for the gate every read-only question about a company's synced books passes before it is answered.
#include "core/json.h"

#include <functional>
#include <memory>
#include <string>
#include <nlohmann/json.hpp>

struct pg_conn;

namespace standin_http {
class Responder;
struct RecordedRequest;
}

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// A refusal as every route words its envelope: {"ok": false, "error": {"code": ..., "message": ...}}.
void replyRefusal(standin_http::Responder& r, int status, const std::string& code, const std::string& message);
// The gate's first half: a caller refused when no workspace is known here (nor, where `storeRequired`, a store)
// or without read rights in the workspace; false once that refusal is sent.
bool admitsReader(const IngestCloud& cloud, const standin_http::RecordedRequest& request, standin_http::Responder& r,
                  bool storeRequired);

struct CompanyReadRoute {
  const char* name;              // posted to /v1/rpc/<name>; read only while the route is added
  const char* companyKey;        // the body's company member: "companyGuid" or "company_guid"
  bool companyRequired = false;  // a body without it is refused with 400 "<key> is required"
  bool storeRequired = false;    // no store is refused as no workspace is
  bool objectBody = false;       // a body that is not a JSON object is refused with 400
  // Books never synced here (or no company named): the shipped fixture answers where there is one, behind the
  // fixtures' own gate.
  bool fixtureWhenUnsynced = false;
};

// Refuses a caller without a workspace or read rights there, and a company another account holds; then `call`
// answers from the store as {"ok": true, "data": ...}, an IngestRefusalError it throws becoming that refusal.
void addCompanyReadRoute(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud, CompanyReadRoute route,
                         std::function<Json(pg_conn*, const Json&)> call);
// The same gate for a route whose answer is large: `call` gives the "data" member's JSON text, spliced into
// the envelope as it is.
void addCompanyReadTextRoute(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud, CompanyReadRoute route,
                             std::function<std::string(pg_conn*, const Json&)> call);
// The same gate for a route that writes its reply itself (a stream, or one of several envelopes).
void addCompanyReadReplyRoute(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud, CompanyReadRoute route,
                              std::function<void(pg_conn*, const Json&, std::shared_ptr<standin_http::Responder>)> answer);
// {"ok": true, "data": <data>} with the JSON text `data` spliced in as it is.
void replyDataText(standin_http::Responder& r, const std::string& data);

}  // namespace cloud_standin
