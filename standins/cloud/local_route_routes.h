#pragma once
// The cloud's statement call for on-device answers ("getLocalRouteQueries"): scripted conversations per
// route, each payload sealed to the device key the request carries. The answer of a finished conversation
// is built from what the device reported: {"answered": [...]}. The caller is the bearer token's user, a member
// of the selected workspace ("x-account-id"); anyone else is refused before a statement is sealed.
#include "core/json.h"
#include "standins/cloud/route_file.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/workspace_routes.h"

#include <QHash>
#include <QList>
#include <functional>
#include <memory>
#include <vector>

namespace cloud_standin {

struct LocalRouteScript {
  enum class Kind {
    Conversation,     // the rounds in order (each resending the earlier ones), then the complete answer
    OtherStatements,  // at once a complete answer that lists statements the device never ran
    NothingNew,       // the first round, then the same statements again, never complete
    NeverSettles,     // a new statement every round
    ServerOnly,       // refused with "not_on_device"
  };
  Kind kind = Kind::Conversation;
  std::vector<Json> rounds;  // each an array of statement objects
  qint64 expiresIn = 60;     // seconds after now
};

class LocalRouteCloud {
 public:
  QHash<QString, LocalRouteScript> scripts;
  // Seconds since 1970 (the stand-in's clock).
  std::function<qint64()> now;
  QList<Json> requests;

  // Status and reply envelope for one request body.
  std::pair<int, Json> handle(const Json& body);
};

// Adds the route to the stand-in; `state` must outlive it. `workspaces` says who is on which workspace.
void registerLocalRouteRoutes(CloudStandin& standin, LocalRouteCloud& state, std::shared_ptr<WorkspaceBook> workspaces);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireLocalRoutesRouteFile(CloudStandin& standin, CloudAccountRoutes& routes);
inline const RouteFileEntry kLocalRoutesRouteFile{{"local_routes", 40, false, nullptr, &wireLocalRoutesRouteFile}};

}  // namespace cloud_standin
