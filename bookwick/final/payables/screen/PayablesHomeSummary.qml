pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Payables

// The home screen's payables card: what the firm owes its suppliers on the home window's end date, the three
// largest balances and the way into the dashboard. A new company or date from the home screen reads again.
Item {
    id: card
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var call
    property alias screenState: cardState
    implicitHeight: column.implicitHeight
    PayablesHomeSummaryState { id: cardState; layoutWidth: card.width; textScale: AppTypography.scale }
    PageDialogHost { page: card; screenState: cardState }
    function inputs() { return { companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd, call: call } }
    property bool opened: false
    Component.onCompleted: { cardState.open(inputs()); opened = true }
    Component.onDestruction: cardState.setShown(false)
    onCompanyGuidChanged: if (opened) cardState.setInputs(inputs())
    onToYmdChanged: if (opened) cardState.setInputs(inputs())
    Column {
        id: column
        objectName: "home-payables-summary"
        width: card.width
        Repeater {
            model: cardState.rows
            Column {
                id: rowDelegate
                required property payablesRowData row
                width: column.width
                Item { visible: rowDelegate.row.cardFirst; width: 1; height: 8 }
                PayablesRow { width: parent.width; row: rowDelegate.row; owner: cardState }
                Item { visible: rowDelegate.row.cardLast; width: 1; height: 8 }
            }
        }
    }
}
