#pragma once
// The cloud's notification and assistant-telemetry calls: a per-user notification list that
// "markNotificationsRead" really changes, and telemetry calls that are recorded. Registered on a
// CloudStandin with registerAppServiceRoutes.
#include "core/json.h"
#include "standins/cloud/cloud_standin.h"

#include <QHash>
#include <QList>
#include <QObject>

namespace cloud_standin {

class AppServicesCloud : public QObject {
  Q_OBJECT
 public:
  // Starts from fixtures/app_services/notifications.json.
  explicit AppServicesCloud(QObject* parent = nullptr);

  Json notifications;     // the list "listNotifications" answers with
  QList<Json> events;     // every event object received by "logAskEvent"
  QList<Json> incidents;  // every incident object received by "logAskIncident"

  // The next `times` calls of that name answer 500 with an error envelope.
  void failNext(const QString& callName, int times = 1);
  int calls(const QString& callName) const { return calls_.value(callName); }

  void handle(const QString& callName, const Json& body, const std::shared_ptr<Responder>& out);

 private:
  QHash<QString, int> failures_;
  QHash<QString, int> calls_;
};

// Adds the routes to the stand-in; `state` must outlive it.
void registerAppServiceRoutes(CloudStandin& standin, AppServicesCloud& state);

}  // namespace cloud_standin
