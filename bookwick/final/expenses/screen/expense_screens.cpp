/*
 * Ties the expense screen ids to their QML pages, titles and state classes. One call to
 * registerExpenseScreens fills the screen registry, and every entry carries the same set of
 * services for the state behind the page. Pages that differ only in their view share a state
 * class, so their ids sit in small tables that a loop walks; the others are registered singly. A
 * new page needs an id, a QML file under the Expenses resource path and an entry here.
 */
#include "final/expenses/screen/expense_screens.h"

#include "final/expenses/screen/expense_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/expenses/screen/expense_drill_screen_state.h"
#include "final/expenses/screen/expenses_dashboard_screen_state.h"
#include "final/expenses/screen/expense_settlement_screen_state.h"
#include "final/expenses/screen/expense_movement_screen_state.h"
#include "final/expenses/screen/expense_sales_growth_screen_state.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "kits/base/screen_registry.h"

// The registrations below use all six ids listed in expense_screen_ids.h as well as ids from other
// headers, so the declaring call stays ahead of them.
void registerExpenseScreens(ExpenseScreenServices services) {
  declareExpenseScreenIds();
  // Each page is the one answer frame with its own kind.
  const struct {
    // `view` is the bare QML file name without folder or extension; the loop adds both.
    QString id, view, title;
  } pages[] = {{ScreenIds::expenseHeadList, QStringLiteral("ExpenseHeadListScreen"), QStringLiteral("Expense heads")},
               {ScreenIds::expenseMoneyWent, QStringLiteral("ExpenseMoneyWentScreen"), QStringLiteral("Where did my money go?")},
               {ScreenIds::expenseMonthly, QStringLiteral("ExpenseMonthlyScreen"), QStringLiteral("Expenses by month")},
               {ScreenIds::expenseMonth, QStringLiteral("ExpenseMonthPage"), QStringLiteral("Expense month")},
               {ScreenIds::expenseHeadMonths, QStringLiteral("ExpenseHeadMonthsScreen"), QStringLiteral("One expense head")},
               {ScreenIds::expenseHeadSeries, QStringLiteral("ExpenseHeadSeriesPage"), QStringLiteral("Expense head months")}};
  // "ExpenseMonthPage" becomes qrc:/Velmora/Final/Expenses/ExpenseMonthPage.qml. The path is put
  // together at run time, so the compiler does not notice a misspelt view name.
  for (const auto& p : pages)
    ScreenRegistry::registerScreen(p.id, QUrl(QStringLiteral("qrc:/Velmora/Final/Expenses/") + p.view + QStringLiteral(".qml")),
                                   p.title, ScreenRegistry::givingServices<ExpenseAnswerScreenState>(services));
  // This page and the group parties page below share ExpenseDrillScreenState, so a change to that
  // class reaches both.
  ScreenRegistry::registerScreen(ScreenIds::expenseBookedAgainst,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Expenses/ExpenseBookedAgainstPage.qml")),
                                 QStringLiteral("Booked against"),
                                 ScreenRegistry::givingServices<ExpenseDrillScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::expensesDashboard,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Expenses/FinalExpensesDashboardScreen.qml")),
                                 QStringLiteral("Expenses"),
                                 ScreenRegistry::givingServices<FinalExpensesDashboardScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::expenseGroupParties,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Expenses/ExpenseGroupPartiesPage.qml")),
                                 QStringLiteral("Expense group parties"),
                                 ScreenRegistry::givingServices<ExpenseDrillScreenState>(services));
  // Expenses booked against paid: the router's page and its head and party pages.
  const struct {
    // The three pages share one state class, which picks its level from the "level" property given
    // to open(). The titles of the head and party pages repeat what its title() returns, so a
    // change of wording has to be made in both places.
    QString id, view, title;
  } settlement[] = {{ScreenIds::expenseSettlement, QStringLiteral("ExpenseSettlementScreen"), QStringLiteral("Expenses")},
                    {ScreenIds::expenseSettlementHead, QStringLiteral("ExpenseSettlementHeadPage"), QStringLiteral("Expense head")},
                    {ScreenIds::expenseSettlementParty, QStringLiteral("ExpenseSettlementPartyPage"), QStringLiteral("Party bookings")}};
  for (const auto& p : settlement)
    ScreenRegistry::registerScreen(p.id, QUrl(QStringLiteral("qrc:/Velmora/Final/Expenses/") + p.view + QStringLiteral(".qml")),
                                   p.title, ScreenRegistry::givingServices<ExpenseSettlementScreenState>(services));
  // The two comparisons: which expenses moved (each level down is the same page with more inputs) and
  // expenses beside sales.
  ScreenRegistry::registerScreen(ScreenIds::expenseMovement,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Expenses/ExpenseMovementScreen.qml")),
                                 QStringLiteral("Expense movement"),
                                 ScreenRegistry::givingServices<ExpenseMovementScreenState>(services));
  // This state also holds comparison services of its own, set through setCompareServices; the
  // services passed here are the general expense ones.
  ScreenRegistry::registerScreen(ScreenIds::expenseSalesGrowth,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Expenses/ExpenseSalesGrowthScreen.qml")),
                                 QStringLiteral("Expenses versus sales"),
                                 ScreenRegistry::givingServices<ExpenseSalesGrowthScreenState>(services));
}
