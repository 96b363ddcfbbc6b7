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
}
