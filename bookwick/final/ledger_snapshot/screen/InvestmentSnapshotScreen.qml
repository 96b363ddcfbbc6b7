import QtQuick
import Velmora.Final.LedgerSnapshot

// Investments: one ledger or the whole group, its balance headed "Book value" unless told.
AdvancesSnapshotPage {
    objectName: "investmentSnapshotScreen"
    family: "InvestmentSnapshotApi"
}
