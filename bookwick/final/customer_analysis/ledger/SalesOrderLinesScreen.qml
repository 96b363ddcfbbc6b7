pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerLedger
import Velmora.Final.Shared

// One order's item lines: ordered, linked supply and still to supply, each line's pending value, and the
// order itself in the drilldown.
//   companyGuid, companyName, ledgerGuid, fromYmd, toYmd, orderGuid, orderNumber, rpc.
Rectangle {
    id: screen
    objectName: "salesOrderLinesScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string ledgerGuid
    property string fromYmd
    property string toYmd
    property string orderGuid
    property string orderNumber
    property var rpc
    readonly property var ctx: AppTypography.context
    readonly property real bodyWidth: Math.min(screen.width, 720) - 32
    color: AppColors.page

    SalesOrderLinesState { id: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, ledgerGuid: ledgerGuid,
                                            fromYmd: fromYmd, toYmd: toYmd, orderGuid: orderGuid,
                                            orderNumber: orderNumber, rpc: rpc })
    Component.onDestruction: viewState.setShown(false)

    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        statesOverBar: true
        defaultFailed: false
        barItem: PageBar { look: QbLooks.bar; title: viewState.title; titleName: "salesOrderLinesTitle" }
        loadingShown: viewState.loading
        loadedShown: viewState.status === ScreenState.Loaded || viewState.status === ScreenState.Empty
        emptyShown: false
        loadingContent: BusyIndicator { anchors.centerIn: parent; running: viewState.loading; visible: running }
        failedContent: RetryAction {
            objectName: "sales-order-lines-retry"
            anchors.centerIn: parent
            look: FinalLooks.retryBox
            onRetried: viewState.retry()
        }

        ListView {
            id: list
            anchors.fill: parent
            clip: true
            reuseItems: true
            // The head grows when the reply lands: until the user scrolls, the page stays at its top.
            property bool userScrolled: false
            onMovementStarted: userScrolled = true
            onOriginYChanged: if (!userScrolled) positionViewAtBeginning()
            onContentHeightChanged: if (!userScrolled) positionViewAtBeginning()
            model: viewState.lines
            ViewPart {
                id: listHead
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: listHeadRoot.height
                        VText {
                            id: listHeadRoot
                            x: (screen.width - screen.bodyWidth) / 2
                            width: screen.bodyWidth
                            topPadding: 16
                            bottomPadding: 8
                            text: viewState.heading
                            wrapMode: Text.Wrap
                            readonly property var style: AppTypography.labelStrong(screen.ctx)
                            font: style.font; color: style.color
                        }
                    }
                }
            }
            header: listHead.component
            delegate: Column {
                id: line
                required property string item
                required property string quantities
                required property string value
                required property string warning
                required property bool saleButton
                required property int row
                x: (screen.width - screen.bodyWidth) / 2
                width: screen.bodyWidth
                spacing: 3
                bottomPadding: 10
                ListView.onPooled: line.visible = false
                ListView.onReused: line.visible = true
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                VText {
                    width: parent.width
                    text: line.item
                    wrapMode: Text.Wrap
                    readonly property var style: AppTypography.rowName(screen.ctx)
                    font: style.font; color: style.color
                }
                VText {
                    width: parent.width
                    text: line.quantities
                    wrapMode: Text.Wrap
                    readonly property var style: AppTypography.caption(screen.ctx)
                    font: style.font; color: style.color
                }
                VText {
                    text: line.value
                    readonly property var style: AppTypography.metric(screen.ctx)
                    font: style.font; color: style.color
                }
                VText {
                    visible: line.warning !== ""
                    width: parent.width
                    text: line.warning
                    wrapMode: Text.Wrap
                    readonly property var style: AppTypography.caption(screen.ctx)
                    font: style.font; color: style.color
                }
                VButton {
                    role: VButton.Secondary; look: FinalLooks.boxAction
                    width: Math.min(implicitWidth, parent.width); wrap: true
                    visible: line.saleButton
                    text: "View same-item Sales bill"
                    onTapped: viewState.openPossibleSale(line.row)
                }
            }
            ViewPart {
                id: listFoot
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: listFootRoot.height
                        VButton {
                            role: VButton.Secondary; look: FinalLooks.boxAction
                            id: listFootRoot
                            x: (screen.width - screen.bodyWidth) / 2
                            objectName: "sales-order-open"
                            text: "Open exact Tally order"
                            onTapped: viewState.openOrder()
                        }
                    }
                }
            }
            footer: listFoot.component
        }
    }
}
