pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerLedger
import Velmora.Final.Shared

// "Pending Sales Orders": the period, the pending value, the pending lines under their orders and the order
// checks, each list five at a time.
//   companyGuid, companyName, customer / customerName, ledgerGuid, fromYmd, toYmd, call / api / rpc.
Rectangle {
    id: screen
    objectName: "customerSalesOrdersScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string customer
    property string customerName
    property string ledgerGuid
    property string fromYmd
    property string toYmd
    property var call
    property var api
    property var rpc
    readonly property var ctx: AppTypography.context
    readonly property real bodyWidth: Math.min(screen.width, 720) - 32
    readonly property real bodyX: (screen.width - bodyWidth) / 2
    color: AppColors.page
    // The texts of a line that hold something.
    function filled(texts) { return texts.filter(t => t !== "") }

    CustomerSalesOrdersState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, customer: customer,
                                            customerName: customerName, ledgerGuid: ledgerGuid, fromYmd: fromYmd,
                                            toYmd: toYmd, call: call, api: api, rpc: rpc })
    Component.onDestruction: viewState.setShown(false)

    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        statesOverBar: true
        defaultFailed: false
        barItem: PageBar { look: QbLooks.bar; title: "Pending Sales Orders"; titleName: "salesOrdersTitle" }
        loadingShown: viewState.loading
        loadedShown: viewState.status === ScreenState.Loaded || viewState.status === ScreenState.Empty
        emptyShown: false
        loadingContent: BusyIndicator {
            objectName: "sales-orders-loading"
            anchors.centerIn: parent
            running: viewState.loading
            visible: running
        }
        failedContent: RetryPrompt {
            objectName: "sales-orders-retry"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 480)
            text: "Orders could not be read."
            onRetried: viewState.retry()
        }

        ListView {
            id: list
            objectName: "sales-orders-list"
            anchors.fill: parent
            clip: true
            reuseItems: true
            // The head grows when the reply lands: until the user scrolls, the page stays at its top.
            property bool userScrolled: false
            onMovementStarted: userScrolled = true
            onOriginYChanged: if (!userScrolled) positionViewAtBeginning()
            onContentHeightChanged: if (!userScrolled) positionViewAtBeginning()
            model: viewState.items
            ViewPart {
                id: listHead
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: listHeadRoot.height
                        Column {
                            id: listHeadRoot
                            x: screen.bodyX
                            width: screen.bodyWidth
                            spacing: 10
                            topPadding: 16
                            bottomPadding: 8
                            VText {
                                visible: text !== ""
                                width: parent.width
                                text: viewState.customerName
                                wrapMode: Text.Wrap
                                readonly property var style: AppTypography.reportName(screen.ctx)
                                font: style.font; color: style.color
                            }
                            VButton {
                                role: VButton.Secondary; look: FinalLooks.boxAction
                                objectName: "orders-change-period"
                                width: Math.min(implicitWidth, parent.width)
                                wrap: true
                                text: viewState.periodLine
                                onTapped: viewState.choosePeriod()
                            }
                            VText {
                                width: parent.width
                                text: viewState.asOnLine
                                wrapMode: Text.Wrap
                                readonly property var style: AppTypography.caption(screen.ctx)
                                font: style.font; color: style.color
                            }
                            VText {
                                objectName: "sales-orders-heading"
                                width: parent.width
                                text: viewState.valueHeading
                                wrapMode: Text.Wrap
                                readonly property var style: AppTypography.labelStrong(screen.ctx)
                                font: style.font; color: style.color
                            }
                            VText {
                                objectName: "sales-orders-value"
                                width: parent.width
                                text: viewState.valueCompact
                                wrapMode: Text.Wrap
                                readonly property var style: AppTypography.reportHero(screen.ctx, 34)
                                font: style.font; color: style.color
                            }
                            QbExactAmount {
                                visible: viewState.valueExact !== ""
                                width: parent.width
                                text: viewState.valueExact
                            }
                            VText {
                                width: parent.width
                                text: "Recorded orders of all dates stay in this report. A same-day or later Sales bill for the same item under another reference needs checking; it is not deducted."
                                wrapMode: Text.Wrap
                                readonly property var style: AppTypography.caption(screen.ctx)
                                font: style.font; color: style.color
                            }
                            VText {
                                objectName: "sales-orders-empty"
                                visible: text !== ""
                                width: parent.width
                                text: viewState.emptyText
                                wrapMode: Text.Wrap
                                readonly property var style: AppTypography.caption(screen.ctx)
                                font: style.font; color: style.color
                            }
                        }
                    }
                }
            }
            header: listHead.component
            delegate: Item {
                id: entry
                required property string itemKey
                required property bool header
                required property string orderGuid
                required property string title
                required property string customer
                required property string meta
                required property string due
                required property string value
                required property string warning
                required property bool saleButton
                required property int row
                objectName: itemKey
                x: screen.bodyX
                width: screen.bodyWidth
                height: body.implicitHeight + 16
                ListView.onPooled: entry.visible = false
                ListView.onReused: entry.visible = true
                Rectangle { visible: entry.header; width: parent.width; height: 1; color: AppColors.border }
                Column {
                    id: body
                    y: 8
                    x: entry.header ? 0 : 12
                    width: parent.width - x
                    spacing: 3
                    Item {
                        width: parent.width
                        implicitHeight: Math.max(titleText.implicitHeight, valueText.implicitHeight)
                        VText {
                            id: titleText
                            width: parent.width - valueText.implicitWidth - 12
                            text: entry.title
                            wrapMode: Text.Wrap
                            readonly property var style: entry.header ? AppTypography.reportAction(screen.ctx, AppColors.accent)
                                                                      : AppTypography.rowName(screen.ctx)
                            font: style.font; color: style.color
                        }
                        VText {
                            id: valueText
                            anchors.right: parent.right
                            text: entry.value
                            readonly property var style: AppTypography.metric(screen.ctx)
                            font: style.font; color: style.color
                        }
                    }
                    Repeater {
                        // A line's few texts, each shown only when it holds something.
                        model: screen.filled([entry.customer, entry.meta, entry.due, entry.warning])
                        VText {
                            required property string modelData
                            width: body.width
                            text: modelData
                            wrapMode: Text.Wrap
                            readonly property var style: AppTypography.caption(screen.ctx)
                            font: style.font; color: style.color
                        }
                    }
                }
                VTapArea {
                    Accessible.name: entry.title
                    onTapped: viewState.openOrder(entry.orderGuid)
                }
                VButton {
                    role: VButton.Secondary; look: FinalLooks.boxAction
                    objectName: "sales-orders-sale-" + entry.row
                    visible: entry.saleButton
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    text: "View same-item Sales bill"
                    onTapped: viewState.openPossibleSale(entry.row)
                }
            }
            ViewPart {
                id: listFoot
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: listFootRoot.height
                        Column {
                            id: listFootRoot
                            x: screen.bodyX
                            width: screen.bodyWidth
                            spacing: 8
                            topPadding: 8
                            bottomPadding: 24
                            VButton {
                                role: VButton.Secondary; look: FinalLooks.boxAction
                                width: Math.min(implicitWidth, parent.width); wrap: true
                                objectName: "sales-orders-more-lines"
                                visible: viewState.linesMoreLabel !== ""
                                text: viewState.linesMoreLabel
                                onTapped: viewState.moreLines()
                            }
                            VText {
                                visible: text !== ""
                                text: viewState.checksHeading
                                readonly property var style: AppTypography.labelStrong(screen.ctx)
                                font: style.font; color: style.color
                            }
                            Repeater {
                                // At most five more a tap: the checks stay a short list inside the page.
                                model: viewState.checks
                                Column {
                                    required property string title
                                    required property int index
                                    width: screen.bodyWidth
                                    VText {
                                        width: parent.width
                                        text: parent.title
                                        wrapMode: Text.Wrap
                                        readonly property var style: AppTypography.reportBody(screen.ctx)
                                        font: style.font; color: style.color
                                    }
                                    VButton {
                                        role: VButton.Secondary; look: FinalLooks.boxAction
                                        width: Math.min(implicitWidth, parent.width); wrap: true
                                        text: "Open exact Tally order →"
                                        onTapped: viewState.openCheck(parent.index)
                                    }
                                }
                            }
                            VButton {
                                role: VButton.Secondary; look: FinalLooks.boxAction
                                width: Math.min(implicitWidth, parent.width); wrap: true
                                objectName: "sales-orders-more-checks"
                                visible: viewState.checksMoreLabel !== ""
                                text: viewState.checksMoreLabel
                                onTapped: viewState.moreChecks()
                            }
                        }
                    }
                }
            }
            footer: listFoot.component
        }
    }
}
