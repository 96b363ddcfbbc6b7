pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Payables

// A payables view a host page places in its own column: the rows of the view drawn one under the other.
//   view ("BalancePanel", "AgeChart" or "AgeingRows"), reply (the payables position, map or JSON text),
//   debitSide (the panel's tab); action(name, arg) for the host: tab, open, viewAll, info, band, explore, choose.
Column {
    id: card
    property string view
    property var reply
    property bool debitSide: false
    property string companyGuid
    property string companyName
    signal action(string name, string arg)
    readonly property alias viewState: viewState
    PayablesPageState {
        id: viewState
        layoutWidth: card.width + 32
        textScale: AppTypography.scale
        onAction: (name, arg) => card.action(name, arg)
    }
    function load() { viewState.open({ view: view, map: reply, debitSide: debitSide, companyGuid: companyGuid, companyName: companyName }) }
    Component.onCompleted: load()
    onReplyChanged: load()
    onDebitSideChanged: viewState.setDebitSide(debitSide)
    Repeater {
        model: viewState.rows
        Column {
            id: rowDelegate
            required property payablesRowData row
            width: card.width
            Item { visible: rowDelegate.row.cardFirst; width: 1; height: 8 }
            PayablesRow { width: parent.width; row: rowDelegate.row; owner: viewState }
            Item { visible: rowDelegate.row.cardLast; width: 1; height: 8 }
        }
    }
}
