#pragma once
// The cloud's sample-company calls: "demoSeed" starts preparing the samples (at once, or over a set number
// of status reads) and "demoStatus" reports which are ready. Registered on a CloudStandin with registerDemoRoutes.
#include "core/json.h"
#include "standins/cloud/route_file.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/workspace_routes.h"

#include <QHash>
#include <QObject>
#include <memory>
#include <nlohmann/json.hpp>

namespace cloud_standin {

class DemoCloud : public QObject {
  Q_OBJECT
 public:
  // The samples of fixtures/demo/demo_status.json, none ready.
  explicit DemoCloud(QObject* parent = nullptr);

  Json companies;            // each with "companyGuid" and "ready"
  QList<Json> seedRequests;  // the bodies "demoSeed" received
  // Replaces the next "demoStatus" answer's data (then back to the state above).
  std::optional<Json> nextStatusData;
  // 0: a seeding request makes every sample ready at once. n > 0: seeding takes n status reads, each one
  // readying its share of the samples in order, the n-th the rest.
  int seedOverStatusReads = 0;
  int statusReads = 0;  // "demoStatus" calls answered

  // The next `times` calls of that name answer 500 with an error envelope.
  void failNext(const QString& callName, int times = 1) { failures_[callName] += times; }
  void handle(const QString& callName, const Json& body, const std::shared_ptr<Responder>& out);

 private:
  void readyFirst(qint64 count);

  QHash<QString, int> failures_;
  int seedReadsDone_ = -1;  // -1: no seeding under way
};

// Adds the routes to the stand-in; `state` must outlive it. The samples are the server's, in no workspace: a
// signed-in caller may ask, and when the request names a workspace they must be on it.
void registerDemoRoutes(CloudStandin& standin, DemoCloud& state, std::shared_ptr<WorkspaceBook> workspaces);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireDemoRouteFile(CloudStandin& standin, CloudAccountRoutes& routes);
inline const RouteFileEntry kDemoRouteFile{{"demo", 30, false, nullptr, &wireDemoRouteFile}};

}  // namespace cloud_standin
