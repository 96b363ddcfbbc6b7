pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.LedgerSnapshot

// Deposits (Asset): one ledger or the whole group, its members in a debit, a credit and a nil list.
InvestmentSnapshotPage {
    objectName: "depositsSnapshotScreen"
    family: "DepositsSnapshotApi"
}
