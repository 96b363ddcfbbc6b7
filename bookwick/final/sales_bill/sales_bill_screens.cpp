/*
 * Wires the sales bill page and the item answer pages to their screen ids, and supplies the
 * default hooks the sales bill page uses to leave itself. registerSalesBillScreens() first
 * declares the ids, then binds each view with a factory for its state. The hooks turn a request
 * into a Navigator call with a map of named values, so the page's state needs no knowledge of the
 * Navigator.
 */
#include "final/sales_bill/sales_bill_screens.h"

#include "core/errors.h"
#include "core/log.h"
#include "kits/base/navigator.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "final/sales_bill/item_last_purchase_screen.h"
#include "final/sales_bill/item_last_sale_screen.h"
#include "final/sales_bill/item_rate_range_screen.h"
#include "final/sales_bill/item_sales_summary_screen.h"
#include "final/sales_bill/latest_sales_bill_screen.h"

SalesBillSnapshotServices SalesBillSnapshotServices::defaults() {
  SalesBillSnapshotServices s;
  s.defaultLoader = salesBillLoaderOver(SalesBillSnapshotApi());
  // The scope is checked before navigation: a FormatError is logged and the tap ends there, so no
  // customer page opens on a scope that fails validate().
  s.openCustomerSnapshot = [](QString companyName, QString customerName, CustomerSnapshotScope scope) {
    try {
      scope.validate();
    } catch (const FormatError& e) {
      vlog::print(QStringLiteral("[SALES BILL] customer snapshot not opened: ") + e.userMessage());
      return;
    }
    // The target page receives these values by key, so a key renamed here must be renamed on the
    // receiving side too.
    Navigator::instance().open(ScreenIds::customerSnapshot,
                               {{QStringLiteral("companyName"), companyName},
                                {QStringLiteral("customerName"), customerName},
                                {QStringLiteral("companyGuid"), scope.companyGuid},
                                {QStringLiteral("ledgerGuid"), scope.ledgerGuid},
                                {QStringLiteral("fromDate"), scope.fromDate},
                                {QStringLiteral("toDate"), scope.toDate}});
  };
  // originalEvidenceOnly is passed on unchanged; the bill page's openOriginal() sends true.
  s.openVoucher = [](UniversalVoucherRequest request, bool originalEvidenceOnly) {
    Navigator::instance().open(ScreenIds::universalVoucherDrilldown,
                               {{QStringLiteral("companyGuid"), request.companyGuid},
                                {QStringLiteral("companyName"), request.companyName},
                                {QStringLiteral("voucherGuid"), request.voucherGuid},
                                {QStringLiteral("originalEvidenceOnly"), originalEvidenceOnly}});
  };
  return s;
}

void registerSalesBillScreens(SalesBillSnapshotServices services, ItemAnswerServicesPtr items) {
  // Must stay ahead of the registrations, which replace the placeholder page of an id.
  // customerSnapshot gets its id here but no view in this function.
  declareSalesBillScreenIds();
  // The services are moved into the factory, so the parameter must not be used after this call.
  ScreenRegistry::registerScreen(ScreenIds::salesBillSnapshot,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/SalesBill/SalesBillSnapshotScreen.qml")),
                                 QStringLiteral("Sales Bill Snapshot"),
                                 ScreenRegistry::givingServices<SalesBillSnapshotScreenState>(std::move(services)));
  const auto page = [](const char* file) { return QUrl(QStringLiteral("qrc:/Velmora/Final/SalesBill/") + QLatin1String(file)); };
  // This and the five registrations below copy the same shared pointer, so the item pages work on
  // one ItemAnswerServices object.
  ScreenRegistry::registerScreen(ScreenIds::latestSalesBill, page("LatestSalesBillScreen.qml"), QStringLiteral("Latest Sales bill"),
                                 ScreenRegistry::givingServices<LatestSalesBillScreenState>(items));
  ScreenRegistry::registerScreen(ScreenIds::itemLastSale, page("ItemLastSaleScreen.qml"), QStringLiteral("Latest item sale"),
                                 ScreenRegistry::givingServices<ItemLastSaleScreenState>(items));
  ScreenRegistry::registerScreen(ScreenIds::itemLastPurchase, page("ItemLastPurchaseScreen.qml"),
                                 QStringLiteral("Latest item purchase"),
                                 ScreenRegistry::givingServices<ItemLastPurchaseScreenState>(items));
  ScreenRegistry::registerScreen(ScreenIds::itemSalesSummary, page("ItemSalesSummaryScreen.qml"), QStringLiteral("Item sales"),
                                 ScreenRegistry::givingServices<ItemSalesSummaryScreenState>(items));
  ScreenRegistry::registerScreen(ScreenIds::itemSalesBills, page("ItemSalesBillsScreen.qml"), QStringLiteral("Bills"),
                                 ScreenRegistry::givingServices<ItemSalesBillsScreenState>(items));
  // This title belongs to the registered view; the id's own "Rate range" is for its placeholder
  // page.
  ScreenRegistry::registerScreen(ScreenIds::itemRateRange, page("ItemRateRangeScreen.qml"), QStringLiteral("Selling range"),
                                 ScreenRegistry::givingServices<ItemRateRangeScreenState>(items));
}
