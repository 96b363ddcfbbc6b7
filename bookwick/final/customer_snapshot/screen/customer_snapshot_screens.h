#pragma once
// The customer snapshot and its ledger entries page on their screen ids, with the services their states call
// outside themselves, and the one opener every page that names a customer uses.
#include "final/customer_snapshot/screen/customer_snapshot_screen_state.h"

void registerCustomerSnapshotScreens(
    CustomerSnapshotServicesPtr services = std::make_shared<CustomerSnapshotServices>());

// Validates the scope (its FormatError reaches the caller and nothing opens), then pushes the snapshot and
// completes when it closes.
QCoro::Task<void> openFinalCustomerSnapshot(QString companyName, QString customerName, CustomerSnapshotScope scope,
                                            CustomerSnapshotLoader loader = nullptr);
// The page's properties for a scope, as the navigator hands them to it.
QVariantMap customerSnapshotProperties(const QString& companyName, const QString& customerName,
                                       const CustomerSnapshotScope& scope);
