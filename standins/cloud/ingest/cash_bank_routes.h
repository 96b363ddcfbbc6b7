#pragma once
// The cash and bank answers over the rows a sync stored:
// - "getFinalBusinessQuestion", dispatching by "report_id": the six balance reports on a day
//   ("bank.accounts_od_balances.v1", "cash.balances.v1", "cash_bank.all_balances.v1",
//   "bank.accounts_balance.v1", "cash_bank.balances.v1", "bank.od_balances.v1": the ledgers under the
//   report's groups of Cash-in-Hand, Bank Accounts and Bank OD A/c, opening plus counting lines to the day,
//   by group with each group's figures, counts and history of the five days up to it, the combined
//   reports' common scale, and "unavailable" with the scope id before the books begin) and "cash_bank.period_summary.v1" (money in and
//   out of the scope's ledgers, or one account's, in the period and each month, what the company's other cash
//   and bank ledgers met counted as transfers; the offered accounts, the balance check from the day before
//   the period to its last day, and the receipt and payment questions); other report ids
//   are added by their areas with addBusinessQuestion, each stand-in's to its own IngestCloud;
//   the counterparty answers (money in or out by the other side's ledger, transfers, one party's period);
// - "getFinalCashBankDashboard": the scope's balance answer, where cash went, who paid, and the cash and
//   bank question shelf.
// Amounts are rupees; a balance's side is the books' (a debit is money held).
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// Ways to make the payments and receipts answers misbehave (payment_answer_routes.cpp).
struct PaymentAnswerSwitches {
  bool largestOtherCompany = false;  // the biggest answer's `largest` of another company
  bool fractionTooBig = false;       // the first row's bar fraction 1.2
  bool tagsReordered = false;        // the repeated payments' tags with their list reversed
  bool paymentDayOff = false;        // the first case's first payment dated the day after
  std::string droppedMonth;          // yyyyMM: the receipt sources leave this month out
};

// Ways to make the payment purpose answers misbehave, and the ledgers they take for cards
// (payment_purpose_routes.cpp).
struct PaymentPurposeSwitches {
  bool ledgerEchoed = false;     // a money_ledger_guid echoed when none was asked
  bool singleMonthText = false;  // single_month as the text "true" / "false"
  bool cashRowNumber = false;    // the detail's cash_row.amount as a number
  bool totalMissing = false;     // no total
  std::set<std::string> cardLedgers;  // ledger names that are credit cards
};

// Ways to make the answers misbehave.
struct CashBankSwitches {
  std::set<std::string> hiddenFromHome;                 // ledger GUIDs answered with "home_visible" false
  std::map<std::string, std::string> unavailableMonths;  // "2024-05" -> its reason
  bool brokenEcho = false;                              // echo the day before the asked last day
  std::map<std::string, std::string> listingStates;     // question id -> state on the shelf
  bool groupTwice = false;                              // a balance report lists its first group twice
  bool shortHistory = false;                            // a group's history lacks its oldest day
  bool otherSideEchoed = false;                         // the counterparty answer echoes the other side
  PaymentAnswerSwitches payments;
  PaymentPurposeSwitches purpose;
};

Json cashBankBalances(pg_conn* conn, const Json& request, const CashBankSwitches& switches);
Json cashBankPeriodSummary(pg_conn* conn, const Json& request, const CashBankSwitches& switches);
// "bank.monthly_movement.v1" and "cash.monthly_movement.v1" (cash_bank_movement_routes.cpp).
Json cashBankMonthlyMovement(pg_conn* conn, const Json& request, const CashBankSwitches& switches);
Json cashBankDashboard(pg_conn* conn, const Json& request, const CashBankSwitches& switches);
// Money in or out by the other side's ledger, own-account transfers, one party's period
// (cash_bank_counterparty_routes.cpp), under each of cashBankCounterpartyIds().
Json cashBankCounterparties(pg_conn* conn, const Json& request, const CashBankSwitches& switches);
const std::vector<std::string>& cashBankCounterpartyIds();
// The cash and bank shelf of the question registry.
Json cashBankShelf(const CashBankSwitches& switches);

// A report id the stand-in's "getFinalBusinessQuestion" answers (a later registration of the id replaces it).
using BusinessQuestion = std::function<Json(pg_conn* conn, const Json& request)>;
void addBusinessQuestion(IngestCloud& cloud, const std::string& reportId, BusinessQuestion answer);
// One whose answer comes as JSON text, spliced into the reply as it is (for large answers).
using BusinessTextQuestion = std::function<std::string(pg_conn* conn, const Json& request)>;
void addBusinessTextQuestion(IngestCloud& cloud, const std::string& reportId, BusinessTextQuestion answer);

// The biggest payments and receipts, receipt sources, repeated payments and expected receipts
// (payment_answer_routes.cpp); registerCashBankRoutes adds them.
void registerPaymentAnswers(IngestCloud& cloud, std::shared_ptr<CashBankSwitches> switches);

// What the money was paid for: "cash_bank.payment_purpose.v1", "cash_bank.cash_spent.v1" and
// "getFinalPaymentPurposeDetail" (payment_purpose_routes.cpp); registerCashBankRoutes adds them.
void registerPaymentPurposeRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud, std::shared_ptr<CashBankSwitches> switches);

// The two calls, checked as the other reads of a company are; faults come from the fault queue.
void registerCashBankRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                            std::shared_ptr<CashBankSwitches> switches);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireCashBankRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kCashBankRouteFile{{"cash_bank", 320, true, &wireCashBankRouteFile}};

}  // namespace cloud_standin
