#pragma once
// The profit questions over the rows a sync stored, by read-only SQL with bound parameters through the books
// model. One statement reading makes a window's profit answer, and every route embeds it whole:
// - "getFinalProfit" (its route is the home figures' file's): the statement of a window (sales and direct income net of returns, purchases, direct
//   expenses, stock at both ends as the stock headline values it, indirect expenses split by one name rule
//   into depreciation, interest, bank charges and income tax with the rest running expenses, other income),
//   its ledger lists, common size, the six profit levels and the items below zero;
// - "getFinalMonthlyProfit": each month's own answer cut to the window, and the trend's chart;
// - "getFinalProfitComparison", "getFinalProfitGrowth", "getFinalProfitChangeReasons": both periods' answers
//   (the earlier, when not sent, the same dates a year before), the heads, booked effects, bridge and reasons;
//   "after_books" when the window runs past the last voucher;
// - "getFinalProfitCash" and "getFinalProfitCashDrill": profit against the change of cash and bank less
//   overdraft, bridged by the other balance-sheet ledgers' movements by primary group and the stock change.
// - "getFinalProfitDashboard": the dashboard's one reply: the statement's headline, the months, the bridge of
//   four drivers against the earlier period (unavailable before the books begin) and the largest indirect expenses.
// - "getFinalProfitLedgerDrill", "getFinalProfitPartyVouchers", "getFinalProfitExpenses" (below).
// Every reply echoes the request; faults and delays come from the fault queue.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <memory>
#include <string>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// The growth, comparison and monthly pages' misbehaviours on demand, so tests see the program refuse or word each.
struct GrowthSwitches {
  bool otherEarlierDates = false;  // the earlier period echoed a day before the one asked or chosen
  bool headsWithoutTax = false;    // the comparison's heads leave out income tax
  bool effectAsNumber = false;     // the running expenses' effect as a JSON number
  bool fiveLevels = false;         // one profit level short
  bool monthForOtherDays = false;  // the first month's captured answer runs to the period's end
  bool zeroEarlierYear = false;    // growth unavailable: the earlier figures read as zero
};

Json profitAnswer(pg_conn* conn, const Json& request);
Json monthlyProfit(pg_conn* conn, const Json& request, const GrowthSwitches& switches = {});
// `call` names the route: the three comparing members answer one body, with the growth pages' fields (the
// statement line by line, drills of kind "working" and "ledgers", the bridge, the reconciliation, the hero and
// headline, growth together and each level's change in percentage points).
Json profitComparison(pg_conn* conn, const Json& request, const std::string& call, const GrowthSwitches& switches = {});
Json profitCash(pg_conn* conn, const Json& request);
Json profitCashDrill(pg_conn* conn, const Json& request);

// The dashboard's misbehaviours on demand, so tests see the program refuse each.
struct ProfitDashboardSwitches {
  bool previousDatesMissing = false;    // the reply names no earlier period
  bool sectionOfOtherPeriod = false;    // the expenses section's earlier period starts a day early
  bool monthAnswerToPeriodEnd = false;  // the first month's answer runs to the period's end
};
Json profitDashboard(pg_conn* conn, const Json& request, const ProfitDashboardSwitches& switches);

// The drills' and the running expenses' misbehaviours on demand.
struct ProfitDrillSwitches {
  bool wrongEcho = false;           // the reply names a day before the asked last day
  bool strayVoucher = false;        // a voucher_guid nobody asked for
  bool changedFingerprint = false;  // a digest other than the lines'
  bool nowAsNumber = false;         // the drill's "now" as a JSON number
  bool shareOver100 = false;        // an expense row's share above 100
};
// "getFinalProfitLedgerDrill" and "getFinalProfitPartyVouchers": a ledger's counting lines by the voucher's
// party, in the line's direction, both periods; one party's periods with months or vouchers, a voucher
// confirmed only while it is among them. `source_fingerprint` is a digest of the ledger's lines.
Json profitLedgerDrill(pg_conn* conn, const Json& request, const ProfitDrillSwitches& switches);
// "getFinalProfitExpenses": the running-expense ledgers of both periods (the earlier, when not sent, the same
// dates a year before) with shares of sales, the increases and the largest, their top three, the leaders.
Json profitExpenses(pg_conn* conn, const Json& request, const ProfitDrillSwitches& switches);

void registerProfitRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                          std::shared_ptr<ProfitDashboardSwitches> switches = nullptr,
                          std::shared_ptr<ProfitDrillSwitches> drills = nullptr,
                          std::shared_ptr<GrowthSwitches> growth = nullptr);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireProfitQuestionsRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kProfitQuestionsRouteFile{{"profit_questions", 390, true, &wireProfitQuestionsRouteFile}};

}  // namespace cloud_standin
