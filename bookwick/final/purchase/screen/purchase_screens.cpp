#include "final/purchase/screen/purchase_screens.h"

#include "final/home/home_screen_ids.h"
#include "final/purchase/screen/purchase_dashboard_ids.h"
#include "final/purchase/screen/purchase_dashboard_screen.h"
#include "final/purchase/screen/purchase_places_screen.h"
#include "final/purchase/screen/purchase_screen_ids.h"
#include "final/question_bank/built_question_destination.h"
#include "final_records/final_question_listing.h"
#include "kits/qb/final_question_api.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <QUrl>

PurchaseDashboardServices purchaseDashboardServices() {
  PurchaseDashboardServices s = PurchaseDashboardServices::defaults();
  s.openBuilt = [](QPointer<QObject> context, CallRoutePtr call, QString company, QString companyName, Json entry, QString from,
                   QString to) -> QCoro::Task<void> {
    Json listing = entry;
    if (!listing.contains("family")) listing["family"] = "Purchase";
    BuiltQuestionArgs args{context, std::make_shared<const FinalQuestionApi>(call), company, companyName, from, to,
                           FinalQuestionListing::fromJson(listing)};
    co_await openBuiltQuestion(std::move(args));
  };
  return s;
}

void registerPurchaseScreens() {
  declareQuestionBankScreenIds();
  declarePurchaseScreenIds();
  declarePurchaseDashboardScreenIds();
  const auto dashboard = ScreenRegistry::givingServices<FinalPurchaseScreenState>(purchaseDashboardServices());
  ScreenRegistry::registerScreen(ScreenIds::purchaseDashboard,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Purchase/FinalPurchaseScreen.qml")),
                                 QStringLiteral("Purchases"), dashboard);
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
  ScreenRegistry::registerScreen(ScreenIds::purchaseRateMonthBills,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Purchase/PurchaseRateMonthBills.qml")),
                                 QStringLiteral("Purchase vouchers"));
}
