/*
 * Answers a device's request for a route's SQL statements from a script. The POST route checks
 * membership and company, then passes the body to LocalRouteCloud::handle, which validates it,
 * finds the script by route name and compares the statements reported as answered with the
 * scripted rounds. The payload is sealed to the device key and wrapped in an ok envelope. Progress
 * is read from each request and not kept in the object, so a device has to report everything it
 * has answered so far.
 */
#include "standins/cloud/local_route_routes.h"
#include "standins/cloud/account_routes.h"

#include "services/server_sql/routes/query_envelope.h"

#include <QDateTime>
#include <QSet>
#include <nlohmann/json.hpp>

namespace cloud_standin {

namespace {

Json routeRefusal(const char* code, const char* message) {
  return Json{{"ok", false}, {"error", Json{{"code", code}, {"message", message}}}};
}

// The NUL byte keeps the end of the sql apart from the start of the binds. Missing binds count as
// an empty array, and types is no part of the key.
std::string keyOf(const Json& statement) {
  return statement.value("sql", std::string()) + '\0' + json::dump(statement.value("binds", Json::array())).toStdString();
}

}  // namespace

std::pair<int, Json> LocalRouteCloud::handle(const Json& body) {
  // Recorded before any check, so bodies refused below are kept as well.
  requests.push_back(body);
  const auto route = json::string(body, "route");
  const auto guid = json::string(body, "companyGuid");
  const auto publicKey = json::string(body, "devicePublicKey");
  const auto decoded = QByteArray::fromBase64Encoding(publicKey.value_or(QString()).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  // Bad base64 leaves the bytes empty, so it fails the same length test as a missing key.
  const QByteArray keyBytes = decoded ? *decoded : QByteArray();
  if (!route || !guid || keyBytes.size() != 32)
    return {400, routeRefusal("bad_request", "A route, a company and a device key are needed.")};
  // The contains test also keeps the lookup below from adding an empty script, since operator[] on
  // a QHash inserts a missing key.
  if (json::integer(body, "pgSemantics") != 2 || !scripts.contains(*route))
    return {400, routeRefusal("not_on_device", "This route is answered by the server.")};
  const LocalRouteScript& script = scripts[*route];
  if (script.kind == LocalRouteScript::Kind::ServerOnly)
    return {400, routeRefusal("not_on_device", "This route is answered by the server.")};

  const Json answered = body.value("answered", Json::array());
  QSet<QByteArray> ran;
  for (const Json& a : answered) ran.insert(QByteArray::fromStdString(keyOf(a)));

  Json statements = Json::array();
  bool complete = false;
  switch (script.kind) {
    case LocalRouteScript::Kind::Conversation: {
      complete = true;
      // With rounds [A] and [B], a device that reports nothing gets A, one that reports A gets A
      // and B, and one that reports both gets A and B with complete set.
      for (const Json& round : script.rounds) {
        bool fresh = false;
        for (const Json& s : round) {
          statements.push_back(s);
          fresh = fresh || !ran.contains(QByteArray::fromStdString(keyOf(s)));
        }
        if (fresh) {
          complete = false;
          break;
        }
      }
      break;
    }
    case LocalRouteScript::Kind::OtherStatements:
      complete = true;
      for (const Json& round : script.rounds)
        for (const Json& s : round) statements.push_back(s);
      break;
    case LocalRouteScript::Kind::NothingNew:
      if (!script.rounds.empty()) statements = script.rounds.front();
      break;
    case LocalRouteScript::Kind::NeverSettles:
      // The bind is the number of statements reported so far, 0 at first and 1 after one, so the
      // statement's key changes as the device reports.
      statements.push_back(Json{{"sql", "SELECT ? AS n"}, {"binds", Json::array({answered.size()})},
                                {"types", Json{{"n", "int"}}}});
      break;
    case LocalRouteScript::Kind::ServerOnly:
      break;
  }
  Json payload{{"route", json::toStd(*route)}, {"statements", statements}, {"complete", complete}};
  if (complete) payload["answer"] = Json{{"ok", true}, {"data", Json{{"answered", answered}}}};
  const qint64 at = now ? now() : QDateTime::currentSecsSinceEpoch();
  // With the clock at 1000 and expiresIn at 60, the expiry passed is 1060.
  const Json envelope = sealQueryEnvelope(json::dump(payload), *guid, QStringLiteral("route:") + *route,
                                          at + script.expiresIn, keyBytes);
  return {200, Json{{"ok", true}, {"data", envelope}}};
}

void registerLocalRouteRoutes(CloudStandin& standin, LocalRouteCloud& state, std::shared_ptr<WorkspaceBook> workspaces) {
  if (!workspaces) workspaces = std::make_shared<WorkspaceBook>();
  standin.addRoute("POST", "/v1/rpc/getLocalRouteQueries",
                   [&state, workspaces](const RecordedRequest& r, std::shared_ptr<Responder> responder) {
                     // The statements are the company's query text: only its workspace's members get them.
                     auto refused = refuseUnlessMember(*workspaces, r, WorkspaceRight::Read);
                     // Membership is settled first, so its refusal wins when both checks would
                     // refuse.
                     if (!refused) refused = refuseUnlessCompanyHere(*workspaces, r);
                     if (refused) return responder->replyJson(refused->status, refused->envelope);
                     const auto [status, envelope] = state.handle(r.json());
                     responder->replyJson(status, envelope);
                   });
}

void wireLocalRoutesRouteFile(CloudStandin& s, CloudAccountRoutes& r) {
  registerLocalRouteRoutes(s, r.localRoutes, r.workspaces);
}

}  // namespace cloud_standin
