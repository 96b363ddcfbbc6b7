/*
 * Puts two screens in the registry, giving each id a QML page and a title. QUrl does not check
 * that the page exists, so moving a page means changing its path here too.
 */
#include "final/question_bank/traded_margin/screen/traded_margin_screens.h"

#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <QUrl>

void registerTradedMarginScreens() {
  ScreenRegistry::registerScreen(ScreenIds::tradedMargin, QUrl(QStringLiteral("qrc:/Velmora/Final/TradedMargin/TradedMarginScreen.qml")),
                                 QStringLiteral("Traded-item margin"));
  ScreenRegistry::registerScreen(ScreenIds::customerTradedMargin,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/TradedMargin/CustomerTradedMarginScreen.qml")),
                                 QStringLiteral("Traded margin"));
}
