#pragma once
// The cloud's prepared deck answers: "prebuildDeckAnswer" runs the named read through this stand-in's own
// answer for that call and keeps the answer for the selected workspace's company under the deck answer key
// (worked out here with a canonical form of its own); "getDeckAnswers" hands a company's kept answers back.
// Registered on a CloudStandin with registerDeckAnswerRoutes. Both need the company to be held by the
// selected workspace ("x-account-id"); reading needs a member there, storing the right to sync, and the
// inner read passes the gate its direct call would. The answers go with the company's data and with the
// workspace's books.
#include "core/json.h"
#include "standins/cloud/route_file.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/workspace_routes.h"

#include <QHash>
#include <QString>
#include <memory>

namespace cloud_standin {

struct DeckAnswerBook {
  QHash<QString, QHash<QString, QHash<QString, Json>>> answers;  // workspace -> company GUID -> key -> kept answer

  // One workspace's kept answers for one company (none: empty).
  QHash<QString, Json> of(const QString& workspace, const QString& company) const {
    return answers.value(workspace).value(company);
  }
  // Drops one company's answers of a workspace, or (company empty) all the workspace's.
  void forget(const QString& workspace, const QString& company);
};

// The key: hex SHA-256 of {"body": body, "method": method} written with keys ordered by UTF-16 code units.
QString standinDeckKey(const QString& method, const Json& body);

std::shared_ptr<DeckAnswerBook> registerDeckAnswerRoutes(CloudStandin& standin, std::shared_ptr<WorkspaceBook> workspaces);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireDeckAnswersRouteFile(CloudStandin& standin, CloudAccountRoutes& routes);
inline const RouteFileEntry kDeckAnswersRouteFile{{"deck_answers", 60, false, nullptr, &wireDeckAnswersRouteFile}};

}  // namespace cloud_standin
