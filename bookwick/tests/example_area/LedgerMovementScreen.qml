import QtQuick
import Velmora
import Velmora.ExampleNotes

// The ledger movement report in the kit's report frame: the net figure, then the debits, credits and the
// vouchers counted; texts come worded from the state.
Item {
    id: screen
    objectName: "ledgerMovementScreen"
    property alias screenState: viewState
    property string companyGuid: ""
    property string companyName: ""
    property string ledgerName: ""
    property string fromYmd: ""
    property string toYmd: ""
    property var call

    LedgerMovementScreenState { id: viewState }

    ReportPage {
        anchors.fill: parent
        reportState: viewState
        title: viewState.title

        Column {
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8
            VText { objectName: "ledgerMovementNet"; text: viewState.netText; font.pixelSize: 28 * AppTypography.scale }
            VText { objectName: "ledgerMovementCredit"; text: "Credits " + viewState.creditText }
            VText { objectName: "ledgerMovementDebit"; text: "Debits " + viewState.debitText }
            VText { objectName: "ledgerMovementVouchers"; text: viewState.vouchersText }
        }
        emptyContent: VText {
            objectName: "ledgerMovementEmpty"
            x: 16
            y: 16
            width: parent ? parent.width - 32 : 0
            wrapMode: Text.WordWrap
            text: viewState.emptyText
        }
    }

    Component.onCompleted: viewState.open({ companyGuid: companyGuid, ledgerName: ledgerName, fromYmd: fromYmd,
                                            toYmd: toYmd, call: call })
}
