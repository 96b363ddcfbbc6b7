/*
 * Answers the cloud's workspace calls from one in-memory WorkspaceBook, so what one call changes
 * the next one sees. registerWorkspaceRoutes seeds the book, then adds a POST route per handler;
 * the route turns away a request without a user, and the handler finds the caller's row, checks
 * the right and reads or edits the book. A person's access is held twice, as a row in accounts or
 * invitations and as a line on the team list in members, and the handlers that change access keep
 * the two in step. The refuseUnless functions are gates that read the same rows and change
 * nothing.
 */
#include "standins/cloud/workspace_routes.h"
#include "standins/cloud/account_routes.h"

#include "standins/cloud/cloud_standin.h"

#include <QDateTime>
#include <QFile>

namespace cloud_standin {

namespace {

// A success carries "data" and a refusal carries "error" with a code and a message, so a reader of
// the reply can branch on "ok" alone.
Json ok(Json data) { return Json{{"ok", true}, {"data", std::move(data)}}; }
Json refusal(const char* code, const char* message) {
  return Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}};
}

// Gives an empty string alike for a body that is no object, a missing key and a value that is not
// a string, so callers need one emptiness check. The contains test comes first because the const
// operator[] of nlohmann json must not be asked for an absent key.
std::string text(const Json& body, const char* key) {
  const Json* v = body.is_object() && body.contains(key) ? &body[key] : nullptr;
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

// Compares the stored text exactly, capitals included, unlike isUser. The pointer goes into the
// list itself and holds only until an element is added or erased.
Json* findBy(Json& list, const char* key, const std::string& value) {
  for (Json& item : list)
    if (item.is_object() && item.value(key, std::string()) == value) return &item;
  return nullptr;
}

// A workspace name of nothing but white space (spaces, tabs, line feeds) is no name.
bool blankName(const std::string& name) { return QString::fromStdString(name).trimmed().isEmpty(); }

// Active owners of a member list.
int activeOwners(const Json& list) {
  // Only owners who have joined count: one active owner, one pending owner and an active admin
  // give 1, so that one owner can be neither demoted nor removed.
  int n = 0;
  for (const Json& x : list)
    if (x.is_object() && x.value("role", std::string()) == "owner" && x.value("status", std::string()) == "active") ++n;
  return n;
}

void eraseBy(Json& list, const char* key, const std::string& value) {
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->is_object() && it->value(key, std::string()) == value) {
      // Erasing makes the iterator invalid, so the function returns at once and takes out the
      // first match alone.
      list.erase(it);
      return;
    }
}

