/*
 * Ties the supplier snapshot and its three sheets to their QML pages, and opens the snapshot.
 * Registration must come first, since the opener pushes by screen id. The opener checks the scope,
 * flattens it with the two names into a property map and waits on the navigator.
 */
#include "final/supplier_snapshot/screen/supplier_snapshot_screens.h"

#include "final/home/home_screen_ids.h"
#include "final/supplier_snapshot/screen/supplier_snapshot_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"

QVariantMap supplierSnapshotProperties(const QString& companyName, const SupplierSnapshotScope& scope,
                                       const QString& supplierName) {
  // These keys are matched by name on the pushed screen, so renaming one here means renaming it
  // there too.
  return {{QStringLiteral("companyName"), companyName}, {QStringLiteral("supplierName"), supplierName},
          {QStringLiteral("companyGuid"), scope.companyGuid}, {QStringLiteral("ledgerGuid"), scope.ledgerGuid},
          {QStringLiteral("fromDate"), scope.fromDate},       {QStringLiteral("toDate"), scope.toDate}};
}

// Arguments are taken by value because the coroutine frame must still own them while the screen is
// open.
QCoro::Task<void> openFinalSupplierSnapshot(QString companyName, SupplierSnapshotScope scope, QString supplierName) {
  scope.validate();
  co_await Navigator::instance().push(ScreenIds::supplierSnapshot, supplierSnapshotProperties(companyName, scope, supplierName));
}

void registerSupplierSnapshotScreens(SupplierSnapshotServices services) {
  declareSupplierSnapshotScreenIds();
  const QString base = QStringLiteral("qrc:/Velmora/Final/SupplierSnapshot/");
  ScreenRegistry::registerScreen(ScreenIds::supplierSnapshot, QUrl(base + QStringLiteral("SupplierSnapshotScreen.qml")),
                                 QStringLiteral("Supplier snapshot"),
                                 ScreenRegistry::givingServices<SupplierSnapshotScreenState>(services));
  // The three sheets share one QML page and one state factory; just the screen id and title tell
  // them apart.
  const auto sheet = ScreenRegistry::givingServices<SupplierSheetState>(services);
  ScreenRegistry::registerScreen(ScreenIds::supplierSnapshotLedger, QUrl(base + QStringLiteral("SupplierSheetScreen.qml")),
                                 QStringLiteral("Supplier ledger"), sheet);
  ScreenRegistry::registerScreen(ScreenIds::supplierSnapshotEvidence, QUrl(base + QStringLiteral("SupplierSheetScreen.qml")),
                                 QStringLiteral("Supplier entries"), sheet);
  ScreenRegistry::registerScreen(ScreenIds::supplierSnapshotClosing, QUrl(base + QStringLiteral("SupplierSheetScreen.qml")),
                                 QStringLiteral("Closing balance"), sheet);
}
