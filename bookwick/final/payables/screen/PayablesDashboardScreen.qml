pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.AiAskFab
import Velmora.Final.Payables

// The payables landing page: the balance panel and its tabs, payments due, the due-now card, the age chart,
// supplier billing and how the balances were worked out. Every row is built at once (the page is short and
// the due-now card must keep its answer while scrolled away); the assistant button keeps 88 of room under
// the last card.
Rectangle {
    id: page
    objectName: "payablesDashboardScreen"
    property alias screenState: pageState
    property string companyGuid
    property string companyName
    property string asOn
    property string asOnYmd
    property string fromYmd
    property string toYmd
    property string ledgerGuid
    property string supplier
    property var rpc
    property var call
    property var api
    property var initialAnswer
    readonly property real bodyWidth: Math.min(page.width, 720)
    color: AppColors.page
    PayablesDashboardState { id: pageState; layoutWidth: page.bodyWidth; textScale: AppTypography.scale }
    PageDialogHost { page: page; screenState: pageState }
    Component.onCompleted: pageState.open({ companyGuid: companyGuid, companyName: companyName, asOn: asOn, asOnYmd: asOnYmd,
                                            fromYmd: fromYmd, toYmd: toYmd, ledgerGuid: ledgerGuid, supplier: supplier,
                                            rpc: rpc, call: call, initialAnswer: initialAnswer })
    Component.onDestruction: pageState.setShown(false)
    PageBar { id: bar; look: QbLooks.bar; title: pageState.title; titleName: "payablesDashboardTitle"; titleLines: 1; color: AppColors.card }
    Flickable {
        id: scroller
        objectName: pageState.scrollKey
        anchors.fill: parent
        anchors.topMargin: bar.height
        clip: true
        contentWidth: width
        contentHeight: body.implicitHeight + 12 + 24 + (pageState.showAsk ? 88 : 0)
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: body
            x: (page.width - page.bodyWidth) / 2 + 16
            y: 12
            width: page.bodyWidth - 32
            Repeater {
                model: pageState.rows
                delegate: Column {
                    id: cell
                    required property payablesRowData row
                    readonly property bool dueNow: cell.row.kind === PayablesRows.DueNow
                    width: body.width
                    Item { visible: cell.row.cardFirst; width: 1; height: 8 }
                    PayablesRow { visible: !cell.dueNow; width: parent.width; row: cell.row; owner: pageState }
                    BoundLoader {
                        objectName: cell.dueNow ? cell.row.key : ""
                        active: cell.dueNow
                        visible: active
                        width: parent.width
                        // The card reads for the day its row names: a new date is a new row, never new inputs.
                        sourceComponent: Component {
                            SupplierDueNowScreen {
                                compact: true
                                companyGuid: pageState.companyGuid
                                companyName: pageState.companyName
                                asOn: cell.row.text
                                ledgerGuid: pageState.ledgerGuid
                                rpc: pageState.route
                                initialStatus: "all"
                            }
                        }
                    }
                    Item { visible: cell.row.cardLast; width: 1; height: 8 }
                }
            }
        }
    }
    AiAskScreenFab {
        objectName: "payablesDashboardAsk"
        visible: pageState.showAsk
        scopeId: "payables"
        companyGuid: pageState.companyGuid
        companyName: pageState.companyName
        fromYmd: pageState.fyStart
        toYmd: pageState.date
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
    }
}