void seed(WorkspaceBook& book) {
  QFile f(CloudStandin::defaultFixturesDir() + QStringLiteral("/workspaces.json"));
  // Without a readable fixture the book keeps its empty defaults and the routes still work.
  if (!f.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = f.readAll();
  // The last argument turns parse exceptions off: broken text gives a discarded value, which is
  // not an object, so the next line leaves the book as it was.
  const Json doc = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
  if (!doc.is_object()) return;
  book.accounts = doc.value("accounts", Json::array());
  book.invitations = doc.value("invitations", Json::array());
  book.members = doc.value("members", Json::object());
}

// Whether a row names this user (e-mail addresses compare without case or surrounding space).
bool isUser(const Json& row, const QString& user) {
  // A blank user matches no row; otherwise a request without a user would own any row whose
  // address is blank.
  if (!row.is_object() || user.trimmed().isEmpty()) return false;
  const auto it = row.find("user_email");
  return it != row.end() && it->is_string() &&
         QString::fromStdString(it->get<std::string>()).trimmed().compare(user.trimmed(), Qt::CaseInsensitive) == 0;
}

// Ignores the status, so it finds pending and active rows alike; membershipOf is the lookup that
// wants an active member. isUser stands first in the test because value() throws on a row that is
// not an object.
Json* ownRow(Json& list, const std::string& accountId, const QString& user) {
  for (Json& m : list)
    if (isUser(m, user) && m.value("account_id", std::string()) == accountId) return &m;
  return nullptr;
}

// The pointer goes into b.accounts and is good only while no row is added or erased there, so a
// handler must read what it needs from it before changing that array.
const Json* callerIn(const WorkspaceBook& b, const std::string& accountId, const QString& user) {
  return membershipOf(b, user, accountId);
}

// Rows of other users are theirs alone; anything that is not a row at all is passed on as it is.
Json visibleTo(const Json& list, const QString& user) {
  Json out = Json::array();
  for (const Json& row : list)
    if (!row.is_object() || isUser(row, user)) out.push_back(row);
  return out;
}

// Permissions count only for the role "custom": an admin row with a permissions object gains
// nothing from it here. Anything but the boolean true, such as the text "true", is no grant.
bool granted(const Json* m, const char* permission) {
  if (!m || m->value("role", std::string()) != "custom") return false;
  const Json p = m->value("permissions", Json::object());
  return p.is_object() && p.contains(permission) && p[permission].is_boolean() && p[permission].get<bool>();
}

// A null row gives an empty role, which matches none of the names passed in, so a caller who is
// not a member ends in a refusal without a null check of its own.
bool hasRole(const Json* m, std::initializer_list<const char*> roles) {
  const std::string role = m ? m->value("role", std::string()) : std::string();
  for (const char* r : roles)
    if (role == r) return true;
  return false;
}

// The cloud decides rights itself, whatever the device showed.
bool mayManageWorkspace(const Json* m) { return hasRole(m, {"owner", "admin"}) || granted(m, "manage_workspace"); }
// Narrower than managing: an admin can rename a workspace yet not delete it, and a custom role
// needs delete_workspace itself.
bool mayDeleteWorkspace(const Json* m) { return hasRole(m, {"owner"}) || granted(m, "delete_workspace"); }
bool mayManageTeam(const Json* m) { return hasRole(m, {"owner", "admin"}) || granted(m, "manage_team"); }

// The handlers are lambdas with deduced return types, so this must give exactly std::pair<int,
// Json>, the type of their other returns.
std::pair<int, Json> forbidden() {
  return {403, refusal("forbidden", "You do not have permission to do this in this workspace.")};
}

std::pair<int, Json> signInFirst() { return {401, refusal("unauthorized", "Sign in first.")}; }

// A member's role changes on the team list and in their own membership alike.
void setMemberAccess(WorkspaceBook& b, const std::string& accountId, const std::string& email, const Json& role,
                     const Json& permissions) {
  const QString user = QString::fromStdString(email);
  // Rows change in place, and a user with no row in either list is passed over, so a new
  // invitation has to be in the list before this runs.
  for (Json* list : {&b.accounts, &b.invitations})
    if (Json* row = ownRow(*list, accountId, user)) {
      (*row)["role"] = role;
      (*row)["permissions"] = permissions;
    }
}

// Everything that lets this user into the workspace: membership and open invitation.
void dropAccess(WorkspaceBook& b, const std::string& accountId, const std::string& email) {
  const QString user = QString::fromStdString(email);
  // Both lists are walked to the end, so repeated rows go too. erase gives the element after the
  // erased one, which is why the loop header does not step on.
  for (Json* list : {&b.accounts, &b.invitations})
    for (auto it = list->begin(); it != list->end();)
      it = isUser(*it, user) && it->value("account_id", std::string()) == accountId ? list->erase(it) : it + 1;
}

// Only records the outcome on the team-list line. The error is erased as well as set because a
// resend reuses the line: after a "failed" attempt with an error text, a resend under "sent" must
// not keep the old text.
void mailInvite(const WorkspaceBook& b, Json& member) {
  member["invitation_email_status"] = b.inviteEmailStatus;
  if (b.inviteEmailStatus == "sent" || b.inviteEmailError.empty())
    member.erase("invitation_email_error");
  else
    member["invitation_email_error"] = b.inviteEmailError;
}

using Call = std::function<std::pair<int, Json>(WorkspaceBook&, const RecordedRequest&, const Json&)>;

}  // namespace

// An empty workspace is turned down first, since a row without an account_id reads as "" and would
// match it. A row without a status counts as active; "pending" or "invited" does not.
const Json* membershipOf(const WorkspaceBook& book, const QString& user, const std::string& workspace) {
  if (workspace.empty()) return nullptr;
  for (const Json& m : book.accounts)
    if (isUser(m, user) && m.value("account_id", std::string()) == workspace &&
        m.value("status", std::string("active")) == "active")
      return &m;
  return nullptr;
}

