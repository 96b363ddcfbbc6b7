#pragma once
// The cloud's notification and assistant calls: each user's notification list in each workspace, filled
// when a company of the workspace first finishes a sync and really changed by "markNotificationsRead", telemetry calls that are recorded, and the assistant's language
// model ("aiAskModel") played from a script the test sets, or, for a question not scripted, by the stand-in's
// own rules when they are on. Registered on a
// CloudStandin with registerAppServiceRoutes. The caller is the bearer token's user: the notification calls
// act on their own list in the selected workspace ("x-account-id") and need membership there; telemetry
// and the model need a signed-in user, and a member of the workspace when one is named.
#include "core/json.h"
#include "standins/cloud/route_file.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/workspace_routes.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>
#include <string>
#include <memory>
#include <nlohmann/json.hpp>

namespace cloud_standin {

// One message the model was sent: the system prompt's name and the user message.
struct AskModelMessage {
  QString prompt;
  QString userMessage;
  // The text after the message's last "QUESTION: ", to the end of that line; empty when it has none.
  QString question() const;
};

class AppServicesCloud : public QObject {
  Q_OBJECT
 public:
  // Every inbox starts empty; notifications come from the synced books (announceFirstSync).
  explicit AppServicesCloud(QObject* parent = nullptr);

  // One user's list in one workspace, oldest first (created empty when asked for); "listNotifications"
  // answers it newest first.
  Json& notificationsOf(const QString& workspace, const QString& user);
  // A company of the workspace finished its first sync: every active member gets one unread "first_sync"
  // notification naming it, stamped with the clock's time in UTC. The caller says it is the first.
  void announceFirstSync(const WorkspaceBook& book, const QString& workspace, const QString& companyGuid,
                         const QString& companyName);
  // Every list held, keyed "<workspace>\x1f<user e-mail, lower case>".
  const QHash<QString, Json>& inboxes() const { return inboxes_; }
  QList<Json> events;     // every event object received by "logAskEvent"
  QList<Json> incidents;  // every incident object received by "logAskIncident"

  // The assistant's model. A message is answered with the reply scripted for its prompt name and its
  // QUESTION line; an unscripted question gets {"intent":"out_of_scope"}. Usage counts come from the
  // lengths: a token for every four characters begun, half the prompt's (rounded down) from the cache.
  // With `askRules` on, an unscripted question is answered by the stand-in's own rules (ask_model_rules.h).
  void scriptAskReply(const QString& prompt, const QString& question, const QString& replyText);
  void scriptAskReply(const QString& prompt, const QString& question, const Json& decision);
  QList<AskModelMessage> askMessages;  // every message "aiAskModel" was sent, in order
  bool askModelKey = true;             // false: the server holds no model key ("configured" false)
  bool askRules = false;               // the program's stand-in turns this on; a test's scripts stand alone
  // The next call's provider fails with this status and error kind (429 "rate_limited", 401 "tls_failed").
  void failAskModelNext(int status, const QString& errorKind, const QString& error = {});
  enum class AskUsageForm { Split, PromptTokensOnly, CountsAsText };
  AskUsageForm askUsageForm = AskUsageForm::Split;
  enum class AskReplyWrap { Bare, CodeFence, Prose };
  AskReplyWrap askReplyWrap = AskReplyWrap::Bare;

  // The next `times` calls of that name answer 500 with an error envelope.
  void failNext(const QString& callName, int times = 1);
  int calls(const QString& callName) const { return calls_.value(callName); }

  // Answers one call from a caller already admitted.
  void handle(const QString& callName, const RecordedRequest& request, const std::shared_ptr<Responder>& out);

 private:
  QHash<QString, Json> inboxes_;
  qint64 nextNotificationId_ = 1;
  QHash<QString, int> failures_;
  QHash<QString, int> calls_;
  struct ProviderFailure {
    int status;
    QString kind;
    QString error;
  };
  QList<ProviderFailure> askFailures_;
  QHash<QString, QString> askScript_;  // "<prompt>\x1f<question>" -> reply text

  void answerAskModel(const Json& body, const std::shared_ptr<Responder>& out);
};

// Adds the routes to the stand-in; `state` must outlive it. `workspaces` says who is on which workspace.
void registerAppServiceRoutes(CloudStandin& standin, AppServicesCloud& state, std::shared_ptr<WorkspaceBook> workspaces);

// What the ingest side calls when a company first completes a sync (IngestCloud::firstSyncComplete):
// announces it to the members of the workspace that holds it. `state` must outlive the function.
std::function<void(const std::string&, const std::string&, const std::string&)> firstSyncAnnouncer(
    AppServicesCloud& state, std::shared_ptr<WorkspaceBook> workspaces);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireAppServicesRouteFile(CloudStandin& standin, CloudAccountRoutes& routes);
inline const RouteFileEntry kAppServicesRouteFile{{"app_services", 20, false, nullptr, &wireAppServicesRouteFile}};

}  // namespace cloud_standin
