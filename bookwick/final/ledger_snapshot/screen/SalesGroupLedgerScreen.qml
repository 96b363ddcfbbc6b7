pragma ComponentBehavior: Bound
import QtQuick

// The sales side of the group ledger page.
RevenueGroupLedgerPage { objectName: "salesGroupLedgerScreen"; purchase: false }