// Sync, Review and ManageCompanies each finish in their own branch, so the last two checks speak
// for Read alone. Without the header a Read gets 400, while the others find no membership, match
// no role and answer 403 role_restricted.
std::optional<AccessRefusal> refuseUnlessMember(const WorkspaceBook& book, const RecordedRequest& request,
                                                WorkspaceRight right) {
  if (request.user.trimmed().isEmpty()) return AccessRefusal{401, refusal("unauthorized", "Sign in first.")};
  const std::string workspace = request.header("x-account-id").toStdString();
  const Json* m = membershipOf(book, request.user, workspace);
  if (right == WorkspaceRight::Sync) {
    // The roles that sync, or the permission sync_data granted to the member whatever their role.
    const Json perms = m ? m->value("permissions", Json::object()) : Json::object();
    // This local name hides the function granted(), which accepts only the role "custom"; calling
    // that one here would shut out a viewer whose sync_data is true.
    const bool granted = perms.is_object() && perms.contains("sync_data") && perms["sync_data"].is_boolean() &&
                         perms["sync_data"].get<bool>();
    const bool may = hasRole(m, {"owner", "admin", "data_operator"}) || granted;
    if (!may)
      return AccessRefusal{403, refusal("role_restricted",
                                        "You don’t have access to sync data in this workspace. Ask an owner or admin "
                                        "of this workspace to do it for you.")};
    return std::nullopt;
  }
  if (right == WorkspaceRight::Review) {
    if (!hasRole(m, {"owner", "admin", "auditor"}) && !granted(m, "review_data"))
      return AccessRefusal{403, refusal("role_restricted",
                                        "You don’t have access to review data in this workspace. Ask an owner or "
                                        "admin of this workspace to do it for you.")};
    return std::nullopt;
  }
  if (right == WorkspaceRight::ManageCompanies) {
    // The shared demo-viewer login is refused whatever role its membership names.
    const bool demoViewer = request.user.trimmed().toLower().toStdString() == book.demoViewerEmail;
    if (demoViewer || (!hasRole(m, {"owner", "admin", "data_operator"}) && !granted(m, "manage_company_data")))
      return AccessRefusal{403, refusal("role_restricted",
                                        "You don’t have access to manage company data in this workspace. Ask an "
                                        "owner or admin of this workspace to do it for you.")};
    return std::nullopt;
  }
  if (workspace.empty()) return AccessRefusal{400, refusal("no_workspace_selected", "Choose a workspace first.")};
  if (!m) return AccessRefusal{403, refusal("forbidden", "You are not a member of this workspace.")};
  return std::nullopt;
}

std::optional<AccessRefusal> refuseUnlessSignedIn(const WorkspaceBook& book, const RecordedRequest& request) {
  if (request.user.trimmed().isEmpty()) return AccessRefusal{401, refusal("unauthorized", "Sign in first.")};
  // An absent header and an empty one differ: without the header the call goes on, with an empty
  // one the Read check answers 400.
  if (!request.hasHeader("x-account-id")) return std::nullopt;
  return refuseUnlessMember(book, request, WorkspaceRight::Read);
}

std::optional<AccessRefusal> refuseUnlessCompanyHere(const WorkspaceBook& book, const RecordedRequest& request) {
  if (!book.companyHolder) return std::nullopt;
  const Json body = request.json();
  if (!body.is_object()) return std::nullopt;
  const std::string workspace = request.header("x-account-id").toStdString();
  // Both spellings are checked, not just the first one found, so a company of another workspace
  // under the second key is still refused.
  for (const char* key : {"companyGuid", "company_guid"}) {
    const auto it = body.find(key);
    // Null and "" count as naming no company. A number or an object is not skipped: text() turns
    // it into "" and the GUID check decides on that.
    if (it == body.end() || it->is_null() || (it->is_string() && it->get_ref<const std::string&>().empty())) continue;
    const std::string guid = text(body, key);
    if (!isTallyCompanyGuid(guid))
      return AccessRefusal{400, refusal("invalid_request", "This is not a company GUID as Tally writes it.")};
    std::string holder;
    try {
      // A lookup that throws becomes a 500, so it is not mistaken for a company that nobody holds.
      holder = book.companyHolder(guid);
    } catch (const std::exception&) {
      return AccessRefusal{500, refusal("internal", "The company could not be looked up.")};
    }
    // With ws-100 selected, the holders "" and "ws-100" pass and "ws-101" gives 403.
    if (!holder.empty() && holder != workspace)
      return AccessRefusal{403, refusal("forbidden", "This company belongs to another workspace.")};
  }
  return std::nullopt;
}

