#pragma once
// Where the income came from, over the rows a sync stored: "getFinalIncomeQuestion" (the ledgers under
// Direct and Indirect Incomes) and "getFinalSalesIncomeQuestion" (those and Sales Accounts), read through
// the books model over the counting vouchers of the window, with bound parameters:
// - "income.where_from" / "sales_income.where_from": heads (the groups of the scope) -> ledgers -> vouchers,
//   credits less debits as money texts, a head's bar against the largest;
// - "income.comparison" (heads) and "income.change_drivers" (ledgers, largest change first): both periods,
//   "needs_comparison" without the compare dates;
// - supporting totals: Sales Accounts and Other income for the second call, the recorded TDS for the first.
// A drill map is the server's own and is read back as a request: its head or ledger must be of the company
// and inside the chosen scope, else the call is refused. Pages by limit (at most 500) and offset; an export
// holds every row. The calls are registered with the money answers (income) and the home figures (sales and
// income), which answer the older ids (income.overview, .heads, .groups, .trend; sales_income.overview).
#include "core/json.h"

#include <memory>
#include <string>

struct pg_conn;

namespace cloud_standin {

// Bad replies on demand, one a screen's check.
struct IncomeQuestionSwitches {
  bool otherEcho = false;      // selections.to_date a day before the asked one
  bool extraDrillKey = false;  // the echoed drill carries one key more
  bool movedRowCount = false;  // a later page's row_count one more than the first's
  bool shortExport = false;    // a complete export one row short
};

enum class IncomeCall { income, salesIncome };

// The reply data for one admitted request; IngestRefusalError (400) for a request that is not well formed, a
// question this call does not answer or a drill outside the scope.
Json incomeQuestionAnswer(pg_conn* conn, const Json& request, IncomeCall call, const IncomeQuestionSwitches& switches = {});
// Whether the id is one incomeQuestionAnswer answers for the call.
bool answersIncomeQuestion(IncomeCall call, const std::string& questionId);

}  // namespace cloud_standin
