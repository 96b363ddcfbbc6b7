/*
 * Answers the two calls by which a signed-in user previews and then carries out the deletion of
 * their account, both working on one shared WorkspaceBook. Each call sorts the user's active
 * memberships afresh through deletionHoldingsOf, so preview and deletion follow one rule for what
 * goes and what is only left. A deletion needs no preview before it. It takes the solely owned
 * workspaces first, then the user's rows elsewhere, then the device records, and counts itself
 * last.
 */
#include "standins/cloud/account_deletion_routes.h"
#include "standins/cloud/account_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/device_routes.h"
#include "standins/cloud/workspace_routes.h"

#include <nlohmann/json.hpp>

namespace cloud_standin {

namespace {

Json deletionOk(Json data) { return Json{{"ok", true}, {"data", std::move(data)}}; }
Json deletionRefusal(const char* code, const char* message) {
  return Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}};
}

// An absent key, a value that is no string and a row that is no object read as empty text, so an
// odd row fails a comparison instead of throwing.
std::string deletionField(const Json& row, const char* key) {
  return row.is_object() && row.contains(key) && row[key].is_string() ? row[key].get<std::string>() : std::string();
}

bool deletionActive(const Json& row) { return deletionField(row, "status") == "active"; }

// Normalises the row's side only, so `user` must come in already trimmed and in lower case, as
// both handlers prepare it.
bool deletionSameUser(const Json& row, const std::string& user) {
  return QString::fromStdString(deletionField(row, "user_email")).trimmed().toLower().toStdString() == user;
}

// Whether someone besides the user owns the workspace, on its team list or by their membership.
bool deletionOtherOwner(const WorkspaceBook& book, const std::string& workspace, const std::string& user) {
  auto owns = [&](const Json& row) {
    return deletionField(row, "role") == "owner" && deletionActive(row) && !deletionSameUser(row, user);
  };
  // Account rows of all workspaces share one list and need the account_id test; the team list
  // below is already keyed by workspace.
  for (const Json& row : book.accounts)
    if (deletionField(row, "account_id") == workspace && owns(row)) return true;
  if (const auto team = book.members.find(workspace); team != book.members.end() && team->is_array())
    for (const Json& row : *team)
      if (owns(row)) return true;
  return false;
}

// The caller's active memberships: the workspaces that go with them (they alone own them) and the ones
// they only leave.
struct DeletionHoldings {
  // Copies of the rows, since deleteMyAccount erases from the book's accounts while it still walks
  // this list.
  std::vector<Json> owned;
  std::vector<Json> memberOf;
};

DeletionHoldings deletionHoldingsOf(const WorkspaceBook& book, const std::string& user) {
  DeletionHoldings h;
  for (const Json& row : book.accounts) {
    if (deletionField(row, "user_email") != user || !deletionActive(row)) continue;
    // Sole owner of W1, one of two active owners of W2 and plain member of W3: `owned` gets W1,
    // `memberOf` gets W2 and W3.
    const bool goes = deletionField(row, "role") == "owner" && !deletionOtherOwner(book, deletionField(row, "account_id"), user);
    (goes ? h.owned : h.memberOf).push_back(row);
  }
  return h;
}

void deletionEraseRows(Json& list, const std::function<bool(const Json&)>& gone) {
  if (!list.is_array()) return;
  // erase returns the element after the removed one; stepping on as well would skip b in [a, b, c]
  // once a is gone.
  for (auto it = list.begin(); it != list.end();) it = gone(*it) ? list.erase(it) : it + 1;
}

}  // namespace

void registerAccountDeletionRoutes(CloudStandin& standin, std::shared_ptr<WorkspaceBook> workspaces,
                                   std::shared_ptr<AccountDeletionCloud> cloud) {
  standin.addRoute("POST", "/v1/rpc/previewMyAccountDeletion",
                   [workspaces, cloud](const RecordedRequest& r, std::shared_ptr<Responder> out) {
                     const std::string user = r.user.trimmed().toLower().toStdString();
                     // Without this check an empty user would equal every row lacking a
                     // user_email, as deletionField reads those as empty too.
                     if (user.empty()) return out->replyJson(401, deletionRefusal("unauthorized", "Sign in first."));
                     const DeletionHoldings h = deletionHoldingsOf(*workspaces, user);
                     Json owned = Json::array();
                     for (const Json& row : h.owned) {
                       const std::string id = deletionField(row, "account_id");
                       Json others = Json::array();
                       for (const Json& m : workspaces->members.value(id, Json::array()))
                         if (deletionActive(m) && deletionField(m, "user_email") != user) others.push_back(deletionField(m, "user_email"));
                       // The hook wins when set, and is looked up at each call; otherwise the
                       // row's own figure counts, or 0 when it has none.
                       const int count = cloud->companyCount ? cloud->companyCount(id) : row.value("company_count", 0);
                       owned.push_back({{"accountName", deletionField(row, "account_name")},
                                        {"companyCount", count},
                                        {"otherMembers", others}});
                     }
                     Json memberOf = Json::array();
                     for (const Json& row : h.memberOf) memberOf.push_back(deletionField(row, "account_name"));
                     out->replyJson(200, deletionOk(Json{{"email", user}, {"ownedWorkspaces", owned}, {"memberOf", memberOf}}));
                   });

  standin.addRoute("POST", "/v1/rpc/deleteMyAccount",
                   [workspaces, cloud](const RecordedRequest& r, std::shared_ptr<Responder> out) {
                     const std::string user = r.user.trimmed().toLower().toStdString();
                     if (user.empty()) return out->replyJson(401, deletionRefusal("unauthorized", "Sign in first."));
                     const DeletionHoldings h = deletionHoldingsOf(*workspaces, user);
                     WorkspaceBook& b = *workspaces;
                     try {
                       for (const Json& row : h.owned) {
                         const std::string id = deletionField(row, "account_id");
                         // Books go before the rows: if the hook throws, the membership is still
                         // in the book and a repeated call finds the workspace again.
                         if (cloud->deleteBooks) cloud->deleteBooks(id);
                         if (b.forgetCompany) b.forgetCompany(id, std::string());
                         // The workspace goes for every member, and with it every open invitation to it.
                         for (Json* list : {&b.accounts, &b.invitations})
                           deletionEraseRows(*list, [&](const Json& x) { return deletionField(x, "account_id") == id; });
                         b.members.erase(id);
                       }
                     } catch (const std::exception&) {
                       // Workspaces finished before the throw stay removed; the user's other rows,
                       // the device records and the counter are not touched.
                       return out->replyJson(500, deletionRefusal("internal", "The account could not be deleted."));
                     }
                     // Elsewhere only the caller's own place goes.
                     for (Json* list : {&b.accounts, &b.invitations})
                       deletionEraseRows(*list, [&](const Json& x) { return deletionField(x, "user_email") == user; });
                     for (auto& [id, list] : b.members.items())
                       deletionEraseRows(list, [&](const Json& x) { return deletionField(x, "user_email") == user; });
                     // A later sign-up with the same address starts with no devices of this one.
                     if (cloud->devices) cloud->devices->forget(QString::fromStdString(user));
                     ++cloud->deletions;
                     out->replyJson(200, deletionOk(Json::object()));
                   });
}

// The hooks are read through the shared object, so they may be set after wiring; putting another
// object into r.deletion then has no effect on the routes.
void wireAccountDeletionRouteFile(CloudStandin& s, CloudAccountRoutes& r) {
  registerAccountDeletionRoutes(s, r.workspaces, r.deletion);
}

}  // namespace cloud_standin
