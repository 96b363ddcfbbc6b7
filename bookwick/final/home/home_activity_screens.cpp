/*
 * Declares the home screen ids, then ties the recent activity id, which the activity state's
 * openList pushes, to its QML page and title.
 */
#include "final/home/home_activity_screens.h"

#include "final/home/home_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <QUrl>

void registerHomeActivityScreens() {
  declareHomeScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::homeRecentActivity,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/HomeActivity/HomeRecentActivityPage.qml")),
                                 QStringLiteral("Recent activity"));
}
