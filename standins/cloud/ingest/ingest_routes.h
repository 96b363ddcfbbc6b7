#pragma once
// The cloud's ingest paths (/v1/ingest/<table>, company, ensureSchema, ops/<op>), the sync-state call and
// "listMyCompanies" (the companies the workspace holds), answered from PostgreSQL. The caller is the bearer token's user: reads need membership of the selected
// workspace ("x-account-id"), writes the sync right there, whatever the client checked; and a company is
// read and written only by the workspace that holds it.
#include "core/json.h"
#include "standins/cloud/route_file.h"
#include "standins/cloud/ingest/home_activity_routes.h"
#include "standins/cloud/ingest/home_money_routes.h"
#include "standins/cloud/ingest/home_search_routes.h"
#include "standins/cloud/ingest/item_stock_routes.h"
#include "standins/cloud/ingest/money_question_routes.h"
#include "standins/cloud/ingest/payables_pages_routes.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "standins/cloud/ingest/stock_dashboard_routes.h"
#include "standins/cloud/ingest/stock_margin_routes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
class IngestStore;
struct HomeFiguresSwitches;
struct WorkspaceBook;

struct IngestCloud {
  IngestStore* store = nullptr;                 // borrowed
  std::shared_ptr<WorkspaceBook> workspaces;    // who may write
  std::map<std::string, int> failNext;          // path after /v1/ingest/ -> that many 500 replies to come
  int served = 0;                               // ingest requests answered (any outcome)
  // Per path after /v1/ingest/: how many requests the store answered and the time it took, in seconds;
  // besides, the time their bodies took to arrive (first byte to last) and the stand-in's own work around
  // the store's (from the last byte to the reply written, less the store's time).
  struct Timing {
    std::int64_t count = 0;
    double seconds = 0;
    double receiving = 0;
    double around = 0;
  };
  std::map<std::string, Timing> timings;
  // The most rows one stock export answers; a longer list says `has_more`.
  std::int64_t stockExportCap = 50000;
  // When set, the home stock card's items answer names this company instead: an echo that does not match.
  std::string stockItemsEchoCompany;
  // When set, the stock headline names this company instead.
  std::string stockHeadlineEchoCompany;
  // When set, the stock headline's "exact_decimal" is its bare value instead of a map.
  bool stockHeadlineBareDecimal = false;
  // Godown rows in one page of an item's closing stock (the books hold three godowns: 2 makes them page).
  std::int64_t stockItemGodownPage = 25;
  // The item closing call's misbehaviour on demand: its godown page says offset 10 whatever was asked; its
  // closing quantity is written with a grouping comma ("1,200"); a row of another item among the small
  // recorded balances.
  struct {
    bool offsetTen = false;
    bool groupedQuantity = false;
    bool otherItemRow = false;
  } stockItemClosing;
  // The item stock calls' misbehaviour on demand.
  ItemStockSwitches itemStock;
  StockDashboardSwitches stockDashboard;
  // The other route files' misbehaviour on demand, and what they keep between reads: this stand-in's own, so
  // two stand-ins in one process never see each other's.
  HomeMoneySwitches homeMoney;
  ReceivablesStreamSwitches receivablesStream;
  ReceivablesAgeingSwitches receivablesAgeing;
  PayablesPagesSwitches payablesPages;
  HomeActivitySwitches homeActivity;
  std::shared_ptr<HomeActivityKept> homeActivityKept;
  HomeSearchSwitches homeSearch;
  std::shared_ptr<HomeSearchKept> homeSearchKept;
  SalesDashboardSwitches salesDashboard;
  ExpenseComparisonSwitches expenseComparison;
  StockItemSnapshotSwitches stockItemSnapshot;
  std::shared_ptr<std::atomic<int>> stockItemSnapshotReads = std::make_shared<std::atomic<int>>(0);
  StockMarginSwitches stockMargin;
  std::shared_ptr<StockMarginKept> stockMarginKept;
  // The home figures' switches, which the catalogue's expenses answer reads (none: the defaults).
  std::shared_ptr<const HomeFiguresSwitches> homeFigures;
  // Told once per company, after its sync state first became "complete": the workspace holding it, its
  // GUID and its name (announceFirstSync in app_services_routes.h gives the notifications).
  std::function<void(const std::string& accountId, const std::string& companyGuid, const std::string& companyName)>
      firstSyncComplete;
  // "getFinalBusinessQuestion" by "report_id": this stand-in's answers (cash_bank_routes.h adds them).
  std::map<std::string, std::function<Json(pg_conn* conn, const Json& request)>> businessQuestions;
  // The same for answers given as JSON text.
  std::map<std::string, std::function<std::string(pg_conn* conn, const Json& request)>> businessTextQuestions;
  // "getFinalBusinessQuestionExport" by "report_id", beside the collection priority (customer_questions.h adds one).
  std::map<std::string, std::function<Json(pg_conn* conn, const Json& request)>> businessExports;
};

struct StockDeckSwitches;

// Also the three stock shelf calls (stock_shelf.h) and the stock deck's (stock_deck_routes.h, bent by `stockDeck`).
void registerIngestRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                          std::shared_ptr<StockDeckSwitches> stockDeck = nullptr);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireIngestRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kIngestRouteFile{{"ingest", 120, true, &wireIngestRouteFile}};

}  // namespace cloud_standin
