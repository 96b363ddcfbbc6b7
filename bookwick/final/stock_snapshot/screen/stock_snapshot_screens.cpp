/*
 * Ties the item snapshot page to its screen id, QML source and title, and hands the given services
 * to the registry along with the page's state type.
 */
#include "final/stock_snapshot/screen/stock_snapshot_screens.h"

#include "kits/base/screen_registry.h"
#include "screens/stock_shelf/sql_lab_screen_ids.h"

void registerStockSnapshotScreens(StockSnapshotServicesPtr services) {
  ScreenRegistry::registerScreen(ScreenIds::stockSnapshot,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/StockSnapshot/StockSnapshotScreen.qml")),
                                 QStringLiteral("Item snapshot"),
                                 ScreenRegistry::givingServices<StockSnapshotScreenState>(services));
}
