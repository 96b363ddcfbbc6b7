/*
 * Ties the decks' screen ids to their QML views and titles, after first declaring the ids this
 * area owns. The receivables, payables, burn and runway ids are not in that owned list, yet their
 * views are registered here too.
 */
#include "screens/onb_decks/onb_deck_screens.h"

#include "kits/base/screen_registry.h"
#include "screens/onb_decks/onb_deck_screen_ids.h"
#include "screens/mobile/mobile_screen_ids.h"

#include <QUrl>

void registerOnbDeckScreens() {
  // The owned list carries titles for its three screens as well, so a new title for Sales, Stock
  // or Chase list has to be changed there and below.
  declareOnbDeckScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::onbSalesDeck, QUrl(QStringLiteral("qrc:/Velmora/OnbDecks/OnbSalesSwipe.qml")),
                                 QStringLiteral("Sales"));
  ScreenRegistry::registerScreen(ScreenIds::onbStockDeck, QUrl(QStringLiteral("qrc:/Velmora/OnbDecks/OnbStockSwipe.qml")),
                                 QStringLiteral("Stock"));
  ScreenRegistry::registerScreen(ScreenIds::onbChaseDeck, QUrl(QStringLiteral("qrc:/Velmora/OnbDecks/OnbChaseSwipe.qml")),
                                 QStringLiteral("Chase list"));
  // Receivables and payables open the same view; in these calls just the id and the title tell
  // them apart.
  const QUrl outstanding(QStringLiteral("qrc:/Velmora/OnbDecks/OnbOutstandingSwipe.qml"));
  ScreenRegistry::registerScreen(ScreenIds::onbReceivablesDeck, outstanding, QStringLiteral("Receivables"));
  ScreenRegistry::registerScreen(ScreenIds::onbPayablesDeck, outstanding, QStringLiteral("Payables"));
  ScreenRegistry::registerScreen(ScreenIds::onbBurnDeck, QUrl(QStringLiteral("qrc:/Velmora/OnbDecks/OnbBurnSwipe.qml")),
                                 QStringLiteral("Burn Report"));
  ScreenRegistry::registerScreen(ScreenIds::onbRunwayDeck, QUrl(QStringLiteral("qrc:/Velmora/OnbDecks/OnbRunwaySwipe.qml")),
                                 QStringLiteral("Outflow"));
}
