pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Payables

// Which creditors need payment now: the full page, or with `compact` the dashboard's "Due now" card (its
// rows in the host's column, at most five, no search or order).
Rectangle {
    id: page
    objectName: compact ? "supplierDueNowCard" : "supplierDueNowScreen"
    property alias screenState: pageState
    property string companyGuid
    property string companyName
    property string asOn
    property string asOnYmd
    property string toYmd
    property string ledgerGuid
    property string initialStatus: "all"
    property string view
    property bool compact: false
    property var rpc
    property var call
    property var api
    color: compact ? "transparent" : AppColors.page
    implicitHeight: compact ? card.implicitHeight : 0
    SupplierDueNowState { id: pageState; layoutWidth: page.compact ? page.width : frame.bodyWidth; textScale: AppTypography.scale }
    PageDialogHost { page: page; screenState: pageState }
    function inputs() {
        return { companyGuid: companyGuid, companyName: companyName, asOn: asOn, asOnYmd: asOnYmd, toYmd: toYmd, ledgerGuid: ledgerGuid,
                 rpc: rpc, call: call, compact: compact, initialStatus: view !== "" ? view : initialStatus }
    }
    property bool opened: false
    Component.onCompleted: { pageState.open(inputs()); opened = true }
    Component.onDestruction: pageState.setShown(false)
    // The host's new inputs: the state reads again only when they differ.
    onCompanyGuidChanged: if (opened) pageState.setInputs(inputs())
    onAsOnChanged: if (opened) pageState.setInputs(inputs())
    onLedgerGuidChanged: if (opened) pageState.setInputs(inputs())
    onRpcChanged: if (opened) pageState.setInputs(inputs())
    PayablesReportPage { id: frame; visible: !page.compact; anchors.fill: parent; owner: pageState; titleName: "supplierDueNowTitle"; titleLines: 3 }
    Column {
        id: card
        visible: page.compact
        width: page.width
        Repeater {
            model: page.compact ? pageState.rows : null
            Column {
                id: rowDelegate
                required property payablesRowData row
                width: card.width
                Item { visible: rowDelegate.row.cardFirst; width: 1; height: 8 }
                PayablesRow { width: parent.width; row: rowDelegate.row; owner: pageState }
                Item { visible: rowDelegate.row.cardLast; width: 1; height: 8 }
            }
        }
    }
}