namespace {

// The calls on the caller's workspaces and invitations.
std::vector<std::pair<const char*, Call>> workspaceAccountCalls() {
  return {
    {"listMyAccounts", [](WorkspaceBook& b, const RecordedRequest& r, const Json&) {
       // visibleTo returns a copy, so the counts filled in below go out with the reply while the
       // book keeps its own.
       Json accounts = visibleTo(b.accounts, r.user);
       // A workspace's count is the companies whose books it holds, so it agrees with what was synced.
       if (b.companyCount)
         for (Json& a : accounts)
           if (a.is_object() && a.contains("account_id") && a["account_id"].is_string())
             a["company_count"] = b.companyCount(a["account_id"].get<std::string>());
       return std::pair{200, ok(Json{{"accounts", std::move(accounts)}})};
     }},
    {"listAccountInvitations", [](WorkspaceBook& b, const RecordedRequest& r, const Json&) {
       return std::pair{200, ok(Json{{"invitations", visibleTo(b.invitations, r.user)}})};
     }},
    {"createAccount", [](WorkspaceBook& b, const RecordedRequest& r, const Json& body) {
       // The name is stored as typed; blankName trims only its own copy. Ids come from nextId, so
       // from the default of 100 the first workspace is "ws-100" and the next "ws-101".
       const std::string name = text(body, "accountName");
       if (blankName(name)) return std::pair{400, refusal("invalid_name", "Enter a name for the workspace.")};
       // The owner is whoever the token names, whatever else the request says.
       Json m{{"account_id", "ws-" + std::to_string(b.nextId++)},
              {"account_name", name},
              {"user_email", r.user.trimmed().toLower().toStdString()},
              {"role", "owner"},
              {"status", "active"},
              {"permissions", Json::object()},
              {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()},
              {"company_count", 0}};
       // Pushed as a copy because m is read again below. The owner goes into both places: the
       // accounts row gives the rights, and the members line shows them on the team and counts in
       // activeOwners.
       b.accounts.push_back(m);
       b.members[m["account_id"].get<std::string>()] =
           Json::array({{{"account_id", m["account_id"]}, {"user_email", m["user_email"]}, {"role", "owner"},
                         {"status", "active"}}});
       return std::pair{200, ok(Json{{"account", m}})};
     }},
    {"updateAccount", [](WorkspaceBook& b, const RecordedRequest& r, const Json& body) {
       const std::string id = text(body, "accountId");
       const Json* caller = callerIn(b, id, r.user);
       // An unknown workspace and one the caller is not in get the same 404; 403 is kept for
       // members without the right.
       if (!caller) return std::pair{404, refusal("not_found", "That workspace was not found.")};
       if (!mayManageWorkspace(caller)) return forbidden();
       const std::string name = text(body, "accountName");
       if (blankName(name)) return std::pair{400, refusal("invalid_name", "Enter a name for the workspace.")};
       // The name is the workspace's: every member's listing shows the new one.
       for (Json* list : {&b.accounts, &b.invitations})
         for (Json& row : *list)
           if (row.is_object() && row.value("account_id", std::string()) == id) row["account_name"] = name;
       // Looked up after the loop, so the reply carries the new name.
       return std::pair{200, ok(Json{{"account", *callerIn(b, id, r.user)}})};
     }},
    {"deleteAccount", [](WorkspaceBook& b, const RecordedRequest& r, const Json& body) {
       const std::string id = text(body, "accountId");
       const Json* caller = callerIn(b, id, r.user);
       if (!caller) return std::pair{404, refusal("not_found", "That workspace was not found.")};
       if (!mayDeleteWorkspace(caller)) return forbidden();
       // Counts the caller's own listed rows, whatever their role: with one row the answer is 409,
       // with two either workspace may go if the caller holds the right there.
       if (visibleTo(b.accounts, r.user).size() == 1)
         return std::pair{409, refusal("last_workspace", "You must keep at least one workspace.")};
       // The cloud copy of every company in it goes with it, as the app's warning says.
       if (b.dropCompaniesOf) {
         // Runs before any row is erased, so when it throws the workspace is still listed with its
         // team and the call can be repeated.
         try {
           b.dropCompaniesOf(id);
         } catch (const std::exception&) {
           return std::pair{500, refusal("internal", "The workspace's companies could not be removed.")};
         }
       }
       // Comes after the books are dropped, so a failed drop does not reach it.
       if (b.forgetCompany) b.forgetCompany(id, std::string());
       // Takes out the rows of every user, not just the caller's; left behind, they would list a
       // workspace whose team is gone.
       for (Json* list : {&b.accounts, &b.invitations})
         for (auto it = list->begin(); it != list->end();)
           it = it->is_object() && it->value("account_id", std::string()) == id ? list->erase(it) : it + 1;
       b.members.erase(id);
       return std::pair{200, ok(Json::object())};
     }},
    {"acceptAccountInvitation", [](WorkspaceBook& b, const RecordedRequest& r, const Json& body) {
       const std::string id = text(body, "accountId");
       Json* inv = ownRow(b.invitations, id, r.user);
       if (!inv) return std::pair{404, refusal("not_found", "That invitation was not found.")};
       // A copy, because dropAccess erases the row inv points to. dropAccess also clears an
       // earlier accounts row, so accepting does not leave the user listed twice.
       Json m = *inv;
       m["status"] = "active";
       dropAccess(b, id, m.value("user_email", std::string()));
       b.accounts.push_back(m);
       // find is used instead of operator[], which would add a null entry for a workspace without
       // a team list.
       if (auto list = b.members.find(id); list != b.members.end() && list->is_array())
         if (Json* member = ownRow(*list, id, r.user)) (*member)["status"] = "active";
       return std::pair{200, ok(Json{{"account", m}})};
     }},
    {"declineAccountInvitation", [](WorkspaceBook& b, const RecordedRequest& r, const Json& body) {
       const std::string id = text(body, "accountId");
       // With no matching invitation nothing changes and the reply is still 200, so declining
       // twice gives the same answer.
       if (Json* inv = ownRow(b.invitations, id, r.user)) {
         // Read now, since the loop below erases the row inv points to.
         const std::string email = inv->value("user_email", std::string());
         for (auto it = b.invitations.begin(); it != b.invitations.end();)
           it = isUser(*it, r.user) && it->value("account_id", std::string()) == id ? b.invitations.erase(it) : it + 1;
         // The team line goes only while it is not active: someone already on the team who
         // declines a leftover invitation stays on it.
         if (auto list = b.members.find(id); list != b.members.end() && list->is_array())
           if (Json* member = ownRow(*list, id, r.user); member && member->value("status", std::string()) != "active")
             eraseBy(*list, "user_email", member->value("user_email", email));
       }
       return std::pair{200, ok(Json::object())};
     }},
  };
}

// The calls on a workspace's team: its members, invitations sent and removals.
std::vector<std::pair<const char*, Call>> workspaceMemberCalls() {
  return {
    {"listAccountMembers", [](WorkspaceBook& b, const RecordedRequest& r, const Json&) {
       const std::string id = r.header("x-account-id").toStdString();
       if (id.empty()) return std::pair{400, refusal("no_workspace_selected", "Choose a workspace first.")};
       // Only someone on the workspace sees who else is.
       if (!callerIn(b, id, r.user)) return forbidden();
       return std::pair{200, ok(Json{{"members", b.members.value(id, Json::array())}})};
     }},
    {"inviteAccountMember", [](WorkspaceBook& b, const RecordedRequest& r, const Json& body) {
       const std::string id = r.header("x-account-id").toStdString();
       if (id.empty()) return std::pair{400, refusal("no_workspace_selected", "Choose a workspace first.")};
       const Json* caller = callerIn(b, id, r.user);
       if (!mayManageTeam(caller)) return forbidden();
       // operator[] makes a null entry when the workspace has no list yet, and the next line turns
       // it into an array. The right is checked before this, so a forbidden call adds no entry.
       Json& list = b.members[id];
       if (!list.is_array()) list = Json::array();
       const std::string email = text(body, "email");
       if (QString::fromStdString(email).trimmed().isEmpty())
         return std::pair{400, refusal("invalid_email", "Enter a valid email address.")};
       Json* m = findBy(list, "user_email", email);
       const bool callerOwns = hasRole(caller, {"owner"});
       // Only an owner may hand out the owner role or change an owner's line; an admin trying
       // either gets 403.
       if (!callerOwns && (text(body, "role") == "owner" || hasRole(m, {"owner"}))) return forbidden();
       // Guards against demotion: with one active owner, making them "admin" gives 409, and with
       // two the same call passes. Naming an owner as owner again loses nothing and goes through.
       if (m && hasRole(m, {"owner"}) && m->value("status", std::string()) == "active" && text(body, "role") != "owner" &&
           activeOwners(list) < 2)
         return std::pair{409, refusal("last_owner", "A workspace needs at least one owner.")};
       const Json role = text(body, "role");
       const Json permissions = body.value("permissions", Json::object());
       // Someone already on the list skips this block, so a repeated invitation changes role and
       // permissions but leaves the status and the mail outcome alone.
       if (!m) {
         // A new member waits as "pending" until they sign in; the team screen counts that status.
         list.push_back({{"account_id", id}, {"user_email", email}, {"status", "pending"}});
         m = &list.back();
         mailInvite(b, *m);
         // A user who already has a row for this workspace gets no second one. The new invitation
         // has no role yet; setMemberAccess below fills it in and so has to come after it.
         if (!ownRow(b.accounts, id, QString::fromStdString(email)) &&
             !ownRow(b.invitations, id, QString::fromStdString(email)))
           b.invitations.push_back({{"account_id", id},
                                    {"account_name", caller->value("account_name", std::string())},
                                    {"user_email", email},
                                    {"status", "invited"}});
       }
       (*m)["role"] = role;
       (*m)["permissions"] = permissions;
       setMemberAccess(b, id, email, role, permissions);
       return std::pair{200, ok(Json{{"member", *m}})};
     }},
    {"resendAccountInvitation", [](WorkspaceBook& b, const RecordedRequest& r, const Json& body) {
       // An empty header needs no check of its own here: membershipOf gives null for it and the
       // answer is 403.
       const std::string id = r.header("x-account-id").toStdString();
       if (!mayManageTeam(callerIn(b, id, r.user))) return forbidden();
       Json& list = b.members[id];
       Json* m = list.is_array() ? findBy(list, "user_email", text(body, "email")) : nullptr;
       if (!m) return std::pair{404, refusal("not_found", "That member was not found.")};
       mailInvite(b, *m);
       return std::pair{200, ok(Json{{"member", *m}})};
     }},
    {"removeAccountMember", [](WorkspaceBook& b, const RecordedRequest& r, const Json& body) {
       const std::string id = r.header("x-account-id").toStdString();
       const Json* caller = callerIn(b, id, r.user);
       if (!mayManageTeam(caller)) return forbidden();
       Json& list = b.members[id];
       Json* m = list.is_array() ? findBy(list, "user_email", text(body, "email")) : nullptr;
       // An address not on the list skips both blocks and ends in 200. A pending owner can be
       // removed by an owner even when one active owner is left, because the pending one never
       // counted.
       if (m && hasRole(m, {"owner"})) {
         if (!hasRole(caller, {"owner"})) return forbidden();
         if (m->value("status", std::string()) == "active" && activeOwners(list) < 2)
           return std::pair{409, refusal("last_owner", "A workspace needs at least one owner.")};
       }
       if (m) {
         // A removed member loses the workspace itself, not only their line on the team list.
         dropAccess(b, id, text(body, "email"));
         eraseBy(list, "user_email", text(body, "email"));
       }
       return std::pair{200, ok(Json::object())};
     }},
  };
}

}  // namespace

