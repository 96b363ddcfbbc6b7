#pragma once
// The stock dashboard's one call, "getFinalStockDashboard", answered from what a sync left in PostgreSQL:
// the stock headline of the as-on date, the items holding stock on that date ranked by value at cost or by
// quantity within one unit (by the headline's own reading of an item's stock on a day), and for the selling
// sorts the items ranked by the period's item-line sales less Credit Notes, as "sales.items.top_by_value"
// answers them. And the usage read of the stock pages, "getFinalStockUsage": each item's recorded usage over a
// window, ranked within one unit, with its cover on the window's last day; and the low-stock list,
// "getFinalLowStock": the items running low, at nil or below zero stock on the window's last day, and
// "getFinalLowStockMovement": one item's cover, months with their lines, top customer and open orders.
#include <memory>
#include <string>

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// Misbehaviour on demand, for the dashboard's refusals.
struct StockDashboardSwitches {
  std::string echoOtherSort;       // when set, the reply's `sort` reads this
  std::string selectOtherUnit;     // when set, a quantity sort's `selected_unit` reads this
  bool duplicateItemGuid = false;  // the second item row carries the first one's GUID
  bool fullListOneShort = false;   // the full list's `matched_item_count` one more than its rows
  bool initialRowsAsReal = false;  // the sales block's `initial_rows` as 5.0
  bool usageCountAsReal = false;   // the usage reply's `counts.moving` as a real (3.0)
  bool usageOtherAsOn = false;     // the usage reply's `as_on_date` the window's first day
  bool lowStockOtherSort = false;  // the low-stock list echoes the other sort
  bool evidenceOutsideMonth = false;  // the first month's first line dated in another month of the window
};

void registerStockDashboardRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

}  // namespace cloud_standin
