/*
 * Declares the mobile screen ids, then registers the chase list screen with its page, title and
 * the services its state needs.
 */
#include "final/receivables/chase/chase_screens.h"

#include "kits/base/screen_registry.h"
#include "screens/mobile/mobile_screen_ids.h"

void registerChaseScreens(ChaseListServicesPtr services) {
  declareMobileScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::chaseList, QUrl(QStringLiteral("qrc:/Velmora/Final/Chase/ChaseListScreen.qml")),
                                 QStringLiteral("Who needs a follow-up?"), ScreenRegistry::givingServices<ChaseListState>(services));
}
