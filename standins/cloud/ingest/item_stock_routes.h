#pragma once
// One stock item's movement and every item's stock summary over a period, answered from what a sync left
// in PostgreSQL by the stock headline's own reading of an item's stock on a day (the stored closing on or
// before it, then the counting vouchers' stock lines), so the figures tie to the books' closings:
// "getFinalStockSummary", "getFinalStockMovement" and "getFinalStockMovementVoucher".
#include "core/json.h"

#include <memory>
#include <string>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// Misbehaviour on demand, for the screens' refusals.
struct ItemStockSwitches {
  std::string echoOtherToDate;     // when set, the summary and the movement echo this `to_date`
  bool itemCountAsReal = false;    // the summary's `item_count` as 2.0-style real
  bool duplicateItemGuid = false;  // the summary's second item carries the first one's GUID
  bool otherQuantityValued = false;  // a closing value's `quantity` differs from the closing quantity
};

void registerItemStockRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

// The generic answer of "sales.items.active_without_sales": the current stock items that no counting sales
// line of the period names, "partial" when a sales line names no item (their absence cannot be confirmed).
Json itemsWithoutSalesAnswer(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to);
// Its presentation.
Json itemsWithoutSalesQuestion();

}  // namespace cloud_standin
