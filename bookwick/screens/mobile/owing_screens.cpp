/*
 * Registers the phone's money-owed screens, tying each screen id to its QML page and title. Two of
 * them also get a services object, which givingServices pairs with their state class. The first
 * function ends by calling the second, so one call registers the overview, its explore section and
 * the outstanding detail.
 */
#include "screens/mobile/mobile_screens.h"

#include "kits/base/screen_registry.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/mobile/outstanding_detail_screen.h"
#include "screens/mobile/receivables_overview_screen.h"

#include <QUrl>

void registerOwingScreens(std::shared_ptr<ReceivablesOverviewServices> services) {
  declareMobileScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::receivablesOverview,
                                 QUrl(QStringLiteral("qrc:/Velmora/Mobile/ReceivablesOverviewScreen.qml")),
                                 QStringLiteral("Receivables"),
                                 ScreenRegistry::givingServices<ReceivablesOverviewScreenState>(std::move(services)));
  ScreenRegistry::registerScreen(ScreenIds::receivablesExploreSection,
                                 QUrl(QStringLiteral("qrc:/Velmora/Mobile/ReceivablesExploreSectionScreen.qml")),
                                 QStringLiteral("Explore receivables"));
  // Default-built services hold no call route, so the detail screen's sources use the cloud
  // client.
  registerOutstandingDetailScreen(std::make_shared<OutstandingDetailServices>());
}

// Declares the mobile ids itself, so it can also be called alone with substitute services.
void registerOutstandingDetailScreen(std::shared_ptr<OutstandingDetailServices> services) {
  declareMobileScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::outstandingDetail,
                                 QUrl(QStringLiteral("qrc:/Velmora/Mobile/OutstandingDetailScreen.qml")),
                                 QStringLiteral("Outstanding"),
                                 ScreenRegistry::givingServices<OutstandingDetailScreenState>(std::move(services)));
}
