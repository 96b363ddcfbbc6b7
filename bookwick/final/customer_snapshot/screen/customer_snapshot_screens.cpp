/*
 * Registers two screens whose states draw on one shared services object, and opens the first of
 * them for a customer. Opening runs in a fixed order: check the scope, flatten it into a property
 * map, add the loader, then push the map through the navigator and wait. The map's keys tie the
 * opener to the page, so a key renamed here must be renamed there too.
 */
#include "final/customer_snapshot/screen/customer_snapshot_screens.h"

#include "final/customer_snapshot/screen/customer_snapshot_ledger_screen_state.h"
#include "final/customer_snapshot/screen/customer_snapshot_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"

QVariantMap customerSnapshotProperties(const QString& companyName, const QString& customerName,
                                       const CustomerSnapshotScope& scope) {
  // Six entries are always present. Each comparison date adds its key only when it is set, so no
  // comparison shows as a missing key, not as an empty value.
  QVariantMap p{{QStringLiteral("companyName"), companyName}, {QStringLiteral("customerName"), customerName},
                {QStringLiteral("companyGuid"), scope.companyGuid}, {QStringLiteral("ledgerGuid"), scope.ledgerGuid},
                {QStringLiteral("fromDate"), scope.fromDate},       {QStringLiteral("toDate"), scope.toDate}};
  if (scope.compareFromDate) p.insert(QStringLiteral("compareFromDate"), *scope.compareFromDate);
  if (scope.compareToDate) p.insert(QStringLiteral("compareToDate"), *scope.compareToDate);
  return p;
}

QCoro::Task<void> openFinalCustomerSnapshot(QString companyName, QString customerName, CustomerSnapshotScope scope,
                                            CustomerSnapshotLoader loader) {
  scope.validate();
  QVariantMap p = customerSnapshotProperties(companyName, customerName, scope);
  // An empty loader adds no key, so its absence tells that none was given.
  if (loader) p.insert(QStringLiteral("loader"), QVariant::fromValue(loader));
  co_await Navigator::instance().push(ScreenIds::customerSnapshot, std::move(p));
}

void registerCustomerSnapshotScreens(CustomerSnapshotServicesPtr services) {
  // The ids come first because both registrations below use them.
  declareCustomerSnapshotScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::customerSnapshot,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerSnapshot/CustomerSnapshotScreen.qml")),
                                 QStringLiteral("Customer snapshot"),
                                 ScreenRegistry::givingServices<CustomerSnapshotScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::customerSnapshotLedger,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerSnapshot/CustomerSnapshotLedgerScreen.qml")),
                                 QStringLiteral("Customer ledger"),
                                 ScreenRegistry::givingServices<CustomerSnapshotLedgerScreenState>(services));
}
