#pragma once
// Income and expense answers over the rows a sync stored, by SQL with bound parameters over the counting
// vouchers (cancelled, deleted and optional ones left out):
// - "getFinalIncomeQuestion" (income.overview, income.heads, income.groups, income.trend): credit less debit
//   on the ledgers under Direct and Indirect Incomes outside Sales Accounts, by ledger, by the ledger's own
//   group or by month; pages by offset, amounts as decimal texts, the request echoed;
// - the catalogue's expense questions ("expenses.heads.top", "expenses.heads.in_minus",
//   "expenses.income_heads.in_debit", "expenses.monthly", "expenses.head_by_month"), answered through
//   "getFinalQuestionAnswer": debit less credit on the ledgers under Direct and Indirect Expenses;
// - through "getFinalBusinessQuestion": the bank balances as on a day ("bank.accounts_balance.v1": Bank
//   Accounts, debit balances and credit balances apart; "bank.balance_position.v1": Bank and OD ledgers by
//   section); receipts by source are the payments answers' (payment_answer_routes.cpp).
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <memory>
#include <string>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;
struct QuestionCatalogue;

Json incomeQuestion(pg_conn* conn, const Json& request);

// The catalogue entries (compute "money_expenses" with the question's own "variant").
void addMoneyCatalogueQuestions(QuestionCatalogue& catalogue);
// The answer map of one of those entries; selections: the request's (a head's "ledger_guid").
Json expenseQuestionAnswer(pg_conn* conn, const std::string& variant, const std::string& company, const std::string& from,
                           const std::string& to, const Json& selections);

// The expense drills of "getFinalQuestionDrill": a money-went group's parties in sections (kind "hero",
// selections "expense_group"), a head's counter-ledgers (kind "row", the head's guid as identity, "expense_view"
// "booked_against"); with "booked_against" a row's vouchers. A line is tied when its voucher's other side is one
// ledger.
Json expenseDrill(pg_conn* conn, const std::string& question, const std::string& company, const std::string& from,
                  const std::string& to, const std::string& identity, const std::string& drillKind, const Json& selections);

// "expenses.movement": a main period against selections' previous_from_date/previous_to_date, one row per
// expense ledger (net debit in each, the change, bars on one scale), each period's months and net sales;
// with a ledger's guid that ledger's change by counter-ledger (`is_bank`, `counter_ledger_root_group`), or with
// "booked_against" or "expense_view" "vouchers" the vouchers of each period behind it (`<side>_vouchers`). Months
// before the synced books begin carry the coverage "unavailable" (here and beside sales, which then withholds
// its verdict).
Json expenseMovement(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                     const Json& selections, const std::string& ledgerGuid);

// "expenses.sales_growth": booked expense and net sales of both periods, each one's growth (a rate only from a
// positive comparison amount), expense per 100 of sales, the verdict and both periods' months.
Json expenseSalesGrowth(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                        const Json& selections);

// The export twin of the two comparisons: the answer's rows (the movement's ledgers, parties or vouchers,
// the growth's months) as `export` columns and rows. Other questions are left as they are.
// A comparison export a faulty server could send: one naming another company (a stand-in's own are
// IngestCloud::expenseComparison).
struct ExpenseComparisonSwitches {
  bool exportOfOtherCompany = false;
};
void addExpenseComparisonExport(Json& answer, const std::string& question, const ExpenseComparisonSwitches& sw = {});

// Bend "expenses.booked_vs_paid" the ways a faulty server could; delays come from the fault queue.
struct ExpenseSettlementSwitches {
  std::string echoCompany;        // the reply names this company instead of the one asked
  bool textTotal = false;         // the company's booked total as grouped text ("1,000.00")
  bool unavailable = false;       // no answer: state "unavailable", with `unavailableReason` when set
  std::string unavailableReason;
  bool partial = false;           // the reply's state "partial"
  bool extraTag = false;          // the echoed tags carry one more key
};

// The answer as JSON text (it is large: every booking under its head, its party and in the export).
std::string expenseSettlementText(pg_conn* conn, const Json& request, const ExpenseSettlementSwitches& switches = {});

// "getFinalIncomeQuestion" answers the ids above here and the income question's own ids through
// incomeQuestionAnswer (income_question_routes.h) with `income`'s switches.
struct IncomeQuestionSwitches;
void registerMoneyQuestionRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                 std::shared_ptr<ExpenseSettlementSwitches> switches = nullptr,
                                 std::shared_ptr<IncomeQuestionSwitches> income = nullptr);

// This file's routes as one of the stand-in's route files (route_file.h).
// The receipts by source come with the money questions too (the same switches as the cash and bank set).
void wireMoneyQuestionsRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kMoneyQuestionsRouteFile{{"money_questions", 400, true, &wireMoneyQuestionsRouteFile}};

}  // namespace cloud_standin
