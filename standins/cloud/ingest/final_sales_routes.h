#pragma once
// The sales dashboard's reads over what a sync stored, worked out in one pass over the window's counting
// sales and credit notes (books model classes; cancelled and optional vouchers left out):
// - gross sales: the Sales Accounts lines of sales; returns: those of credit notes (shown positive); net:
//   gross less returns; GST: the Duties & Taxes lines; other adjustments: every other line but the party's;
//   invoice value: the party amounts (net + GST + other); bills: the sales vouchers;
// - months keyed yyyyMM, cut to the window, the month of the books' last day partial with its days and pace;
// - contribution by customer, by item (item-line value less credit notes') and by Sales ledger, and of
//   vouchers without item lines by Sales ledger; the "other" row of the month sheet: Sales Accounts lines of
//   journals without a party;
// - the vouchers behind a figure or a row, newest first, each with its share of the figure;
// - one voucher as recorded: its ledger and item lines, bill summary, billing, consignee, batches, bills.
// Every request's selection, comparison dates, place and trimmed search are echoed.
#include "core/json.h"

#include <memory>
#include <set>
#include <string>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;
struct HomeFiguresSwitches;

// Ways to make the sales reads misbehave, each checked by the reader.
struct FinalSalesSwitches {
  std::string wrongEchoKey;        // the selection echoes this key (company_guid, from_date, ...) wrongly
  bool monthOutsidePeriod = false;  // the first chart month starts a day before the period
  bool netNotANumber = false;       // the summary's net sales is "NaN"
  bool pagingWithoutNext = false;   // has_more true without next_limit
  bool comparisonPending = false;   // asked with a comparison, the summary says last year is still being worked out
  std::string withoutSummaryFigure; // the summary leaves out this figure ("bills", say)
  std::set<std::string> unavailableMonths;  // chart points by key ("202405"): unavailable, without a value
  // Sales by place: another path echoed; the first navigation entry twice, or carrying navigation of its
  // own; the first place sent without its path.
  bool otherGeoPath = false, repeatedNavigation = false, nestedNavigation = false, placeWithoutPath = false;
  // The home figures' switches of the same stand-in, which the home's summary inside the summary reads (none:
  // the defaults).
  std::shared_ptr<const HomeFiguresSwitches> homeFigures;
};

Json finalSalesSummary(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw);
Json finalSalesContribution(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw);
Json finalSalesDashboard(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw);
Json finalSalesGeography(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw);
Json finalSalesDrill(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw);
Json finalSalesVoucher(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw);

// The six calls (the summary, contribution and dashboard replace the least ones), gated as every company
// read is; faults from the fault queue.
void registerFinalSalesRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                              std::shared_ptr<FinalSalesSwitches> switches);

}  // namespace cloud_standin
