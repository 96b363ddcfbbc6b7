/*
 * Ties the screen ids of this area to their QML files, titles and, where there is one, the state
 * class behind the view. The one services pointer passed in is shared by those state classes, so
 * they use the same dialogs and navigation. Registration has to come before one of these ids is
 * pushed, as openReceiptFlow() does with latestLedgerDay.
 */
#include "final/customer_questions/customer_question_screens.h"

#include "final/customer_questions/customer_buying_payments_screen.h"
#include "final/customer_questions/customer_question_screen_ids.h"
#include "final/customer_questions/customer_sales_question_screen.h"
#include "final/customer_questions/business_question_bank_screen.h"
#include "final/customer_questions/simple_customer_answer_screen.h"
#include "final/customer_questions/sales_dashboard_question_screen.h"
#include "final/customer_questions/latest_ledger_day_screen.h"
#include "final/customer_questions/ledger_closing_question_screen.h"
#include "final/customer_questions/party_balance_question_screen.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <QUrl>

void registerCustomerQuestionScreens(CustomerQuestionServicesPtr services) {
  // partyBalanceEvidence comes from this area's own id list, so the declaration runs before that
  // id is registered below.
  declareCustomerQuestionScreenIds();
  // Puts the area's resource folder in front of a bare file name. The names are plain strings, so
  // the compiler does not notice a misspelt or moved QML file.
  const auto view = [](const char* file) {
    return QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerQuestions/") + QString::fromLatin1(file));
  };
  // Each registration gets its own copy of the pointer. Moving services into one of them would
  // leave an empty pointer for those that follow.
  ScreenRegistry::registerScreen(ScreenIds::latestLedgerDay, view("LatestLedgerDayScreen.qml"), QStringLiteral("Latest entry"),
                                 ScreenRegistry::givingServices<LatestLedgerDayScreenState>(services));
  // The picker is registered with its view and title alone, so no services reach it from here.
  ScreenRegistry::registerScreen(ScreenIds::supplierPicker, view("SupplierPicker.qml"), QStringLiteral("Choose supplier"));
  ScreenRegistry::registerScreen(ScreenIds::ledgerClosingQuestion, view("LedgerClosingQuestionScreen.qml"),
                                 QStringLiteral("Ledger balance"),
                                 ScreenRegistry::givingServices<LedgerClosingQuestionScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::partyBalanceQuestion, view("PartyBalanceQuestionScreen.qml"),
                                 QStringLiteral("Party balances"),
                                 ScreenRegistry::givingServices<PartyBalanceQuestionScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::partyBalanceEvidence, view("PartyBalanceEvidenceScreen.qml"),
                                 QStringLiteral("Balance evidence"),
                                 ScreenRegistry::givingServices<PartyBalanceEvidenceScreenState>(services));
  // This state class takes the pushed properties through open(), which accepts them once per
  // object.
  ScreenRegistry::registerScreen(ScreenIds::customerBuyingPayments, view("CustomerBuyingPaymentsScreen.qml"),
                                 QStringLiteral("Buying & payments"),
                                 ScreenRegistry::givingServices<CustomerBuyingPaymentsScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::customerSalesQuestion, view("CustomerSalesQuestionScreen.qml"),
                                 QStringLiteral("Customer sales"),
                                 ScreenRegistry::givingServices<CustomerSalesQuestionScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::businessQuestionBank, view("BusinessQuestionBankScreen.qml"),
                                 QStringLiteral("Business questions"),
                                 ScreenRegistry::givingServices<BusinessQuestionBankScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::simpleCustomerAnswer, view("SimpleCustomerAnswerScreen.qml"), QStringLiteral("Answer"),
                                 ScreenRegistry::givingServices<SimpleCustomerAnswerScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::salesDashboardQuestion, view("SalesDashboardQuestionScreen.qml"), QStringLiteral("Sales"),
                                 ScreenRegistry::givingServices<SalesDashboardQuestionScreenState>(services));
}
