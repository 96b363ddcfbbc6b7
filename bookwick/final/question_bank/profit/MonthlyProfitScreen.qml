pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Charts
import Velmora.Final.Shared
import Velmora.Final.Profit

// "Monthly profit trend": the trend card with its line, month picker and month box, then the month-by-month
// table. The state checks the reply and words every line; this lays them out.
//   companyGuid, companyName, fromYmd, toYmd, call: as every opener sends them.
ProfitPageFrame {
    id: screen
    objectName: "monthlyProfitScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var call: undefined
    title: "Profit"
    barActions: viewState.barActions
    onRefresh: viewState.retry()
    onTriggered: (name) => { if (name === "monthlyProfitInfo") info.open() }

    MonthlyProfitScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd,
                                            toYmd: toYmd, call: call })
    readonly property color loss: AppColors.base(OnbKit.Expense)
    // The month box's texts, read from the state once per pick rather than once for each text.
    readonly property var monthBox: viewState.month
    QbInformationSheet { id: info; title: "About this answer"; paragraphs: viewState.infoParagraphs }

    StyledText { role: "reportTitle"; width: parent.width; text: "Monthly profit trend"; wrapMode: Text.Wrap }
    StyledText { role: "reportName"; width: parent.width; text: viewState.companyName; wrapMode: Text.Wrap }
    FinalDateControl {
        width: parent.width
        selection: viewState.period
        rangeKey: "final-date-applied"
        onPeriodChosen: (period) => viewState.choosePeriod(period)
    }
    BusyIndicator {
        objectName: "monthlyProfitLoading"
        anchors.horizontalCenter: parent.horizontalCenter
        running: visible
        visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
    }
    ProfitCard {
        objectName: "monthlyProfitError"
        visible: viewState.status === ScreenState.Failed
        StyledText { role: "reportBody"; width: parent.width; text: viewState.errorText; wrapMode: Text.Wrap }
        VButton { textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent); objectName: "monthlyProfitReload"; text: "Reload"; onTapped: viewState.retry() }
    }
    StyledText {
        objectName: "monthlyProfitUnavailable"
        role: "reportBody"
        width: parent.width
        visible: viewState.status === ScreenState.Empty
        text: viewState.unavailableText
        wrapMode: Text.Wrap
    }
    ProfitCard {
        objectName: "monthlyProfitTrend"
        visible: viewState.status === ScreenState.Loaded
        StyledText { role: "reportBody"; width: parent.width; text: "Profit for selected period" }
        StyledText {
            objectName: "monthlyProfitSummary"
            role: "reportHero"
            size: screen.width >= 360 ? 34 : 27
            tint: viewState.trend.summaryLoss ? screen.loss : undefined
            width: parent.width
            text: viewState.trend.summary || ""
            wrapMode: Text.Wrap
        }
        StyledText { role: "reportExact"; width: parent.width; text: viewState.trend.summaryExact || ""; wrapMode: Text.Wrap }
        Flow {
            width: parent.width
            spacing: 12
            StyledText { objectName: "monthlyProfitCounts"; role: "reportBody"; text: viewState.trend.counts || "" }
            StyledText { objectName: "monthlyProfitMargin"; role: "reportBody"; text: viewState.trend.margin || "" }
        }
        StyledText {
            objectName: "monthlyProfitZero"
            role: "reportBody"
            visible: text !== ""
            width: parent.width
            text: viewState.trend.zeroLine || ""
        }
        StyledText {
            role: "reportBody"
            visible: text !== ""
            width: parent.width
            text: viewState.trend.reason || ""
            wrapMode: Text.Wrap
        }
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
        StyledText {
            objectName: "monthlyProfitHeading"
            role: "reportSection"
            width: parent.width
            text: viewState.trend.heading || ""
            wrapMode: Text.Wrap
        }
        StyledText {
            objectName: "monthlyProfitJourney"
            role: "reportBody"
            width: parent.width
            text: viewState.trend.journey || ""
            wrapMode: Text.Wrap
        }
        ProfitMonthlyChart {
            objectName: "profit-monthly-chart"
            width: parent.width
            height: 218
            chart: viewState.chart
            selectedIndex: viewState.selectedIndex
            dark: AppTypography.isDark
            labelColor: AppColors.muted
            onPointPicked: (index) => viewState.selectMonth(index)
        }
        StyledText { role: "reportKicker"; width: parent.width; text: "Tap the line to see a month · ₹" }
        ComboBox {
            id: picker
            objectName: "monthlyProfitPicker"
            width: parent.width
            Accessible.name: "Select month"
            // The picker's list, like the table's rows, waits for the first frame with the answer.
            model: table.ready ? viewState.months : []
            textRole: "pickLabel"
            displayText: (screen.monthBox.label || "") + " · " + (screen.monthBox.profit || "")
            currentIndex: viewState.selectedIndex
            onActivated: (index) => viewState.selectMonth(index)
            background: Rectangle {
                implicitHeight: 44
                radius: 8
                color: AppColors.card
                border.color: picker.activeFocus ? AppColors.accent : AppColors.border
            }
            contentItem: StyledText {
                role: "reportBody"
                leftPadding: 12
                rightPadding: picker.indicator ? picker.indicator.width + 8 : 8
                verticalAlignment: Text.AlignVCenter
                text: picker.displayText
                elide: Text.ElideRight
            }
            delegate: ItemDelegate {
                id: monthDelegate
                required property int index
                required property string pickLabel
                objectName: "monthly-select-" + index
                width: picker.width
                contentItem: StyledText { role: "reportBody"; text: monthDelegate.pickLabel; elide: Text.ElideRight }
                highlighted: picker.highlightedIndex === index
                background: Rectangle { color: monthDelegate.highlighted ? AppColors.fill : AppColors.card }
            }
        }
        Rectangle {
            objectName: "monthlyProfitMonth"
            width: parent.width
            height: monthBox.implicitHeight + 24
            radius: 12
            color: AppColors.page
            Column {
                id: monthBox
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 6
                ProfitPair {
                    objectName: "monthlyProfitMonthPair"
                    label: screen.monthBox.label || ""
                    value: screen.monthBox.profit || ""
                    valueColor: screen.monthBox.loss ? screen.loss : AppColors.ink
                }
                StyledText {
                    objectName: "monthlyProfitChange"
                    role: "reportBody"
                    width: parent.width
                    text: screen.monthBox.change || ""
                    wrapMode: Text.Wrap
                }
                StyledText {
                    objectName: "monthlyProfitPartial"
                    role: "reportKicker"
                    visible: text !== ""
                    width: parent.width
                    text: screen.monthBox.partial || ""
                }
                Flow {
                    width: parent.width
                    spacing: 12
                    StyledText { objectName: "monthlyProfitSales"; role: "reportBody"; text: screen.monthBox.sales || "" }
                    StyledText { objectName: "monthlyProfitMonthMargin"; role: "reportBody"; text: screen.monthBox.margin || "" }
                }
                VButton {
                    textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                    objectName: "monthlyProfitBreakdown"
                    width: parent.width
                    wrap: true
                    text: screen.monthBox.breakdown || ""
                    onTapped: viewState.openSelectedMonth()
                }
            }
        }
        Rectangle {
            width: parent.width
            height: note.implicitHeight + 24
            radius: 12
            color: AppColors.page
            StyledText {
                id: note
                role: "reportKicker"
                x: 12
                y: 12
                width: parent.width - 24
                text: "Profit follows the dates expenses are booked. Year-end entries can shift a month’s result."
                wrapMode: Text.Wrap
            }
        }
    }
    // The month table: three columns, or stacked blocks when 14-point text grows past 20 points. It lies under the
    // trend card, so its rows are made after the first frame: those within half a screen of the view at once, the
    // rest a few with each later frame (so the keyboard and a screen reader reach every month): a long period
    // draws its trend as soon as a short one, and no frame waits for two years of rows.
    ProfitCard {
        id: table
        objectName: "monthlyProfitTable"
        visible: viewState.status === ScreenState.Loaded
        spacing: 0
        readonly property bool stacked: 14 * AppTypography.scale > 20
        // Set once a frame with the answer is on screen (or shortly after, when nothing draws).
        property bool ready: false
        readonly property bool answered: viewState.status === ScreenState.Loaded
        // The rows made so far (their indexes, in order), and how many one frame adds.
        readonly property int monthCount: ready ? viewState.months.count : 0
        readonly property int rowsPerFrame: 6
        ListModel { id: madeRows }
        // Whether the rows made so far end above the bottom of the view and half a screen more.
        function nearView() {
            return table.mapToItem(screen, 0, rowsEnd.y).y < screen.height * 1.5
        }
        // A few more rows: always on a later frame, only when they would show soon otherwise.
        function makeMoreRows(later) {
            if (madeRows.count >= monthCount || (!later && !nearView())) return
            const upTo = Math.min(monthCount, madeRows.count + rowsPerFrame)
            for (let i = madeRows.count; i < upTo; ++i) madeRows.append({ month: i })
        }
        Connections {
            target: screen
            enabled: table.ready && madeRows.count < table.monthCount
            function onContentYChanged() { table.makeMoreRows(false) }
        }
        onAnsweredChanged: {
            madeRows.clear()
            if (!answered) ready = false; else readyTimer.restart()
        }
        onReadyChanged: if (ready) makeMoreRows(false)
        Connections {
            target: screen.Window.window
            enabled: table.answered && (!table.ready || madeRows.count < table.monthCount)
            function onFrameSwapped() { if (!table.ready) table.ready = true; else table.makeMoreRows(true) }
        }
        // When nothing draws (a hidden window), the rows still come.
        Timer {
            id: readyTimer
            interval: 100
            repeat: table.ready && madeRows.count < table.monthCount
            onTriggered: if (!table.ready) table.ready = true; else table.makeMoreRows(true)
        }
        readonly property real monthWidth: width * 1.2 / 3.5 - 32 * 1.2 / 3.5
        readonly property real cellWidth: (width - 32) / 3.5
        StyledText { role: "reportSection"; width: parent.width; text: "Month by month" }
        Item { width: 1; height: 8 }
        Row {
            visible: !table.stacked
            width: parent.width
            StyledText { width: table.cellWidth * 1.2; role: "reportKicker"; text: "Month" }
            StyledText { width: table.cellWidth * 1.3; role: "reportKicker"; horizontalAlignment: Text.AlignRight; text: "Profit" }
            StyledText { width: table.cellWidth; role: "reportKicker"; horizontalAlignment: Text.AlignRight; text: "Margin" }
        }
        // The styles every row shares, worked out once for the table rather than once for each text of each row.
        readonly property var chipStyle: AppTypography.style("chip", AppTypography.context, undefined, undefined, true, Font.Normal)
        readonly property var bodyStyle: AppTypography.style("reportBody", AppTypography.context, undefined, undefined, undefined, Font.Normal)
        readonly property var metricStyle: AppTypography.style("reportMetric", AppTypography.context, undefined, undefined, undefined, Font.Normal)
        // One light row per month: its texts laid out for the three columns or, stacked, one under another; the
        // month (the whole block when stacked) opens the month's page.
        Repeater {
            model: madeRows
            delegate: Item {
                id: monthRow
                required property int month
                readonly property var row: viewState.months.get(month)
                readonly property int index: month
                readonly property string label: row.label
                readonly property string profit: row.profit
                readonly property string margin: row.margin
                readonly property string openKey: row.openKey
                readonly property bool loss: row.loss
                readonly property bool stacked: table.stacked
                objectName: openKey
                width: table.width - 32
                height: (stacked ? marginValue.y + marginValue.implicitHeight + 12
                                 : Math.max(monthText.implicitHeight, 20) + 26)
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: label
                Keys.onReturnPressed: viewState.openMonth(index)
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                VText {
                    id: monthText
                    y: monthRow.stacked ? 12 : 13
                    width: monthRow.stacked ? parent.width : table.cellWidth * 1.2
                    text: monthRow.label + " ›"
                    wrapMode: Text.Wrap
                    font: table.chipStyle.font
                    color: table.chipStyle.color
                }
                VText {
                    id: profitLabel
                    visible: monthRow.stacked
                    y: monthText.y + monthText.implicitHeight + 4
                    width: parent.width
                    text: "Profit"
                    font: table.bodyStyle.font
                    color: table.bodyStyle.color
                }
                VText {
                    id: profitValue
                    x: monthRow.stacked ? 0 : table.cellWidth * 1.2
                    y: monthRow.stacked ? profitLabel.y + profitLabel.implicitHeight + 4 : 13
                    width: monthRow.stacked ? parent.width : table.cellWidth * 1.3
                    horizontalAlignment: monthRow.stacked ? Text.AlignLeft : Text.AlignRight
                    text: monthRow.profit
                    font: monthRow.stacked ? table.metricStyle.font : table.bodyStyle.font
                    color: monthRow.loss ? screen.loss : monthRow.stacked ? table.metricStyle.color : table.bodyStyle.color
                }
                VText {
                    id: marginLabel
                    visible: monthRow.stacked
                    y: profitValue.y + profitValue.implicitHeight + 8
                    width: parent.width
                    text: "Margin"
                    font: table.bodyStyle.font
                    color: table.bodyStyle.color
                }
                VText {
                    id: marginValue
                    x: monthRow.stacked ? 0 : table.cellWidth * 2.5
                    y: monthRow.stacked ? marginLabel.y + marginLabel.implicitHeight + 4 : 13
                    width: monthRow.stacked ? parent.width : table.cellWidth
                    horizontalAlignment: monthRow.stacked ? Text.AlignLeft : Text.AlignRight
                    text: monthRow.margin
                    font: monthRow.stacked ? table.metricStyle.font : table.bodyStyle.font
                    color: monthRow.stacked ? table.metricStyle.color : table.bodyStyle.color
                }
                MouseArea {
                    width: monthRow.stacked ? parent.width : table.cellWidth * 1.2
                    height: parent.height
                    cursorShape: Qt.PointingHandCursor
                    onClicked: viewState.openMonth(monthRow.index)
                }
                VFocusRing {}
            }
        }
        Item { id: rowsEnd; width: 1; height: 0 }
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
        Row {
            objectName: "monthlyProfitTotal"
            visible: !table.stacked
            width: parent.width
            topPadding: 13
            StyledText { width: table.cellWidth * 1.2; role: "reportMetric"; text: "Total" }
            StyledText { width: table.cellWidth * 1.3; role: "reportMetric"; horizontalAlignment: Text.AlignRight; text: viewState.total }
            StyledText { width: table.cellWidth; role: "reportMetric"; horizontalAlignment: Text.AlignRight; text: viewState.totalMargin }
        }
        Column {
            visible: table.stacked
            width: parent.width
            topPadding: 12
            ProfitPair { objectName: "monthlyProfitStackedTotal"; label: "Total"; value: viewState.total }
            StyledText { width: parent.width; role: "reportMetric"; horizontalAlignment: Text.AlignRight; text: viewState.totalMargin }
        }
    }
}
