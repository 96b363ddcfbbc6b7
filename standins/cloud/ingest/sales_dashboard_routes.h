#pragma once
// The customer analysis pages answered from what a sync stored (the dashboard's calls are in
// final_sales_routes.h): net sales are the amounts on ledgers under Sales Accounts in sales vouchers less those in credit notes (before GST), dated in
// the window, cancelled and optional vouchers left out; per customer keyed by the party ledger's GUID and
// labelled with its name. The books end on the last voucher date; a window without a sale or credit note
// has "no_activity"; a customer list past its limit says `has_more`.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <memory>
#include <string>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// "getFinalSalesDashboard" with every switch off (final_sales_routes.h).
Json salesDashboard(pg_conn* conn, const Json& request);

// Switches of the sales reads: the dashboard echoes another company, or answers as if the sales carried no
// item lines; the catalogue's item answers echo a scope key that was not sent; a customer directory page with
// more to come names its own offset as the next, or a page after the first counts one match more.
struct SalesDashboardSwitches {
  std::string echoCompany;
  bool withoutItemLines = false;
  std::string echoUnsentScopeKey;
  bool pageNamesOwnOffset = false;
  bool pageOfAnotherCount = false;
};
// A stand-in's own are IngestCloud::salesDashboard; the dashboard, the customer directories and the item
// answers read them.
Json customerSalesDirectory(pg_conn* conn, const Json& request, const SalesDashboardSwitches& sw);

// The dashboard's calls (final_sales_routes.h) and the customer analysis pages, checked as the other reads of
// a company are; their faults come from the fault queue.
struct FinalSalesSwitches;
void registerSalesDashboardRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                  std::shared_ptr<FinalSalesSwitches> switches = nullptr);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireSalesDashboardRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kSalesDashboardRouteFile{{"sales_dashboard", 230, true, &wireSalesDashboardRouteFile}};

}  // namespace cloud_standin
