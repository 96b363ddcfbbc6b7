/*
 * Declares the lab's screen ids, then ties the stock id to its QML view, its title and the
 * services its state will call.
 */
#include "screens/stock_shelf/sql_lab_screens.h"

#include "screens/stock_shelf/sql_lab_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <QUrl>

void registerSqlLabScreens(SqlLabStockServicesPtr services) {
  declareSqlLabScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::sqlLabStock, QUrl(QStringLiteral("qrc:/Velmora/SqlLab/SqlLabStockScreen.qml")),
                                 QStringLiteral("Stock"),
                                 ScreenRegistry::givingServices<SqlLabStockScreenState>(std::move(services)));
}
