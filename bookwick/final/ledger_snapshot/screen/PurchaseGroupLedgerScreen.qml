pragma ComponentBehavior: Bound
import QtQuick

// The purchase side of the group ledger page.
RevenueGroupLedgerPage { objectName: "purchaseGroupLedgerScreen"; purchase: true }
