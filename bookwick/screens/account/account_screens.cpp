#include "account_screens.h"

#include "screens/kit/screen_registry.h"
#include "screens/shell/first_screen_routing.h"

#include <QUrl>

void registerAccountScreens() {
  ScreenRegistry::registerScreen(ScreenIds::accountSelection,
                                 QUrl(QStringLiteral("qrc:/Velmora/Account/AccountSelectionScreen.qml")));
  ScreenRegistry::registerScreen(QStringLiteral("accountSettings"),
                                 QUrl(QStringLiteral("qrc:/Velmora/Account/AccountSettingsScreen.qml")));
}
