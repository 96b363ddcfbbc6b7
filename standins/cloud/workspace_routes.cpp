#include "standins/cloud/workspace_routes.h"

#include "standins/cloud/cloud_standin.h"

#include <QDateTime>
#include <QFile>

namespace cloud_standin {

namespace {

Json ok(Json data) { return Json{{"ok", true}, {"data", std::move(data)}}; }
Json refusal(const char* code, const char* message) {
  return Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}};
}

std::string text(const Json& body, const char* key) {
  const Json* v = body.is_object() && body.contains(key) ? &body[key] : nullptr;
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

Json* findBy(Json& list, const char* key, const std::string& value) {
  for (Json& item : list)
    if (item.is_object() && item.value(key, std::string()) == value) return &item;
  return nullptr;
}

// A workspace name of nothing but white space (spaces, tabs, line feeds) is no name.
bool blankName(const std::string& name) { return QString::fromStdString(name).trimmed().isEmpty(); }

// Active owners of a member list.
int activeOwners(const Json& list) {
  int n = 0;
  for (const Json& x : list)
    if (x.is_object() && x.value("role", std::string()) == "owner" && x.value("status", std::string()) == "active") ++n;
  return n;
}

void eraseBy(Json& list, const char* key, const std::string& value) {
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->is_object() && it->value(key, std::string()) == value) {
      list.erase(it);
      return;
    }
}

void seed(WorkspaceBook& book) {
  QFile f(CloudStandin::defaultFixturesDir() + QStringLiteral("/workspaces.json"));
  if (!f.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = f.readAll();
  const Json doc = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
  if (!doc.is_object()) return;
  book.accounts = doc.value("accounts", Json::array());
  book.invitations = doc.value("invitations", Json::array());
  book.members = doc.value("members", Json::object());
}

// The signed-in user's own membership of a workspace, as the cloud holds it.
const Json* callerIn(const WorkspaceBook& b, const std::string& accountId) {
  for (const Json& m : b.accounts)
    if (m.is_object() && m.value("account_id", std::string()) == accountId) return &m;
  return nullptr;
}

bool granted(const Json* m, const char* permission) {
  if (!m || m->value("role", std::string()) != "custom") return false;
  const Json p = m->value("permissions", Json::object());
  return p.is_object() && p.contains(permission) && p[permission].is_boolean() && p[permission].get<bool>();
}

bool hasRole(const Json* m, std::initializer_list<const char*> roles) {
  const std::string role = m ? m->value("role", std::string()) : std::string();
  for (const char* r : roles)
    if (role == r) return true;
  return false;
}

// The cloud decides rights itself, whatever the device showed.
bool mayManageWorkspace(const Json* m) { return hasRole(m, {"owner", "admin"}) || granted(m, "manage_workspace"); }
bool mayDeleteWorkspace(const Json* m) { return hasRole(m, {"owner"}) || granted(m, "delete_workspace"); }
bool mayManageTeam(const Json* m) { return hasRole(m, {"owner", "admin"}) || granted(m, "manage_team"); }

std::pair<int, Json> forbidden() {
  return {403, refusal("forbidden", "You do not have permission to do this in this workspace.")};
}

void mailInvite(const WorkspaceBook& b, Json& member) {
  member["invitation_email_status"] = b.inviteEmailStatus;
  if (b.inviteEmailStatus == "sent" || b.inviteEmailError.empty())
    member.erase("invitation_email_error");
  else
    member["invitation_email_error"] = b.inviteEmailError;
}

using Call = std::function<std::pair<int, Json>(WorkspaceBook&, const RecordedRequest&, const Json&)>;

}  // namespace

