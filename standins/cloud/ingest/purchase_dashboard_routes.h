#pragma once
// "getFinalPurchaseDashboard": the purchase dashboard's one read, by SQL with bound parameters through the
// purchase answers' own route: the page's selection echoed; the five answers ("purchase.overview",
// "purchase.suppliers", "purchase.items.value", "purchase.ledgers", "purchase.trend") for the selection
// without a top count or a drill, each cut to `limit` rows; and `questions`, the registry's purchase
// questions with the item rate trend among them, each carrying the answers' tags.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <memory>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;
struct HomeFiguresSwitches;

Json purchaseDashboard(pg_conn* conn, const Json& request, const HomeFiguresSwitches& switches);
void registerPurchaseDashboardRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                     std::shared_ptr<HomeFiguresSwitches> switches);

// This file's routes as one of the stand-in's route files (route_file.h).
// With the places.
void wirePurchaseDashboardRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kPurchaseDashboardRouteFile{{"purchase_dashboard", 380, true, &wirePurchaseDashboardRouteFile}};

}  // namespace cloud_standin
