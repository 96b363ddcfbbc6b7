pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.LedgerSnapshot

// Loans & Advances (Asset): one ledger or the whole group.
AdvancesSnapshotPage {
    objectName: "advancesSnapshotScreen"
    family: "AdvancesSnapshotApi"
}
