pragma ComponentBehavior: Bound
import QtQuick

// The purchase side of the revenue snapshot page.
RevenueSnapshotPage { objectName: "purchaseSnapshotScreen"; purchase: true }
