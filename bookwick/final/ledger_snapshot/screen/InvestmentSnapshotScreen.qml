pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.LedgerSnapshot

// Investments: one ledger or the whole group, its balance headed "Book value" unless told.
InvestmentSnapshotPage {
    objectName: "investmentSnapshotScreen"
    family: "InvestmentSnapshotApi"
}
