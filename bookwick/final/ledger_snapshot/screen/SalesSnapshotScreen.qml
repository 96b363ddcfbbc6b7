pragma ComponentBehavior: Bound
import QtQuick

// The sales side of the revenue snapshot page.
RevenueSnapshotPage { objectName: "salesSnapshotScreen"; purchase: false }
