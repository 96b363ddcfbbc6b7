pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.LedgerSnapshot

// The deposits group's members: the debit and the credit list always, the nil list when there are nil members.
// The lists come back closed with five rows after every read of the page.
Column {
    id: root
    objectName: "deposits-members"
    property InvestmentSnapshotScreenState pageState
    spacing: 0
    DepositsLedgerDropdown { width: parent.width; dropdown: root.pageState ? root.pageState.debitLedgers : null }
    DepositsLedgerDropdown { width: parent.width; dropdown: root.pageState ? root.pageState.creditLedgers : null }
    DepositsLedgerDropdown { width: parent.width; visible: !!root.pageState && root.pageState.hasNilMembers
                             dropdown: root.pageState ? root.pageState.nilLedgers : null }
}
