/*
 * Ties six screen ids to five QML pages and gives each page's title. The area's own ids are
 * declared first, then the pages are registered, and the service bundle from the caller is handed
 * on through givingServices to the state types that take services.
 */
#include "final/customer_analysis/ledger/customer_ledger_screens.h"

#include "final/customer_analysis/ledger/customer_ledger_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"

void registerCustomerLedgerScreens(CustomerLedgerAreaServices services) {
  declareCustomerLedgerScreenIds();
  const QUrl ledger(QStringLiteral("qrc:/Velmora/Final/CustomerLedger/CustomerLedgerScreen.qml"));
  // Both ids open the same page with the same title and the same ledger services object, so a
  // change to this registration reaches both routes.
  for (const QString& id : {ScreenIds::customerLedger, ScreenIds::customerDetailedLedger})
    ScreenRegistry::registerScreen(id, ledger, QStringLiteral("Customer ledger"),
                                   ScreenRegistry::givingServices<CustomerLedgerScreenState>(services.ledger));
  // No services are passed here: CustomerPickerState has no setServices and reads only through the
  // route its opener gives it.
  ScreenRegistry::registerScreen(ScreenIds::customerPicker,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerLedger/CustomerPicker.qml")),
                                 QStringLiteral("Change customer"));
  ScreenRegistry::registerScreen(ScreenIds::customerVouchers,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerLedger/CustomerVouchersScreen.qml")),
                                 QStringLiteral("Customer vouchers"),
                                 ScreenRegistry::givingServices<CustomerVouchersScreenState>(services.vouchers));
  ScreenRegistry::registerScreen(ScreenIds::customerSalesOrders,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerLedger/CustomerSalesOrdersScreen.qml")),
                                 QStringLiteral("Pending Sales Orders"),
                                 ScreenRegistry::givingServices<CustomerSalesOrdersState>(services.orders));
  // Takes the same services.orders pointer as the pending orders page, so a substitute put in the
  // bundle serves both pages.
  ScreenRegistry::registerScreen(ScreenIds::customerSalesOrderLines,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerLedger/SalesOrderLinesScreen.qml")),
                                 QStringLiteral("Order item lines"),
                                 ScreenRegistry::givingServices<SalesOrderLinesState>(services.orders));
}
