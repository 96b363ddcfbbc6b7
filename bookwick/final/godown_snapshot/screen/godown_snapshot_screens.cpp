/*
 * Ties the godown snapshot screen id to its QML page and title, and passes the shared services
 * along for the GodownSnapshotScreenState that runs the page.
 */
#include "final/godown_snapshot/screen/godown_snapshot_screens.h"

#include "final/home/home_screen_ids.h"
#include "kits/base/screen_registry.h"

void registerGodownSnapshotScreens(GodownSnapshotServicesPtr services) {
  ScreenRegistry::registerScreen(ScreenIds::godownSnapshot,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/GodownSnapshot/GodownSnapshotScreen.qml")),
                                 QStringLiteral("Godown snapshot"),
                                 ScreenRegistry::givingServices<GodownSnapshotScreenState>(services));
}
