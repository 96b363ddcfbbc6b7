#pragma once
// The cloud's support tickets: "createSupportTicket" files a ticket for the caller (the bearer token's user)
// and answers its running "VLM-" number and the address the team replies to, the caller's e-mail. A request
// id sent again by the same user answers that user's first ticket with it and files nothing; a sixth ticket
// within an hour is refused. Registered on a CloudStandin with registerSupportTicketRoutes.
#include "core/json.h"
#include "standins/cloud/route_file.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/workspace_routes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace cloud_standin {

class SupportTicketCloud {
 public:
  struct Ticket {
    QString number;  // "VLM-" and a running number
    QString user;    // the caller's e-mail, lower case
    QString kind;
    QString description;  // trimmed
    QString companyGuid;  // empty: none was sent
    QString requestId;    // empty: none was sent
    QDateTime createdAt;
  };
  static constexpr int kMaxPerHour = 5;
  static constexpr int kMinLength = 10;
  static constexpr int kMaxLength = 10000;

  QList<Ticket> tickets;
  int nextNumber = 1001;
  // The stand-in's time (tests move it); the system's by default.
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

  // The tickets one user filed, oldest first.
  QList<Ticket> of(const QString& user) const;
  // Answers one call from a signed-in caller.
  void handle(const RecordedRequest& request, const std::shared_ptr<Responder>& out);
};

// Adds the route; `state` must outlive the stand-in.
void registerSupportTicketRoutes(CloudStandin& standin, SupportTicketCloud& state,
                                 std::shared_ptr<WorkspaceBook> workspaces);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireSupportTicketsRouteFile(CloudStandin& standin, CloudAccountRoutes& routes);
inline const RouteFileEntry kSupportTicketsRouteFile{{"support_tickets", 90, false, nullptr, &wireSupportTicketsRouteFile}};

}  // namespace cloud_standin
