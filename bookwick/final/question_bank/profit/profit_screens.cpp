/*
 * Ties the profit screen ids to their QML pages and page titles. One call declares the ids and
 * then makes one registration per page. Most registrations also name a C++ state type, wrapped so
 * that it is given the services object passed in. The two registrations at the end name no state
 * type. Page files are named as plain text and joined to one resource folder, so the compiler does
 * not check that a file exists.
 */
#include "final/question_bank/profit/profit_screens.h"

#include "final/question_bank/profit/monthly_profit_screen.h"
#include "final/question_bank/profit/profit_cash_screen.h"
#include "final/question_bank/profit/profit_change_reasons_screen.h"
#include "final/question_bank/profit/profit_comparison_screen.h"
#include "final/question_bank/profit/profit_dashboard_screen.h"
#include "final/question_bank/profit/profit_expenses_screen.h"
#include "final/question_bank/profit/monthly_profit_detail_screen.h"
#include "final/question_bank/profit/profit_growth_detail.h"
#include "final/question_bank/profit/profit_growth_screen.h"
#include "final/question_bank/profit/profit_growth_together_screen.h"
#include "final/question_bank/profit/profit_ledger_parties_screen.h"
#include "final/question_bank/profit/profit_question_screen.h"
#include "final/question_bank/profit/profit_margin_screen.h"
#include "final/question_bank/profit/profit_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "screens/mobile/mobile_screen_ids.h"

#include <QUrl>

// The same services pointer goes into each givingServices call, so the states share one services
// object rather than each having its own. A caller that passes nothing gets a newly made one, as
// the default argument in the header shows.
void registerProfitScreens(ProfitServicesPtr services) {
  // Both id sets are declared before the registrations that use them. An id that is declared but
  // gets no registration below keeps opening its "not built yet" page, so a new id needs a line
  // here as well.
  declareProfitScreenIds();
  declareQuestionBankScreenIds();
  // Builds the full resource address from a bare file name: "ProfitCashPage.qml" becomes
  // "qrc:/Velmora/Final/Profit/ProfitCashPage.qml". The name is read as Latin-1, so keep file
  // names to plain characters.
  const auto view = [](const char* file) { return QUrl(QStringLiteral("qrc:/Velmora/Final/Profit/") + QString::fromLatin1(file)); };
  ScreenRegistry::registerScreen(ScreenIds::monthlyProfit, view("MonthlyProfitScreen.qml"), QStringLiteral("Monthly profit"),
                                 ScreenRegistry::givingServices<MonthlyProfitScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::profitComparison, view("ProfitComparisonScreen.qml"), QStringLiteral("Profit comparison"),
                                 ScreenRegistry::givingServices<ProfitComparisonScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::profitChangeReasons, view("ProfitChangeReasonsScreen.qml"), QStringLiteral("Why profit changed"),
                                 ScreenRegistry::givingServices<ProfitChangeReasonsScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::profitMargin, view("ProfitMarginScreen.qml"), QStringLiteral("Profit margin"),
                                 ScreenRegistry::givingServices<ProfitMarginScreenState>(services));
  // Not to be confused with profitCashPage at the end: the two ids share the title "Profit and
  // cash" but open different QML files, and only this one is given a state.
  ScreenRegistry::registerScreen(ScreenIds::profitCash, view("ProfitCashScreen.qml"), QStringLiteral("Profit and cash"),
                                 ScreenRegistry::givingServices<ProfitCashScreenState>(services));
  // The phone home's money reports open the dashboard by the id its area declares.
  ScreenRegistry::registerScreen(ScreenIds::profitDashboard, view("ProfitDashboardScreen.qml"), QStringLiteral("Profit dashboard"),
                                 ScreenRegistry::givingServices<ProfitDashboardScreenState>(services));
  // Two question destinations, the statement and the level question, open this one id. The page
  // tells them apart by the properties it is opened with, not by its registration.
  ScreenRegistry::registerScreen(ScreenIds::profitQuestion, view("ProfitQuestionScreen.qml"), QStringLiteral("Profit"),
                                 ScreenRegistry::givingServices<ProfitQuestionScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::profitExpenses, view("ProfitExpensesScreen.qml"), QStringLiteral("Expenses and profit"),
                                 ScreenRegistry::givingServices<ProfitExpensesScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::profitLedgerParties, view("ProfitLedgerPartiesScreen.qml"), QStringLiteral("Profit entries"),
                                 ScreenRegistry::givingServices<ProfitLedgerPartiesScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::profitPartyVouchers, view("ProfitPartyVouchersScreen.qml"), QStringLiteral("Monthly entries"),
                                 ScreenRegistry::givingServices<ProfitPartyVouchersScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::profitGrowth, view("ProfitGrowthScreen.qml"), QStringLiteral("Profit growth"),
                                 ScreenRegistry::givingServices<ProfitGrowthScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::profitGrowthDetail, view("ProfitGrowthDetailPage.qml"), QStringLiteral("Profit detail"),
                                 ScreenRegistry::givingServices<ProfitGrowthDetailState>(services));
  ScreenRegistry::registerScreen(ScreenIds::profitGrowthTogether, view("ProfitGrowthTogetherScreen.qml"), QStringLiteral("Sales & profit growth"),
                                 ScreenRegistry::givingServices<ProfitGrowthTogetherState>(services));
  ScreenRegistry::registerScreen(ScreenIds::monthlyProfitDetail, view("MonthlyProfitDetailScreen.qml"), QStringLiteral("Month profit"),
                                 ScreenRegistry::givingServices<MonthlyProfitDetailState>(services));
  // Uses the same state type as monthlyProfitDetail with another QML file, so a change to
  // MonthlyProfitDetailState affects both pages.
  ScreenRegistry::registerScreen(ScreenIds::monthlyProfitHead, view("MonthlyProfitHeadPage.qml"), QStringLiteral("Profit"),
                                 ScreenRegistry::givingServices<MonthlyProfitDetailState>(services));
  // This page and the next are registered without a state factory, so no services reach them from
  // here.
  ScreenRegistry::registerScreen(ScreenIds::profitBridgeReason, view("ProfitBridgeReasonPage.qml"), QStringLiteral("Profit effect"));
  ScreenRegistry::registerScreen(ScreenIds::profitCashPage, view("ProfitCashPage.qml"), QStringLiteral("Profit and cash"));
}