std::shared_ptr<WorkspaceBook> registerWorkspaceRoutes(CloudStandin& standin) {
  auto book = std::make_shared<WorkspaceBook>();
  seed(*book);
  std::vector<std::pair<const char*, Call>> calls = workspaceAccountCalls();
  for (auto& call : workspaceMemberCalls()) calls.push_back(std::move(call));
  // Each route keeps its own copy of the handler and a share of the book, so the book lives at
  // least as long as the routes that use it.
  for (const auto& [name, fn] : calls) {
    standin.addRoute("POST", QByteArray("/v1/rpc/") + name,
                     [book, fn](const RecordedRequest& r, std::shared_ptr<Responder> responder) {
                       // Checked once for the whole set, before the body is read, so the handlers
                       // can rely on a user being there.
                       if (r.user.trimmed().isEmpty()) {
                         const auto [status, envelope] = signInFirst();
                         return responder->replyJson(status, envelope);
                       }
                       const auto [status, envelope] = fn(*book, r, r.json());
                       responder->replyJson(status, envelope);
                     });
  }
  return book;
}

// Leaves the book in r.workspaces, so running this again with the same struct adds no second set
// of routes.
void wireWorkspacesRouteFile(CloudStandin& s, CloudAccountRoutes& r) {
  // A book the caller made comes with its routes already wired.
  if (!r.workspaces) r.workspaces = registerWorkspaceRoutes(s);
}

}  // namespace cloud_standin
