/*
 * Ties ten screen ids to their QML views and titles in one call. Five of the ids are declared by
 * this area and are declared here first; the other five belong to other areas and only get their
 * view here. An id that is registered but not declared in this area therefore needs its owner's
 * header.
 */
#include "final/question_bank/cash_bank/cash_bank_question_screens.h"

#include "final/question_bank/cash_bank/cash_bank_question_screen_ids.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <QUrl>

void registerCashBankQuestionScreens() {
  declareCashBankQuestionScreenIds();
  // The address is only put together here and nothing is loaded, so a misspelt file name shows up
  // when the screen is opened, not at registration.
  const auto view = [](const char* file) {
    return QUrl(QStringLiteral("qrc:/Velmora/Final/CashBankQuestions/") + QString::fromLatin1(file));
  };
  // This title is separate from the one in the id list, which reads "Bank position" for the same
  // id; changing one leaves the other as it was.
  ScreenRegistry::registerScreen(ScreenIds::bankBalancePosition, view("BankBalancePositionScreen.qml"),
                                 QStringLiteral("Cash & bank"));
  ScreenRegistry::registerScreen(ScreenIds::bankGroupBalances, view("BankGroupBalancesScreen.qml"),
                                 QStringLiteral("Bank balances"));
  ScreenRegistry::registerScreen(ScreenIds::bankMonthlyMovement, view("BankMonthlyMovementScreen.qml"),
                                 QStringLiteral("Monthly movement"));
  ScreenRegistry::registerScreen(ScreenIds::cashBankPeriodSummary, view("CashBankPeriodSummaryScreen.qml"),
                                 QStringLiteral("Cash & bank summary"));
  ScreenRegistry::registerScreen(ScreenIds::cashBankCounterparty, view("CashBankCounterpartyScreen.qml"),
                                 QStringLiteral("Cash & bank"));
  // The question bank owns the id; its view is this area's.
  ScreenRegistry::registerScreen(ScreenIds::biggestPayments, view("BiggestPaymentsScreen.qml"),
                                 QStringLiteral("Biggest payments"));
  ScreenRegistry::registerScreen(ScreenIds::moneyComingIn, view("MoneyComingInScreen.qml"), QStringLiteral("Money coming in"));
  ScreenRegistry::registerScreen(ScreenIds::receiptSources, view("ReceiptSourcesScreen.qml"), QStringLiteral("Receipt sources"));
  // The cash and bank page owns the id; the Question Bank and the period summary open it too.
  ScreenRegistry::registerScreen(ScreenIds::paymentPurpose, view("PaymentPurposeScreen.qml"), QStringLiteral("Payments"));
  ScreenRegistry::registerScreen(ScreenIds::repeatedPayments, view("RepeatedPaymentsScreen.qml"), QStringLiteral("Repeated payments"));
}
