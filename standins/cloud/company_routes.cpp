/*
 * Keeps a type for each company and, on request, serves a list of companies, all in memory in one
 * shared CompanyBook. Each handler first goes through admitted(), which sends any refusal itself,
 * and then reads or changes the book. Entries hang on the x-account-id header, so the same company
 * can have a different type in each workspace. The route lambdas share ownership of the book with
 * the caller, who can therefore go on filling it after registration.
 */
#include "standins/cloud/company_routes.h"
#include "standins/cloud/account_routes.h"

namespace cloud_standin {

namespace {

Json companyOk(Json data) { return Json{{"ok", true}, {"data", std::move(data)}}; }
Json companyRefusal(const char* code, const char* message) {
  return Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}};
}

// The character 0x1f parts the two halves; without it "ab" + "c" and "a" + "bc" would land on the
// same entry. Reading and setting must both build the key here to meet.
QString key(const RecordedRequest& r, const QString& guid) {
  return QString::fromUtf8(r.header("x-account-id")) + QChar(0x1f) + guid;
}

// Answers the refusal when the caller may not make the call; true when they may.
bool admitted(const WorkspaceBook& workspaces, const RecordedRequest& r, WorkspaceRight right,
              const std::shared_ptr<Responder>& out) {
  // The company check runs only for a caller who passed the membership check, so a request failing
  // both gets the membership refusal. After false the reply is already sent, and the handler must
  // return without answering again.
  auto refused = refuseUnlessMember(workspaces, r, right);
  if (!refused) refused = refuseUnlessCompanyHere(workspaces, r);
  if (refused) out->replyJson(refused->status, refused->envelope);
  return !refused;
}

}  // namespace

std::shared_ptr<CompanyBook> registerCompanyRoutes(CloudStandin& standin, std::shared_ptr<WorkspaceBook> workspaces,
                                                   bool withList) {
  auto book = std::make_shared<CompanyBook>();
  // Has to come before the lambdas copy the pointer, since admitted() dereferences it on each
  // call.
  if (!workspaces) workspaces = std::make_shared<WorkspaceBook>();
  standin.addRoute("POST", "/v1/rpc/getCompanyType", [book, workspaces](const RecordedRequest& r,
                                                                         std::shared_ptr<Responder> out) {
    if (!admitted(*workspaces, r, WorkspaceRight::Read, out)) return;
    const QString guid = json::trimmedString(r.json(), "companyGuid");
    if (guid.isEmpty()) return out->replyJson(400, companyRefusal("invalid_request", "companyGuid is required."));
    // A company with no stored type is no error: the answer is 200 with companyType null.
    // constFind leaves the book unchanged, so asking adds no entry.
    const auto it = book->types.constFind(key(r, guid));
    out->replyJson(200, companyOk(Json{{"companyGuid", json::toStd(guid)},
                                {"companyType", it == book->types.constEnd() ? Json(nullptr) : json::fromQString(*it)}}));
  });
  standin.addRoute("POST", "/v1/rpc/setCompanyType", [book, workspaces](const RecordedRequest& r,
                                                                         std::shared_ptr<Responder> out) {
    if (!admitted(*workspaces, r, WorkspaceRight::Sync, out)) return;
    const Json body = r.json();
    const QString guid = json::trimmedString(body, "companyGuid");
    const QString type = json::trimmedString(body, "companyType");
    if (guid.isEmpty()) return out->replyJson(400, companyRefusal("invalid_request", "companyGuid is required."));
    // Only the three current ids are ever stored.
    if (type != QStringLiteral("type_1") && type != QStringLiteral("type_2") && type != QStringLiteral("type_3"))
      return out->replyJson(400, companyRefusal("invalid_request", "companyType is not a known type."));
    // Reached only after the right, the GUID and the type have passed, so a refused call leaves
    // the earlier type standing; an accepted one replaces it.
    book->types.insert(key(r, guid), type);
    out->replyJson(200, companyOk(Json{{"companyGuid", json::toStd(guid)}, {"companyType", json::toStd(type)}}));
  });
  if (withList)
    standin.addRoute("POST", "/v1/rpc/listMyCompanies", [book, workspaces](const RecordedRequest& r,
                                                                            std::shared_ptr<Responder> out) {
      if (!admitted(*workspaces, r, WorkspaceRight::Read, out)) return;
      // A workspace with no entry gets an empty array, not null.
      const Json list = book->companies.value(QString::fromUtf8(r.header("x-account-id")), Json::array());
      out->replyJson(200, companyOk(Json{{"companies", list}}));
    });
  return book;
}

void wireCompaniesRouteFile(CloudStandin& s, CloudAccountRoutes& r) {
  r.companies = registerCompanyRoutes(s, r.workspaces, r.companyList);
}

}  // namespace cloud_standin
