/*
 * Declares the desktop ids first, then ties two of them to a QML page, a title and a state factory
 * that receives the given services. Both service pointers are moved into their factories, so the
 * parameters are spent afterwards. mobileVoucherInbox is declared along with them but gets no view
 * in this function.
 */
#include "desktop_screens.h"

#include "screens/desktop/desktop_profile_screen_state.h"
#include "screens/desktop/sync_process_screen_state.h"
#include "screens/desktop/desktop_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <QUrl>

void registerDesktopScreens(DesktopProfileServicesPtr profile, SyncProcessServicesPtr sync) {
  declareDesktopScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::desktopProfile,
                                 QUrl(QStringLiteral("qrc:/Velmora/Desktop/DesktopProfileScreen.qml")),
                                 QStringLiteral("Profile"),
                                 ScreenRegistry::givingServices<DesktopProfileScreenState>(std::move(profile)));
  ScreenRegistry::registerScreen(ScreenIds::syncProcess,
                                 QUrl(QStringLiteral("qrc:/Velmora/Desktop/SyncProcessScreen.qml")),
                                 QStringLiteral("Sync Process"),
                                 ScreenRegistry::givingServices<SyncProcessScreenState>(std::move(sync)));
}
