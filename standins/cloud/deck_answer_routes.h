#pragma once
// The cloud's prepared deck answers: "prebuildDeckAnswer" runs the named read through this stand-in's own
// answer for that call and keeps the answer per company under the deck answer key (worked out here with a
// canonical form of its own); "getDeckAnswers" hands a company's kept answers back. Registered on a
// CloudStandin with registerDeckAnswerRoutes; each call needs a member of the selected workspace.
#include "core/json.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/workspace_routes.h"

#include <QHash>
#include <QString>
#include <memory>

namespace cloud_standin {

struct DeckAnswerBook {
  QHash<QString, QHash<QString, Json>> answers;  // company GUID -> key -> kept answer
};

// The key: hex SHA-256 of {"body": body, "method": method} written with keys ordered by UTF-16 code units.
QString standinDeckKey(const QString& method, const Json& body);

std::shared_ptr<DeckAnswerBook> registerDeckAnswerRoutes(CloudStandin& standin, std::shared_ptr<WorkspaceBook> workspaces);

}  // namespace cloud_standin
