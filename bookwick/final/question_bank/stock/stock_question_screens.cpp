#include "final/question_bank/stock/stock_question_screens.h"

#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/stock/stock_question_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <QUrl>

void registerStockQuestionScreens() {
  const auto view = [](const char* file) {
    return QUrl(QStringLiteral("qrc:/Velmora/Final/StockQuestions/") + QString::fromLatin1(file));
  };
  declareStockQuestionScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::stockMovement, view("StockMovementScreen.qml"), QStringLiteral("Stock movement"));
  ScreenRegistry::registerScreen(ScreenIds::stockMovementVouchers, view("StockMovementVouchersScreen.qml"),
                                 QStringLiteral("Stock vouchers"));
  ScreenRegistry::registerScreen(ScreenIds::stockVoucherSnapshot, view("StockVoucherSnapshotScreen.qml"),
                                 QStringLiteral("Stock JV snapshot"));
  ScreenRegistry::registerScreen(ScreenIds::itemsWithoutSales, view("ItemsWithoutSalesScreen.qml"),
                                 QStringLiteral("Items without sales"));
  ScreenRegistry::registerScreen(ScreenIds::stockSummary, view("StockSummaryScreen.qml"), QStringLiteral("Stock summary"));
  ScreenRegistry::registerScreen(ScreenIds::fastestMovingItems, view("FastestMovingItemsScreen.qml"), QStringLiteral("Moving items"));
  ScreenRegistry::registerScreen(ScreenIds::fastestItemSales, view("FastestItemScreen.qml"), QStringLiteral("Item sales"));
  ScreenRegistry::registerScreen(ScreenIds::fastestItemVouchers, view("FastestItemScreen.qml"), QStringLiteral("Sales and Credit Notes"));
  ScreenRegistry::registerScreen(ScreenIds::mostReturnedItems, view("MostReturnedItemsScreen.qml"), QStringLiteral("Most returned items"));
  ScreenRegistry::registerScreen(ScreenIds::returnedItem, view("ReturnedItemScreen.qml"), QStringLiteral("Returned item"));
  ScreenRegistry::registerScreen(ScreenIds::stockMoneyGodowns, view("StockMoneyScreen.qml"), QStringLiteral("Godown-wise stock"));
  ScreenRegistry::registerScreen(ScreenIds::stockMoneyGroups, view("StockMoneyGroupsScreen.qml"), QStringLiteral("Stock"));
  ScreenRegistry::registerScreen(ScreenIds::stockMoneyItems, view("StockMoneyItemsScreen.qml"), QStringLiteral("Stock"));
  ScreenRegistry::registerScreen(ScreenIds::stockClosingValue, view("StockClosingValueScreen.qml"), QStringLiteral("Closing stock value"));
  ScreenRegistry::registerScreen(ScreenIds::stockItemClosing, view("StockItemClosingScreen.qml"), QStringLiteral("Item closing stock"));
  ScreenRegistry::registerScreen(ScreenIds::itemClosingGodowns, view("ItemClosingGodownsScreen.qml"), QStringLiteral("Godown-wise stock"));
  ScreenRegistry::registerScreen(ScreenIds::returnedCreditNotes, view("ReturnedItemScreen.qml"), QStringLiteral("Credit Notes"));
}
