/*
 * Plays the notification, telemetry and model calls over one AppServicesCloud object. Each route
 * checks the exact path, then whether the caller is admitted, and only then reaches handle, which
 * counts the call, spends a pending failure if there is one and branches on the name.
 * Notifications enter from the other side, through announceFirstSync, and meet their readers in
 * the per-user inboxes. Scripts, failures and reply forms set on the object are read at each call,
 * so a change shows in the next one.
 */
#include "standins/cloud/app_services_routes.h"
#include "standins/cloud/account_routes.h"

#include "core/clock.h"
#include "standins/cloud/ask_model_rules.h"

namespace cloud_standin {

namespace {
// Each name needs its branch in handle: one without would fall through to the telemetry branch,
// which treats it as an incident call.
const QStringList kCalls = {QStringLiteral("listNotifications"), QStringLiteral("markNotificationsRead"),
                            QStringLiteral("logAskEvent"), QStringLiteral("logAskIncident"),
                            QStringLiteral("aiAskModel")};

Json okEnvelope(Json data) { return Json{{"ok", true}, {"data", std::move(data)}}; }

// Writers and readers of an inbox both build its key here, so an e-mail's case and outer spaces
// make no difference. The control character keeps "ab" with "c" apart from "a" with "bc".
QString inboxKey(const QString& workspace, const QString& user) {
  return workspace + QChar(0x1f) + user.trimmed().toLower();
}

bool isNotificationCall(const QString& name) { return name.contains(QLatin1String("Notifications")); }

QString askScriptKey(const QString& prompt, const QString& question) { return prompt + QChar(0x1f) + question; }

// A token for every four characters begun.
qint64 tokensOf(const QString& text) { return (text.size() + 3) / 4; }
}  // namespace

QString AskModelMessage::question() const {
  static const QString marker = QStringLiteral("QUESTION: ");
  static const QString line = QStringLiteral("\nQUESTION: ");
  // The newline in the search text keeps a "QUESTION: " in mid-line from counting. In
  // "Context\nQUESTION: sales today?\nEnd" the match is at 7, start becomes 7 + 11 = 18, the line
  // ends at 30 and mid(18, 12) gives "sales today?".
  qsizetype start = userMessage.lastIndexOf(line);
  if (start >= 0) start += line.size();
  else if (userMessage.startsWith(marker)) start = marker.size();
  else return {};
  const qsizetype end = userMessage.indexOf(QLatin1Char('\n'), start);
  return userMessage.mid(start, end < 0 ? -1 : end - start);
}

// Replies stay in the script after use, and scripting the same pair again replaces the earlier
// one. The question must match to the letter.
void AppServicesCloud::scriptAskReply(const QString& prompt, const QString& question, const QString& replyText) {
  askScript_.insert(askScriptKey(prompt, question), replyText);
}

void AppServicesCloud::scriptAskReply(const QString& prompt, const QString& question, const Json& decision) {
  scriptAskReply(prompt, question, QString::fromUtf8(json::dump(decision)));
}

void AppServicesCloud::failAskModelNext(int status, const QString& errorKind, const QString& error) {
  askFailures_.append({status, errorKind, error.isEmpty() ? QStringLiteral("The provider refused the call") : error});
}

void AppServicesCloud::answerAskModel(const Json& body, const std::shared_ptr<Responder>& out) {
  const std::optional<QString> prompt = json::string(body, "prompt");
  const std::optional<QString> message = json::string(body, "userMessage");
  // The server holds these two prompts only.
  if (!prompt || !message || (*prompt != QLatin1String("ai_ask") && *prompt != QLatin1String("ai_ask_plan"))) {
    out->replyJson(400, Json{{"ok", false},
                             {"error", {{"code", "bad_request"}, {"message", "prompt and userMessage required"}}}});
    return;
  }
  // Recorded before the key and failure checks, so messages that got no model reply are listed
  // too; the script lookup below relies on this message being the last.
  askMessages.append({*prompt, *message});
  if (!askModelKey) {
    out->replyJson(200, okEnvelope(Json{{"configured", false}}));
    return;
  }
  // A provider's failure travels inside a 200 reply, unlike failNext's 500. One is spent per call,
  // oldest first; while askModelKey is false none is spent.
  if (!askFailures_.isEmpty()) {
    const ProviderFailure f = askFailures_.takeFirst();
    out->replyJson(200, okEnvelope(Json{{"configured", true},
                                        {"success", false},
                                        {"status_code", f.status},
                                        {"error_kind", json::toStd(f.kind)},
                                        {"error", json::toStd(f.error)}}));
    return;
  }
  const QString key = askScriptKey(*prompt, askMessages.last().question());
  // A script beats the rules, even one scripted as empty text. The rules get the whole message,
  // not just its question line.
  const QString decision = askScript_.contains(key) ? askScript_.value(key)
                           : askRules              ? QString::fromUtf8(json::dump(ruleAskDecision(*message)))
                                                   : QStringLiteral(R"({"intent":"out_of_scope"})");
  QString text = decision;
  if (askReplyWrap == AskReplyWrap::CodeFence)
    text = QStringLiteral("```json\n") + decision + QStringLiteral("\n```");
  else if (askReplyWrap == AskReplyWrap::Prose)
    text = QStringLiteral("Here is the decision you asked for: ") + decision + QStringLiteral(" Let me know if it helps.");

  // Ten characters make (10 + 3) / 4 = 3 tokens, of which 3 / 2 = 1 is cached and 2 are missed, so
  // the two parts add up to the whole. The reply is counted with its wrapping.
  const qint64 prompted = tokensOf(*message);
  const qint64 cached = prompted / 2;
  const qint64 written = tokensOf(text);
  Json usage = Json::object();
  switch (askUsageForm) {
    case AskUsageForm::Split:
      usage = Json{{"prompt_tokens", prompted},
                   {"prompt_cache_hit_tokens", cached},
                   {"prompt_cache_miss_tokens", prompted - cached},
                   {"completion_tokens", written}};
      break;
    case AskUsageForm::PromptTokensOnly:
      usage = Json{{"prompt_tokens", prompted}, {"completion_tokens", written}};
      break;
    case AskUsageForm::CountsAsText:
      usage = Json{{"prompt_tokens", std::to_string(prompted)},
                   {"prompt_cache_hit_tokens", std::to_string(cached)},
                   {"prompt_cache_miss_tokens", std::to_string(prompted - cached)},
                   {"completion_tokens", std::to_string(written)}};
      break;
  }
  out->replyJson(200, okEnvelope(Json{{"configured", true},
                                      {"success", true},
                                      {"status_code", 200},
                                      {"text", json::toStd(text)},
                                      {"usage", std::move(usage)}}));
}

AppServicesCloud::AppServicesCloud(QObject* parent) : QObject(parent) {}

Json& AppServicesCloud::notificationsOf(const QString& workspace, const QString& user) {
  // A new key yields a null value, turned into an empty array here. Use the returned reference at
  // once, as adding another inbox may move the stored lists.
  Json& list = inboxes_[inboxKey(workspace, user)];
  if (!list.is_array()) list = Json::array();
  return list;
}

void AppServicesCloud::announceFirstSync(const WorkspaceBook& book, const QString& workspace,
                                         const QString& companyGuid, const QString& companyName) {
  const auto members = book.members.find(workspace.toStdString());
  if (members == book.members.end() || !members->is_array()) return;
  const QString name = companyName.trimmed().isEmpty() ? QStringLiteral("Your company") : companyName.trimmed();
  const std::string createdAt =
      Clock::instance().nowUtc().toUTC().toString(Qt::ISODate).toStdString();  // "...Z": UTC, always
  for (const Json& m : *members) {
    if (!m.is_object() || m.value("status", std::string("active")) != "active") continue;
    const QString email = QString::fromStdString(m.value("user_email", std::string()));
    if (email.trimmed().isEmpty()) continue;
    // One counter numbers the notifications of all inboxes: three members announced first get ids
    // 1, 2 and 3, each in their own list.
    notificationsOf(workspace, email)
        .push_back({{"id", nextNotificationId_++},
                    {"kind", "first_sync"},
                    {"title", json::toStd(name + QStringLiteral(" is ready"))},
                    {"body", json::toStd(name + QStringLiteral(" finished its first sync from the Windows app. "
                                                               "Its reports are ready to open."))},
                    {"company_guid", json::toStd(companyGuid)},
                    {"read", false},
                    {"created_at", createdAt}});
  }
}

std::function<void(const std::string&, const std::string&, const std::string&)> firstSyncAnnouncer(
    AppServicesCloud& state, std::shared_ptr<WorkspaceBook> workspaces) {
  // Holds `state` by reference but shares ownership of the book; with a null book the function
  // does nothing.
  return [&state, workspaces](const std::string& account, const std::string& guid, const std::string& name) {
    if (workspaces)
      state.announceFirstSync(*workspaces, QString::fromStdString(account), QString::fromStdString(guid),
                              QString::fromStdString(name));
  };
}

// Counts add up: failNext(name) followed by failNext(name, 2) fails the next three calls.
void AppServicesCloud::failNext(const QString& callName, int times) { failures_[callName] += times; }

void AppServicesCloud::handle(const QString& callName, const RecordedRequest& request,
                              const std::shared_ptr<Responder>& out) {
  // Counted before the failure check, so calls() includes the calls answered 500.
  ++calls_[callName];
  if (int& f = failures_[callName]; f > 0) {
    --f;
    out->replyJson(500, Json{{"ok", false}, {"error", {{"code", "internal"}, {"message", "Something broke"}}}});
    return;
  }
  const Json body = request.json();
  const QString workspace = QString::fromUtf8(request.header("x-account-id"));
  if (callName == QLatin1String("aiAskModel")) {
    answerAskModel(body, out);
  } else if (callName == QLatin1String("listNotifications")) {
    // Kept oldest first; the caller reads the newest first.
    const Json kept = inboxes_.value(inboxKey(workspace, request.user), Json::array());
    Json list = Json::array();
    // Ids kept as 1, 2, 3 are listed as 3, 2, 1; the stored order stays as it is.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) list.push_back(*it);
    out->replyJson(200, okEnvelope(Json{{"notifications", list}}));
  } else if (callName == QLatin1String("markNotificationsRead")) {
    const Json* ids = json::array(body, "ids");
    if (!ids) {
      out->replyJson(400, Json{{"ok", false}, {"error", {{"code", "bad_request"}, {"message", "ids missing"}}}});
      return;
    }
    // Only the caller's own list: an id is a number anyone can guess.
    int marked = 0;
    // find adds nothing to the hash for a user without an inbox; the empty array then stands in
    // and the reply is 200 with 0 marked.
    const auto inbox = inboxes_.find(inboxKey(workspace, request.user));
    Json none = Json::array();
    for (Json& n : inbox == inboxes_.end() ? none : *inbox) {
      // On a non-const object n["id"] would insert a null under a missing key, so the test comes
      // first.
      if (!n.is_object() || !n.contains("id")) continue;
      for (const Json& id : *ids)
        if (json::equals(n["id"], id) || json::textForm(n["id"]) == json::textForm(id)) {
          n["read"] = true;
          ++marked;
        }
    }
    out->replyJson(200, okEnvelope(Json{{"marked", marked}}));
  } else {
    // The two telemetry calls differ only in the key read and the list filled; a body without the
    // array still gets 200, with 0 accepted.
    const bool isEvent = callName == QLatin1String("logAskEvent");
    const Json* items = json::array(body, isEvent ? "events" : "incidents");
    if (items)
      for (const Json& item : *items) (isEvent ? events : incidents).append(item);
    out->replyJson(200, okEnvelope(Json{{"accepted", items ? items->size() : 0}}));
  }
}

void registerAppServiceRoutes(CloudStandin& standin, AppServicesCloud& state, std::shared_ptr<WorkspaceBook> workspaces) {
  if (!workspaces) workspaces = std::make_shared<WorkspaceBook>();
  for (const QString& name : kCalls) {
    standin.addRoute("POST", QByteArrayLiteral("/v1/rpc/") + name.toUtf8(),
                     [&state, name, workspaces](const RecordedRequest& request, std::shared_ptr<Responder> out) {
                       // Exact call only: a longer name that merely starts with this one is not it.
                       if (request.path != QByteArrayLiteral("/v1/rpc/") + name.toUtf8()) {
                         out->replyJson(404, Json{{"ok", false},
                                                  {"error", {{"code", "unknown_call"}, {"message", "No such call"}}}});
                         return;
                       }
                       // Refused calls stop before handle, so they neither count in calls() nor
                       // use up a pending failure.
                       const auto refused = isNotificationCall(name)
                                                ? refuseUnlessMember(*workspaces, request, WorkspaceRight::Read)
                                                : refuseUnlessSignedIn(*workspaces, request);
                       if (refused) return out->replyJson(refused->status, refused->envelope);
                       state.handle(name, request, out);
                     });
  }
}

// The routes keep a reference to r.appServices, so r must outlive s.
void wireAppServicesRouteFile(CloudStandin& s, CloudAccountRoutes& r) {
  registerAppServiceRoutes(s, r.appServices, r.workspaces);
}

}  // namespace cloud_standin
