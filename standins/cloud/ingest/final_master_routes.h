#pragma once
// The picker's calls, answered from what a sync stored:
// - "listFinalMasters": every ledger, group, stock group, godown or item of a company, each ledger's and
//   group's role flags worked out from the group tree (under Sundry Debtors a customer, Sales Accounts a sales
//   ledger, ...), echoing company and kind;
// - "searchFinalHome" and "getFinalHomeSearchExamples": the home search (home_search_routes.cpp);
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// The reply data for one admitted request; IngestRefusalError (400) for a request that is not well formed.
Json listFinalMasters(pg_conn* conn, const Json& request);
struct HomeSearchSwitches;
struct HomeSearchKept;
// Without keeping (home_search_routes.h), a later page's search is made again.
Json searchFinalHome(pg_conn* conn, const Json& request, const HomeSearchSwitches& sw, HomeSearchKept* kept = nullptr);
Json finalHomeSearchExamples(pg_conn* conn, const Json& request);
// Every master of one kind with its class flags and other names, by name; what the search looks through.
std::vector<Json> finalMasters(pg_conn* conn, const std::string& company, const std::string& kind);
// Each voucher type's name to the reserved type at the root of its chain ("Sales", "Receipt", ...).
std::map<std::string, std::string> voucherFamilies(pg_conn* conn, const std::string& company);

// The three calls, checked as the other reads of a company are; their faults come from the fault queue.
void registerFinalMasterRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireFinalMastersRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kFinalMastersRouteFile{{"final_masters", 160, true, &wireFinalMastersRouteFile}};

}  // namespace cloud_standin
