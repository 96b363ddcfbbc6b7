/*
 * Declares this area's ids, then gives the dashboard id its QML page and title; the ledger and
 * payment purpose ids get no view here.
 */
#include "final/home/cash_bank/cash_bank_screens.h"

#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <QUrl>

void registerCashBankScreens() {
  declareCashBankScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::cashBankDashboard,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Home/CashBank/CashBankDashboardScreen.qml")),
                                 QStringLiteral("Cash & bank"));
}
