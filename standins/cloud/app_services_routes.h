#pragma once
// The cloud's notification and assistant-telemetry calls: each user's notification list in each workspace,
// which "markNotificationsRead" really changes, and telemetry calls that are recorded. Registered on a
// CloudStandin with registerAppServiceRoutes. The caller is the bearer token's user: the notification calls
// act on their own list in the selected workspace ("x-account-id") and need membership there; telemetry
// needs a signed-in user, and a member of the workspace when one is named.
#include "core/json.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/workspace_routes.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <memory>
#include <nlohmann/json.hpp>

namespace cloud_standin {

class AppServicesCloud : public QObject {
  Q_OBJECT
 public:
  // Starts from fixtures/app_services/notifications.json: the list of the user and workspace it names.
  explicit AppServicesCloud(QObject* parent = nullptr);

  // The list "listNotifications" answers one user with in one workspace (created empty when asked for).
  Json& notificationsOf(const QString& workspace, const QString& user);
  // Every list held, keyed "<workspace>\x1f<user e-mail, lower case>".
  const QHash<QString, Json>& inboxes() const { return inboxes_; }
  QList<Json> events;     // every event object received by "logAskEvent"
  QList<Json> incidents;  // every incident object received by "logAskIncident"

  // The next `times` calls of that name answer 500 with an error envelope.
  void failNext(const QString& callName, int times = 1);
  int calls(const QString& callName) const { return calls_.value(callName); }

  // Answers one call from a caller already admitted.
  void handle(const QString& callName, const RecordedRequest& request, const std::shared_ptr<Responder>& out);

 private:
  QHash<QString, Json> inboxes_;
  QHash<QString, int> failures_;
  QHash<QString, int> calls_;
};

// Adds the routes to the stand-in; `state` must outlive it. `workspaces` says who is on which workspace.
void registerAppServiceRoutes(CloudStandin& standin, AppServicesCloud& state, std::shared_ptr<WorkspaceBook> workspaces);

}  // namespace cloud_standin
