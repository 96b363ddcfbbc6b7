pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CustomerAnalysis

// One customer's closing or overdue balance month by month: the selected month large, the line of all months,
// the month chips, the monthly balances and the related reports of the selected month.
//   metric ("closing" or "overdue"), customerName, companyName, selections, rpc / call / api.
Rectangle {
    id: screen
    objectName: "customerMetricHistoryScreen"
    property alias screenState: history
    property string metric
    property string customerName
    property string companyName
    property var selections: ({})
    property var rpc
    property var call
    property var api
    readonly property var l: history.lines
    readonly property var bodyStyle: AppTypography.style("reportBody", AppTypography.context)
    readonly property var nameStyle: AppTypography.style("reportName", AppTypography.context)
    readonly property var captionStyle: AppTypography.style("caption", AppTypography.context)
    readonly property var metricStyle: AppTypography.style("reportMetric", AppTypography.context)
    readonly property real bodyWidth: Math.min(screen.width, 720) - 32
    color: AppColors.page

    CustomerMetricHistoryState { id: history; textScale: AppTypography.scale }
    Component.onCompleted: history.open({ metric: metric, customerName: customerName, companyName: companyName,
                                          selections: selections, rpc: rpc, call: call, api: api })
    Component.onDestruction: history.setShown(false)
    // The monthly rows lie below the chips, out of the first view: they are made once the first frame with the
    // months is out (or shortly after, where no frame comes), so a long history opens as fast as a short one.
    property bool rowsMade: false
    Connections {
        target: screen.Window.window
        enabled: !screen.rowsMade && history.view === CustomerMetricHistoryState.Shown
        function onFrameSwapped() { screen.rowsMade = true }
    }
    Timer {
        interval: 100
        running: !screen.rowsMade && history.view === CustomerMetricHistoryState.Shown
        onTriggered: screen.rowsMade = true
    }
    Connections {
        target: history
        function onLedgerRequested(p) { Navigator.open(ScreenIds.customerLedger, p) }
        function onBillsRequested(p) { Navigator.open(ScreenIds.customerMetricOverdueBills, p) }
        function onRelatedRequested(id, routine, sel) {
            const p = { companyName: screen.companyName, customerName: screen.customerName, selections: sel,
                        companyGuid: sel.company_guid, ledgerGuid: sel.ledger_guid, fromYmd: sel.from_date, toYmd: sel.to_date,
                        rpc: screen.rpc, call: screen.call, api: screen.api }
            if (routine) Navigator.open(id === "B4" ? ScreenIds.customerPaymentStatus
                                        : id === "customer.overdue_movement" ? ScreenIds.customerOverdueMovement
                                        : id === "customer.ageing" ? ScreenIds.receivablesAgeing
                                        : id === "customer.dues" ? ScreenIds.customerDues
                                        : ScreenIds.customerPaymentSpeed, p)
            else { p.reportId = id; p.openedFromHub = true; Navigator.open(ScreenIds.customerAnalysis, p) }
        }
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        statesOverBar: true
        defaultFailed: false
        barItem: PageBar { look: QbLooks.bar; title: history.title; titleName: "customer-metric-history-title"; titleLines: 2 }
        loadingShown: history.view === CustomerMetricHistoryState.Loading
        failedShown: history.view === CustomerMetricHistoryState.Failed
        emptyShown: false
        loadedShown: history.view === CustomerMetricHistoryState.Shown
        loadingContent: BusyIndicator { anchors.centerIn: parent; running: history.view === CustomerMetricHistoryState.Loading; visible: running }
        failedContent: AnalysisLink {
            objectName: "customer-metric-history-retry"
            anchors.centerIn: parent
            text: "↻ Retry monthly balances"
            onClicked: history.retry()
        }

        Flickable {
            objectName: "customer-metric-history-list"
            anchors.fill: parent
            contentHeight: column.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: column
                x: (screen.width - screen.bodyWidth) / 2
                y: 16
                width: screen.bodyWidth
                spacing: 8
                StyledText { width: parent.width; role: "reportTitle"; wrapMode: Text.Wrap; text: history.customerName }
                StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: screen.l.historyLine || "" }
                StyledText { objectName: "customer-metric-month"; width: parent.width; role: "reportSection"; wrapMode: Text.Wrap; text: screen.l.label || "" }
                StyledText { objectName: "customer-metric-figure"; width: parent.width; role: "reportHero"; wrapMode: Text.Wrap; text: screen.l.figure || "" }
                StyledText { width: parent.width; role: "reportExact"; text: screen.l.exact || "" }
                StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; text: screen.l.direction || "" }
                StyledText { width: parent.width; role: "reportBody"; text: screen.l.asOn || "" }
                AnalysisLink { objectName: "customer-metric-about"; text: "ⓘ About these balances"; onClicked: basisSheet.open() }
                StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: screen.l.reason || "" }
                AnalysisLink { objectName: "customer-metric-month-retry"; visible: screen.l.retryShown === true; text: "↻ Retry monthly balances"; onClicked: history.retry() }
                StyledText { visible: text !== ""; width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: screen.l.unassessed || "" }
                StyledText { width: parent.width; role: "chartMeta"; wrapMode: Text.Wrap; text: screen.l.scale || "" }
                CustomerHistoryPainter {
                    objectName: "customer-metric-history-line"
                    width: parent.width
                    height: 150
                    points: history.points
                    selected: history.selected
                    accent: AppColors.accent
                }
                Item {
                    width: parent.width
                    height: Math.max(first.implicitHeight, last.implicitHeight)
                    StyledText { id: first; role: "chartMeta"; text: screen.l.firstLabel || "" }
                    StyledText { id: last; anchors.right: parent.right; role: "chartMeta"; text: screen.l.lastLabel || "" }
                }
                StyledText { objectName: "customer-metric-highlighted"; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: screen.l.highlighted || "" }
                // Chips and rows, one of each a month: plain texts in styles worked out once for the screen.
                Flow {
                    width: parent.width
                    spacing: 12
                    Repeater {
                        model: history.months
                        // A chip is three items, all in the first view however many months there are: its own
                        // border carries the keyboard focus ring.
                        delegate: Rectangle {
                            id: chip
                            required property var row
                            readonly property bool ringShown: AppFocus.fromKeyboard && activeFocus
                            objectName: "month-chip-" + row.index
                            width: chipText.implicitWidth + 24
                            height: Math.max(36, chipText.implicitHeight + 12)
                            radius: height / 2
                            color: row.selected ? AppColors.accent : "transparent"
                            border.width: ringShown ? 2 : 1
                            border.color: ringShown ? AppColors.focusRing : row.selected ? AppColors.accent : AppColors.border
                            activeFocusOnTab: true
                            Accessible.role: Accessible.Button
                            Accessible.name: row.label
                            Accessible.selected: row.selected
                            Accessible.onPressAction: history.select(row.index)
                            Keys.onPressed: (event) => {
                                if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                                    event.accepted = true
                                    history.select(chip.row.index)
                                }
                            }
                            VText {
                                id: chipText
                                anchors.centerIn: parent
                                font: screen.bodyStyle.font
                                color: chip.row.selected ? AppColors.card : screen.bodyStyle.color
                                text: chip.row.label
                            }
                            MouseArea {
                                signal tapped()
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: tapped()
                                onTapped: history.select(chip.row.index)
                            }
                        }
                    }
                }
                StyledText { width: parent.width; topPadding: 12; role: "reportSection"; text: "Monthly balances" }
                Repeater {
                    model: screen.rowsMade ? history.months : null
                    delegate: Item {
                        id: mrow
                        required property var row
                        readonly property bool stacked: history.stackedRows
                        objectName: "month-row-" + row.index
                        width: column.width
                        height: Math.max(48, rowLabel.implicitHeight + rowReason.implicitHeight + (stacked && row.hasAmount ? amount.implicitHeight : 0) + 12)
                        VText {
                            id: rowLabel
                            y: (mrow.height - implicitHeight - rowReason.implicitHeight - (mrow.stacked && mrow.row.hasAmount ? amount.implicitHeight : 0)) / 2
                            width: parent.width - (mrow.stacked ? 0 : amount.implicitWidth + 12)
                            font: screen.nameStyle.font; color: screen.nameStyle.color
                            wrapMode: Text.Wrap
                            text: mrow.row.rowLabel
                        }
                        VText {
                            id: rowReason
                            anchors.top: rowLabel.bottom
                            width: rowLabel.width
                            font: screen.captionStyle.font; color: screen.captionStyle.color
                            wrapMode: Text.Wrap
                            text: mrow.row.reason
                            height: text === "" ? 0 : implicitHeight
                        }
                        // At the right, or under the label once text is large.
                        VText {
                            id: amount
                            visible: !mrow.stacked || mrow.row.hasAmount
                            x: mrow.stacked ? 0 : parent.width - implicitWidth
                            y: mrow.stacked ? rowReason.y + rowReason.height : (mrow.height - implicitHeight) / 2
                            font: screen.metricStyle.font; color: screen.metricStyle.color
                            text: mrow.row.amount
                        }
                        VTapArea { enabled: mrow.row.hasAmount; Accessible.name: mrow.row.rowLabel + " " + mrow.row.amount; onTapped: history.openMonth(mrow.row.index) }
                    }
                }
                Item { width: 1; height: 12 }
                CustomerMetricRelatedReports { width: parent.width; model: history.related; onOpened: (id) => history.openRelated(id) }
            }
        }
    }

    BottomSheet {
        id: basisSheet
        objectName: "customer-metric-basis-sheet"
        sheetColor: AppColors.card
        edgeColor: AppColors.border
        dragHandle: true
        contentItem: Column {
            padding: 16
            spacing: 12
            InfoSheetClose { anchors.right: parent.right; anchors.rightMargin: 16 }
            StyledText { width: basisSheet.width - 32; role: "reportBody"; wrapMode: Text.Wrap; text: screen.l.basis || "" }
        }
    }
}
