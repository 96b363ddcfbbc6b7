#pragma once
// Stock positions and traded margin over the rows a sync stored, each by read-only SQL with bound parameters
// (cancelled, deleted and optional vouchers left out), every answer echoing its request:
// - "getFinalStockSnapshot" (section "locations"): one item's closing as on a day, at its cost rate, from the
//   latest month-end closing on or before it, with its godowns;
// - "getFinalGodownSnapshot": one godown's items as on a day, pages of 50 by offset, every page under one
//   `synced_at_utc` (the company's last complete sync), the godown's value in its summary;
// - "exportFinalStockMoneyGroups": the day's stock value by the items' recorded stock group, or one group's own
//   items, the whole list at once;
// - the godowns themselves through "exportFinalStockMoneyGodowns" when no godown is named (view "godowns"),
//   each the day's stock of its batches at the items' cost rates;
// - "getFinalCustomerTradedMargin", "getFinalTradedMargin", "getFinalTradedMarginTrend": item-line value of
//   sales less credit notes before GST, less quantity times the item's cost rate, on the bill date; in total,
//   by item, by customer, one customer, one item by customer, by month, and the three item rankings; lines of
//   items with no cost rate are counted as `uncosted_lines` and left out of the margin. The customer-wise total,
//   one customer and one item by customer cost such a line at the item's last purchase on or before its bill
//   (`estimated_cost_lines`, the purchase named in the bill's `estimate_provenance`) and list those lines and
//   the ones still uncosted as `bills`. `history_state` is "covered" for a window that starts inside the synced
//   books. One item's answer carries its bills (a row per voucher, cost parts by godown), its net quantity and,
//   month by month, `partial_period` and the charts' ratios held to 0..1, and the period's stock (synced
//   closings before and at its end, purchases less debit notes, the rest as non-sale issues) at its cost rate;
// - the distribution answers by items, customers or bills (highest and lowest profit and rate, losses,
//   contribution and concentration with their shares, entries without cost or positive sales unranked) and
//   the company's sales and margin groups against its benchmarks, one customer's or item's answered as a
//   company comparison only;
// - "getFinalTradedMarginVoucher", "getFinalCustomerTradedMarginVoucher": a voucher admitted only when it is a
//   counting sale or credit note of the answer's item (and customer) inside its window.
#include "core/json.h"
#include "standins/cloud/route_file.h"
#include "standins/cloud/ingest/stock_item_snapshot_route.h"

#include <memory>
#include <string>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// Faults only a server shows, for the readers' tests.
struct StockMarginSwitches {
  bool godownPageStuck = false;      // a godown page names its own offset as the next
  bool godownCutMoves = false;       // godown pages after the first carry another data cut
  bool marginEchoesUnsentItem = false;  // a margin reply names an item that was not asked for
  bool marginNumericFromDate = false;   // an item margin reply sends its `from_date` as a number
  bool marginGroupRowUnmatched = false;     // a sales and margin group holds a row that is none of the top rows
  bool marginPendingOwnerRule = false;      // every "stock.margin_" answer waits on the owner's rule
  bool marginCompanyComparisonOnly = false;  // the sales and margin groups answer only as a company comparison
};
// What one stand-in keeps between its margin reads (IngestCloud::stockMarginKept); a call without it keeps
// nothing. A stand-in passes its own switches (IngestCloud::stockMargin, `stockItemSnapshot`).
struct StockMarginKept;

Json stockSnapshot(pg_conn* conn, const Json& request, const StockItemSnapshotSwitches& sw = {},
                   std::atomic<int>* movingReads = nullptr);
// The item's `locations` as on `asOn`: its closing as the stock headline values it (a stock below zero says
// so), its godowns from the godown closings of its batches, by value, `godownPageSize` of them (5 unless
// asked), and the opened godown's batches by contained text, `batchPageSize` (20) from `batchOffset`.
Json stockItemLocations(pg_conn* conn, const std::string& company, const std::string& item, const std::string& asOn,
                        const Json& request);
Json godownSnapshot(pg_conn* conn, const Json& request, const StockMarginSwitches& sw = {});
Json stockMoneyGroups(pg_conn* conn, const Json& request);
// The answer of "exportFinalStockMoneyGodowns" without a godown: the godowns by row_key.
Json stockMoneyGodowns(pg_conn* conn, const std::string& company, const std::string& asOn, const Json& request);
Json customerTradedMargin(pg_conn* conn, const Json& request, const StockMarginSwitches& sw = {},
                          StockMarginKept* kept = nullptr);
// The same answer as JSON text, its bills written straight out.
std::string customerTradedMarginText(pg_conn* conn, const Json& request, const StockMarginSwitches& sw = {},
                                     StockMarginKept* kept = nullptr);
Json tradedMargin(pg_conn* conn, const Json& request, bool trend, const StockMarginSwitches& sw = {});
// "getFinalTradedMarginVoucher" and (customer-wise) "getFinalCustomerTradedMarginVoucher".
Json marginVoucher(pg_conn* conn, const Json& request, bool customerWise);

void registerStockMarginRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireStockMarginRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kStockMarginRouteFile{{"stock_margin", 410, true, &wireStockMarginRouteFile}};

}  // namespace cloud_standin
