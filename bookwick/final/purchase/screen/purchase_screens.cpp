#include "final/purchase/screen/purchase_screens.h"

#include "final/purchase/screen/purchase_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <QUrl>

void registerPurchaseScreens() {
  declareQuestionBankScreenIds();
  declarePurchaseScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::purchaseQuestion,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Purchase/PurchaseQuestionScreen.qml")),
                                 QStringLiteral("Purchases"));
  ScreenRegistry::registerScreen(ScreenIds::purchaseRateTrend,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Purchase/PurchaseRateTrendScreen.qml")),
                                 QStringLiteral("Purchase rate"));
  ScreenRegistry::registerScreen(ScreenIds::purchaseRateMonthBills,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Purchase/PurchaseRateMonthBills.qml")),
                                 QStringLiteral("Purchase vouchers"));
}
