#pragma once
// The supplier snapshot, its ledger and its sheets on their screen ids, and the one opener every page that
// names a supplier uses.
#include "final/supplier_snapshot/screen/supplier_snapshot_screen_state.h"

void registerSupplierSnapshotScreens(SupplierSnapshotServices services = SupplierSnapshotServices::defaults());

// Validates the scope (its FormatError "Choose a supplier and a valid period." reaches the caller and nothing
// opens), then pushes the snapshot and completes when it closes.
QCoro::Task<void> openFinalSupplierSnapshot(QString companyName, SupplierSnapshotScope scope, QString supplierName);
QVariantMap supplierSnapshotProperties(const QString& companyName, const SupplierSnapshotScope& scope,
                                       const QString& supplierName);
