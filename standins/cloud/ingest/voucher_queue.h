#pragma once
// The cloud's voucher queue under /v1/queue/, held in PostgreSQL with every rule in SQL. The caller is the
// bearer token's user (a body's userId chooses nothing) acting in the selected workspace, which must hold the
// company. Phones enqueue (members who may sync); PCs list a company's queue (read rights), claim a voucher
// for one device, mark it posted or failed and give the claim back. Another device's claim blocks a voucher
// until it is 15 minutes old, when a claim that asks to take over is granted.
#include <QDateTime>
#include "standins/cloud/route_file.h"
#include <functional>
#include <memory>

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

struct VoucherQueueCloud {
  std::shared_ptr<IngestCloud> ingest;  // its store's connection and workspaces
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
  // A cloud without these calls: they answer 404.
  bool listCompanyMissing = false;
  bool claimMissing = false;
};

void registerVoucherQueueRoutes(CloudStandin& standin, std::shared_ptr<VoucherQueueCloud> queue);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireVoucherQueueRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kVoucherQueueRouteFile{{"voucher_queue", 200, true, &wireVoucherQueueRouteFile}};

}  // namespace cloud_standin