std::shared_ptr<WorkspaceBook> registerWorkspaceRoutes(CloudStandin& standin) {
  auto book = std::make_shared<WorkspaceBook>();
  seed(*book);
  const std::vector<std::pair<const char*, Call>> calls = {
      {"listMyAccounts", [](WorkspaceBook& b, const RecordedRequest&, const Json&) {
         return std::pair{200, ok(Json{{"accounts", b.accounts}})};
       }},
      {"listAccountInvitations", [](WorkspaceBook& b, const RecordedRequest&, const Json&) {
         return std::pair{200, ok(Json{{"invitations", b.invitations}})};
       }},
      {"createAccount", [](WorkspaceBook& b, const RecordedRequest& r, const Json& body) {
         const std::string name = text(body, "accountName");
         if (blankName(name)) return std::pair{400, refusal("invalid_name", "Enter a name for the workspace.")};
         Json m{{"account_id", "ws-" + std::to_string(b.nextId++)},
                {"account_name", name},
                {"user_email", r.header("x-user-email").toStdString()},
                {"role", "owner"},
                {"status", "active"},
                {"permissions", Json::object()},
                {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()},
                {"company_count", 0}};
         b.accounts.push_back(m);
         b.members[m["account_id"].get<std::string>()] =
             Json::array({{{"account_id", m["account_id"]}, {"user_email", m["user_email"]}, {"role", "owner"},
                           {"status", "active"}}});
         return std::pair{200, ok(Json{{"account", m}})};
       }},
      {"updateAccount", [](WorkspaceBook& b, const RecordedRequest&, const Json& body) {
         Json* m = findBy(b.accounts, "account_id", text(body, "accountId"));
         if (!m) return std::pair{404, refusal("not_found", "That workspace was not found.")};
         if (!mayManageWorkspace(m)) return forbidden();
         const std::string name = text(body, "accountName");
         if (blankName(name)) return std::pair{400, refusal("invalid_name", "Enter a name for the workspace.")};
         (*m)["account_name"] = name;
         return std::pair{200, ok(Json{{"account", *m}})};
       }},
      {"deleteAccount", [](WorkspaceBook& b, const RecordedRequest&, const Json& body) {
         const std::string id = text(body, "accountId");
         const Json* caller = callerIn(b, id);
         if (!caller) return std::pair{404, refusal("not_found", "That workspace was not found.")};
         if (!mayDeleteWorkspace(caller)) return forbidden();
         if (b.accounts.size() == 1)
           return std::pair{409, refusal("last_workspace", "You must keep at least one workspace.")};
         eraseBy(b.accounts, "account_id", id);
         b.members.erase(id);
         return std::pair{200, ok(Json::object())};
       }},
      {"acceptAccountInvitation", [](WorkspaceBook& b, const RecordedRequest&, const Json& body) {
         const std::string id = text(body, "accountId");
         Json* inv = findBy(b.invitations, "account_id", id);
         if (!inv) return std::pair{404, refusal("not_found", "That invitation was not found.")};
         Json m = *inv;
         m["status"] = "active";
         eraseBy(b.invitations, "account_id", id);
         b.accounts.push_back(m);
         return std::pair{200, ok(Json{{"account", m}})};
       }},
      {"declineAccountInvitation", [](WorkspaceBook& b, const RecordedRequest&, const Json& body) {
         eraseBy(b.invitations, "account_id", text(body, "accountId"));
         return std::pair{200, ok(Json::object())};
       }},
      {"listAccountMembers", [](WorkspaceBook& b, const RecordedRequest& r, const Json&) {
         const std::string id = r.header("x-account-id").toStdString();
         if (id.empty()) return std::pair{400, refusal("no_workspace_selected", "Choose a workspace first.")};
         // Only someone on the workspace sees who else is.
         if (!callerIn(b, id)) return forbidden();
         return std::pair{200, ok(Json{{"members", b.members.value(id, Json::array())}})};
       }},
      {"inviteAccountMember", [](WorkspaceBook& b, const RecordedRequest& r, const Json& body) {
         const std::string id = r.header("x-account-id").toStdString();
         if (id.empty()) return std::pair{400, refusal("no_workspace_selected", "Choose a workspace first.")};
         const Json* caller = callerIn(b, id);
         if (!mayManageTeam(caller)) return forbidden();
         Json& list = b.members[id];
         if (!list.is_array()) list = Json::array();
         const std::string email = text(body, "email");
         if (QString::fromStdString(email).trimmed().isEmpty())
           return std::pair{400, refusal("invalid_email", "Enter a valid email address.")};
         Json* m = findBy(list, "user_email", email);
         const bool callerOwns = hasRole(caller, {"owner"});
         if (!callerOwns && (text(body, "role") == "owner" || hasRole(m, {"owner"}))) return forbidden();
         if (m && hasRole(m, {"owner"}) && m->value("status", std::string()) == "active" && text(body, "role") != "owner" &&
             activeOwners(list) < 2)
           return std::pair{409, refusal("last_owner", "A workspace needs at least one owner.")};
         if (!m) {
           // A new member waits as "pending" until they sign in; the team screen counts that status.
           list.push_back({{"account_id", id}, {"user_email", email}, {"status", "pending"}});
           m = &list.back();
           mailInvite(b, *m);
         }
         (*m)["role"] = text(body, "role");
         (*m)["permissions"] = body.value("permissions", Json::object());
         return std::pair{200, ok(Json{{"member", *m}})};
       }},
      {"resendAccountInvitation", [](WorkspaceBook& b, const RecordedRequest& r, const Json& body) {
         if (!mayManageTeam(callerIn(b, r.header("x-account-id").toStdString()))) return forbidden();
         Json& list = b.members[r.header("x-account-id").toStdString()];
         Json* m = list.is_array() ? findBy(list, "user_email", text(body, "email")) : nullptr;
         if (!m) return std::pair{404, refusal("not_found", "That member was not found.")};
         mailInvite(b, *m);
         return std::pair{200, ok(Json{{"member", *m}})};
       }},
      {"removeAccountMember", [](WorkspaceBook& b, const RecordedRequest& r, const Json& body) {
         const std::string id = r.header("x-account-id").toStdString();
         const Json* caller = callerIn(b, id);
         if (!mayManageTeam(caller)) return forbidden();
         Json& list = b.members[id];
         Json* m = list.is_array() ? findBy(list, "user_email", text(body, "email")) : nullptr;
         if (m && hasRole(m, {"owner"})) {
           if (!hasRole(caller, {"owner"})) return forbidden();
           if (m->value("status", std::string()) == "active" && activeOwners(list) < 2)
             return std::pair{409, refusal("last_owner", "A workspace needs at least one owner.")};
         }
         if (m) eraseBy(list, "user_email", text(body, "email"));
         return std::pair{200, ok(Json::object())};
       }},
  };
  for (const auto& [name, fn] : calls) {
    standin.addRoute("POST", QByteArray("/v1/rpc/") + name,
                     [book, fn](const RecordedRequest& r, std::shared_ptr<Responder> responder) {
                       const auto [status, envelope] = fn(*book, r, r.json());
                       responder->replyJson(status, envelope);
                     });
  }
  return book;
}

}  // namespace cloud_standin
