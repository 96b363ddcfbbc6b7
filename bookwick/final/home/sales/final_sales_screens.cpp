/*
 * Ties the ids of the sales pages to their QML views and titles in the screen registry. One
 * function does it all: it declares the home and sales ids first, then registers a view under each
 * id it uses.
 */
#include "final/home/sales/final_sales_screens.h"

#include "final/home/home_screen_ids.h"
#include "final/home/sales/final_sales_drill.h"
#include "final/home/sales/final_sales_screen.h"
#include "final/home/sales/final_sales_voucher.h"
#include "final/home/sales/sales_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <QUrl>

void registerSalesScreens() {
  declareHomeScreenIds();
  declareSalesScreenIds();
  // Takes a bare file name and places it in this area's resource folder, so a view kept elsewhere
  // cannot be registered through it.
  const auto view = [](const char* file) { return QUrl(QStringLiteral("qrc:/Velmora/Final/Sales/") + QString::fromLatin1(file)); };
  ScreenRegistry::registerScreen(ScreenIds::salesDashboard, view("FinalSalesScreen.qml"), QStringLiteral("Sales"));
  ScreenRegistry::registerScreen(ScreenIds::salesDrill, view("FinalSalesDrillScreen.qml"), QStringLiteral("Sales vouchers"));
  ScreenRegistry::registerScreen(ScreenIds::salesRecordedVoucher, view("FinalSalesVoucherScreen.qml"),
                                 QStringLiteral("Recorded voucher"));
  ScreenRegistry::registerScreen(ScreenIds::salesMonth, view("FinalSalesMonthRoute.qml"), QStringLiteral("Month sales"));
  // Declared with the Question Bank, whose "places" focus opens it; the view is this area's.
  ScreenRegistry::registerScreen(ScreenIds::salesGeography, view("FinalSalesGeographyScreen.qml"), QStringLiteral("Sales by place"));
}
