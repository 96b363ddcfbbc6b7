#pragma once
// The home screen's receivables and recent-activity calls, answered from the rows a sync stored:
// - "getFinalHomeReceivables": the closings on the day of every ledger under Sundry Debtors (the group or
//   any group below it), summed, owed to the company positive;
// - "getFinalHomeRecentActivity": the window's vouchers newest first, paged (home_activity_routes.cpp).
// Switches try the client against a server that misbehaves; delays and failures come from the fault queue.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

struct HomeActivitySwitches {
  std::optional<Json> receivableFigure;  // sent as "net_receivable" in place of the books' figure
  bool brokenReceivablesEcho = false;    // the selection names the day before
  bool brokenActivityEcho = false;       // recent activity echoes the day before the window's end
  bool repeatedVoucher = false;          // a later page starts with the previous page's last voucher
  std::optional<std::string> activityUnavailable;  // recent activity answered as unavailable, with this reason
};

// What one stand-in keeps between its recent-activity reads (IngestCloud::homeActivityKept).
struct HomeActivityKept;

// The reply data for one admitted request; IngestRefusalError (400) for a request that is not well formed.
// A stand-in passes its own switches (IngestCloud::homeActivity) and keeping; without keeping, a call keeps nothing.
Json finalHomeReceivables(pg_conn* conn, const Json& request, const HomeActivitySwitches& sw = {});
Json finalHomeRecentActivity(pg_conn* conn, const Json& request, const HomeActivitySwitches& sw = {},
                             HomeActivityKept* kept = nullptr);

// The calls, checked as the other reads of a company are.
void registerHomeActivityRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireHomeActivityRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kHomeActivityRouteFile{{"home_activity", 280, true, &wireHomeActivityRouteFile}};

}  // namespace cloud_standin
