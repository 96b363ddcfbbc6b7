#include "desktop_screens.h"

#include "screens/desktop/desktop_profile_screen_state.h"
#include "screens/kit/screen_ids.h"
#include "screens/kit/screen_registry.h"

#include <QUrl>

void registerDesktopScreens(DesktopProfileServices profile) {
  ScreenRegistry::registerScreen(ScreenIds::desktopProfile,
                                 QUrl(QStringLiteral("qrc:/Velmora/Desktop/DesktopProfileScreen.qml")),
                                 QStringLiteral("Profile"),
                                 ScreenRegistry::givingServices<DesktopProfileScreenState>(std::move(profile)));
}
