/*
 * Declares the ids of the purchase pages and then binds each id to a QML file and a title in the
 * screen registry. The declare calls run first, so the ids stand declared before any registration
 * here names them. The dashboard and its month page share one QML file and one services value.
 */
#include "final/purchase/screen/purchase_screens.h"

#include "final/home/home_screen_ids.h"
#include "final/purchase/screen/purchase_dashboard_ids.h"
#include "final/purchase/screen/purchase_dashboard_screen.h"
#include "final/purchase/screen/purchase_places_screen.h"
#include "final/purchase/screen/purchase_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <QUrl>

void registerPurchaseScreens() {
  declareQuestionBankScreenIds();
  declarePurchaseScreenIds();
  declarePurchaseDashboardScreenIds();
  // The services are made once and the same value goes to both registrations below, so the two
  // pages do not each get a set of their own.
  const auto dashboard =
      ScreenRegistry::givingServices<FinalPurchaseScreenState>(std::make_shared<PurchaseDashboardServices>());
  ScreenRegistry::registerScreen(ScreenIds::purchaseDashboard,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Purchase/FinalPurchaseScreen.qml")),
                                 QStringLiteral("Purchases"), dashboard);
  // Same QML file as the dashboard under another id and title, so a change to that file reaches
  // both pages.
  ScreenRegistry::registerScreen(ScreenIds::purchaseMonth,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Purchase/FinalPurchaseScreen.qml")),
                                 QStringLiteral("Purchases of a month"), dashboard);
  ScreenRegistry::registerScreen(ScreenIds::purchasePlaces,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Purchase/PurchasePlacesScreen.qml")),
                                 QStringLiteral("Purchases by place"));
  ScreenRegistry::registerScreen(ScreenIds::purchaseQuestion,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Purchase/PurchaseQuestionScreen.qml")),
                                 QStringLiteral("Purchases"));
  ScreenRegistry::registerScreen(ScreenIds::purchaseRateTrend,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Purchase/PurchaseRateTrendScreen.qml")),
                                 QStringLiteral("Purchase rate"));
  // The title repeats the text beside this id in purchase_screen_ids.h; keep the two wordings
  // alike.
  ScreenRegistry::registerScreen(ScreenIds::purchaseRateMonthBills,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Purchase/PurchaseRateMonthBills.qml")),
                                 QStringLiteral("Purchase vouchers"));
}
