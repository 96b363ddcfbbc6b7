#include "final/purchase/screen/purchase_screens.h"

#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <QUrl>

void registerPurchaseScreens() {
  declareQuestionBankScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::purchaseQuestion,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Purchase/PurchaseQuestionScreen.qml")),
                                 QStringLiteral("Purchases"));
}
