import QtQuick
import Velmora.Final.LedgerSnapshot

// Deposits (Asset): one ledger or the whole group, its members folded by the side of their closing.
AdvancesSnapshotPage {
    objectName: "depositsSnapshotScreen"
    family: "DepositsSnapshotApi"
}
