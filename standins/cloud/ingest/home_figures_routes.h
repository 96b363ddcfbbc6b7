#pragma once
// The phone home boxes' figures over the rows a sync stored. Every amount is the net of the counting
// vouchers' lines (cancelled, deleted and optional vouchers left out) dated in the period, on the ledgers
// under one of the revenue groups, their sub-groups included; a credit counts up for income, a debit for
// purchases and expenses:
// - "getFinalSalesSummary" (page "sales.dashboard.summary"): net credit to Sales Accounts, its chart by month
//   ("key" yyyyMM) for a period over three months and by week otherwise, the comparison period's net sales;
// - "getFinalProfit": the profit questions' statement (profit_routes.h), with opening and closing stock the
//   stock headline's value on the day before the period and on its last day;
// - "getFinalSalesIncomeQuestion", question "sales_income.overview": net credit to Sales Accounts and Direct
//   Incomes, by ledger;
// - the question catalogue's "expenses.money_went": net debit to Direct and Indirect Expenses.
// Each reply echoes what the reader compares; faults come from the fault queue. The purchase box's answer
// ("getFinalPurchaseQuestion") is the purchase routes' own (purchase_question_routes.h); it reads these
// switches' echo and `purchase`.
#include "core/json.h"
#include "standins/cloud/route_file.h"
#include "standins/cloud/ingest/purchase_question_routes.h"

#include <memory>
#include <string>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;
struct QuestionCatalogue;

// Ways to make the answers misbehave.
struct HomeFiguresSwitches {
  std::string echoCompany;      // replies name this company instead of the one asked
  bool echoOtherDates = false;  // replies echo the day before the asked last day
  bool emptyBasisLine = false;  // the expenses question's presentation has an empty basis line
  PurchaseQuestionSwitches purchase;  // the purchase questions beside the overview, and the overview's paging and export
};

// The reply data of each call for an admitted request; IngestRefusalError (400) for a request without a
// company, with dates that are not yyyyMMdd days in order, or for a question these calls do not answer.
Json homeSalesSummary(pg_conn* conn, const Json& request, const HomeFiguresSwitches& switches);
Json profitStatement(pg_conn* conn, const Json& request, const HomeFiguresSwitches& switches);
Json salesIncomeOverview(pg_conn* conn, const Json& request, const HomeFiguresSwitches& switches);

// "expenses.money_went": its presentation, and its answer map for a company and period (the switches may
// change the presentation the reply carries). addHomeFigureQuestions puts it in a question catalogue.
Json expensesMoneyWentQuestion();
void addHomeFigureQuestions(QuestionCatalogue& catalogue);
Json expensesMoneyWent(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                       Json& question, const HomeFiguresSwitches& switches = {});

// "getFinalProfit" and "getFinalSalesIncomeQuestion", checked as the other reads
// of a company are; the sales-and-income question's own ids go to incomeQuestionAnswer with `income`'s
// switches.
struct IncomeQuestionSwitches;
void registerHomeFiguresRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                               std::shared_ptr<HomeFiguresSwitches> switches,
                               std::shared_ptr<IncomeQuestionSwitches> income = nullptr);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireHomeFiguresRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kHomeFiguresRouteFile{{"home_figures", 360, true, &wireHomeFiguresRouteFile}};

}  // namespace cloud_standin

namespace home_figures {

// The company and period a home figure reads, refused (IngestRefusalError 400) without a company, with days
// that are not yyyyMMdd in order, or over ten years; and the company and last day its reply echoes under the
// switches. The purchase box's overview reads and echoes them the same way.
struct Period {
  std::string company, from, to;
};
Period periodOf(const Json& request, const char* companyKey, const char* fromKey, const char* toKey);
std::string echoedTo(const std::string& to, const cloud_standin::HomeFiguresSwitches& sw);
std::string echoedCompany(const std::string& company, const cloud_standin::HomeFiguresSwitches& sw);

}  // namespace home_figures
