/*
 * Binds six screen ids to their QML views, titles and state classes, so that opening an id brings
 * up the view with a state that already has its services. The movement, month and evidence states
 * are handed the same service pointer, `s.movement`, so a replacement given for one reaches the
 * other two as well. The dashboard and its full list share one registration.
 */
#include "final/stock_dashboard/screens/stock_dashboard_screens.h"

#include "final/home/home_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/stock_dashboard/screens/stock_dashboard_screen_ids.h"
#include "kits/base/screen_registry.h"

namespace {
QUrl view(const char* file) { return QUrl(QStringLiteral("qrc:/Velmora/Final/StockDashboard/") + QString::fromLatin1(file)); }
}  // namespace

void registerStockDashboardScreens(StockDashboardAreaServices s) {
  // The last three registrations use ids this call declares; the first three use ids from the home
  // and Question Bank headers.
  declareStockDashboardScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::stockDashboard, view("StockDashboardScreen.qml"), QStringLiteral("Stock"),
                                 ScreenRegistry::givingServices<StockDashboardScreenState>(s.dashboard));
  ScreenRegistry::registerScreen(ScreenIds::lowStock, view("LowStockScreen.qml"), QStringLiteral("Low stock & stockouts"),
                                 ScreenRegistry::givingServices<LowStockScreenState>(s.lowStock));
  ScreenRegistry::registerScreen(ScreenIds::stockUsage, view("StockUsageScreen.qml"), QStringLiteral("Stock usage"),
                                 ScreenRegistry::givingServices<StockUsageScreenState>(s.usage));
  ScreenRegistry::registerScreen(ScreenIds::lowStockMovement, view("LowStockMovementScreen.qml"), QStringLiteral("Stock movement"),
                                 ScreenRegistry::givingServices<LowStockMovementScreenState>(s.movement));
  ScreenRegistry::registerScreen(ScreenIds::stockMovementMonth, view("LowStockMonthScreen.qml"), QStringLiteral("Month movement"),
                                 ScreenRegistry::givingServices<LowStockMonthScreenState>(s.movement));
  ScreenRegistry::registerScreen(ScreenIds::lowStockEvidence, view("LowStockEvidenceScreen.qml"), QStringLiteral("Stock evidence"),
                                 ScreenRegistry::givingServices<LowStockEvidenceScreenState>(s.movement));
}
