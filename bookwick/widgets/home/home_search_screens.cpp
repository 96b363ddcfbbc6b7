/*
 * Declares the home search's screen ids before one is used to register the search layer's QML page
 * and title.
 */
#include "widgets/home/home_search_screens.h"

#include "widgets/home/home_search_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <QUrl>

void registerHomeSearchScreens() {
  declareHomeSearchScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::homeSearchLayer, QUrl(QStringLiteral("qrc:/Velmora/Home/HomeSearchLayer.qml")),
                                 QStringLiteral("Search your books"));
}
