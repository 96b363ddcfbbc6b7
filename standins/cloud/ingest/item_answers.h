#pragma once
// The item answer calls over the synced books: a customer's latest sales bill, an item's last sale and last
// purchase, its sales summary net of Credit Notes, and its selling and buying rate range. Read-only SQL with
// bound parameters over the stock lines of the counting sales, credit note and purchase vouchers (cancelled
// and optional ones left out) through the books model. Every reply echoes its request; nothing found is
// "zero" (or "unavailable") with a reason; an item or party not of the company is refused.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <memory>

namespace cloud_standin {

class CloudStandin;
class IngestStore;
struct IngestCloud;

// Bends a reply the ways a faulty server could, for the client's checks.
struct ItemAnswerSwitches {
  bool otherAsOnEcho = false;  // as_on (or to_date) echoed as another day
  bool rowAfterAsOn = false;   // a bill row dated the day after the as-on date (the to date)
  bool billOffByPaisa = false;  // the latest bill's invoice_value 0.01 higher
  bool dateNoDay = false;      // a rate row's date as "2024999", which sorts between the dates
};

// The reply data of each call for a request already admitted. Throw IngestRefusalError: 400 for a request
// without its ids or with dates that are not yyyyMMdd days, 404 for an item or party not of the company.
Json latestSalesBillReply(IngestStore& store, const Json& request, const ItemAnswerSwitches& sw = {});
Json itemLastSaleReply(IngestStore& store, const Json& request, const ItemAnswerSwitches& sw = {});
Json itemLastPurchaseReply(IngestStore& store, const Json& request, const ItemAnswerSwitches& sw = {});
Json itemSalesSummaryReply(IngestStore& store, const Json& request, const ItemAnswerSwitches& sw = {});
Json itemRateRangeReply(IngestStore& store, const Json& request, bool buying, const ItemAnswerSwitches& sw = {});

void registerItemAnswerRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                              std::shared_ptr<ItemAnswerSwitches> switches);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireItemAnswersRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kItemAnswersRouteFile{{"item_answers", 150, true, &wireItemAnswersRouteFile}};

}  // namespace cloud_standin
