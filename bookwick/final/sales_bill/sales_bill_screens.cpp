#include "final/sales_bill/sales_bill_screens.h"

#include "core/errors.h"
#include "core/log.h"
#include "kits/base/navigator.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "kits/base/screen_registry.h"

SalesBillSnapshotServices SalesBillSnapshotServices::defaults() {
  SalesBillSnapshotServices s;
  s.defaultLoader = salesBillLoaderOver(SalesBillSnapshotApi());
  s.openCustomerSnapshot = [](QString companyName, QString customerName, CustomerSnapshotScope scope) {
    try {
      scope.validate();
    } catch (const FormatError& e) {
      vlog::print(QStringLiteral("[SALES BILL] customer snapshot not opened: ") + e.userMessage());
      return;
    }
    Navigator::instance().open(ScreenIds::customerSnapshot,
                               {{QStringLiteral("companyName"), companyName},
                                {QStringLiteral("customerName"), customerName},
                                {QStringLiteral("companyGuid"), scope.companyGuid},
                                {QStringLiteral("ledgerGuid"), scope.ledgerGuid},
                                {QStringLiteral("fromDate"), scope.fromDate},
                                {QStringLiteral("toDate"), scope.toDate}});
  };
  s.openVoucher = [](UniversalVoucherRequest request, bool originalEvidenceOnly) {
    Navigator::instance().open(ScreenIds::universalVoucherDrilldown,
                               {{QStringLiteral("companyGuid"), request.companyGuid},
                                {QStringLiteral("companyName"), request.companyName},
                                {QStringLiteral("voucherGuid"), request.voucherGuid},
                                {QStringLiteral("originalEvidenceOnly"), originalEvidenceOnly}});
  };
  return s;
}

void registerSalesBillScreens(SalesBillSnapshotServices services) {
  declareSalesBillScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::salesBillSnapshot,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/SalesBill/SalesBillSnapshotScreen.qml")),
                                 QStringLiteral("Sales Bill Snapshot"),
                                 ScreenRegistry::givingServices<SalesBillSnapshotScreenState>(std::move(services)));
}

