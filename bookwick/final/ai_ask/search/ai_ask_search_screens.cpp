/*
 * Declares the search page's screen id first and then registers its QML address and title under
 * that id, so the id exists before use.
 */
#include "final/ai_ask/search/ai_ask_search_screens.h"

#include "final/ai_ask/search/ai_ask_search_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <QUrl>

void registerAiAskSearchScreens() {
  declareAiAskSearchScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::aiAskSearch,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/AiAskSearch/AiAskSearchPage.qml")),
                                 QStringLiteral("Search your books"));
}
