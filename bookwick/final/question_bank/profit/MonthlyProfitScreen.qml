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
    readonly property color loss: OnbPalette.base(OnbKit.Expense)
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
        ProfitTextButton { objectName: "monthlyProfitReload"; label: "Reload"; onTapped: viewState.retry() }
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
        Rectangle { width: parent.width; height: 1; color: OnbPalette.border }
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
            dark: OnbPalette.isDark
            labelColor: OnbPalette.muted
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
            displayText: (viewState.month.label || "") + " · " + (viewState.month.profit || "")
            currentIndex: viewState.selectedIndex
            onActivated: (index) => viewState.selectMonth(index)
            background: Rectangle {
                implicitHeight: 44
                radius: 8
                color: OnbPalette.card
                border.color: picker.activeFocus ? OnbPalette.accent : OnbPalette.border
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
                required property int index
                required property string pickLabel
                objectName: "monthly-select-" + index
                width: picker.width
                contentItem: StyledText { role: "reportBody"; text: pickLabel; elide: Text.ElideRight }
                highlighted: picker.highlightedIndex === index
                background: Rectangle { color: highlighted ? OnbPalette.fill : OnbPalette.card }
            }
        }
        Rectangle {
            objectName: "monthlyProfitMonth"
            width: parent.width
            height: monthBox.implicitHeight + 24
            radius: 12
            color: OnbPalette.page
            Column {
                id: monthBox
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 6
                ProfitPair {
                    objectName: "monthlyProfitMonthPair"
                    label: viewState.month.label || ""
                    value: viewState.month.profit || ""
                    valueColor: viewState.month.loss ? screen.loss : OnbPalette.ink
                }
                StyledText {
                    objectName: "monthlyProfitChange"
                    role: "reportBody"
                    width: parent.width
                    text: viewState.month.change || ""
                    wrapMode: Text.Wrap
                }
                StyledText {
                    objectName: "monthlyProfitPartial"
                    role: "reportKicker"
                    visible: text !== ""
                    width: parent.width
                    text: viewState.month.partial || ""
                }
                Flow {
                    width: parent.width
                    spacing: 12
                    StyledText { objectName: "monthlyProfitSales"; role: "reportBody"; text: viewState.month.sales || "" }
                    StyledText { objectName: "monthlyProfitMonthMargin"; role: "reportBody"; text: viewState.month.margin || "" }
                }
                ProfitTextButton {
                    objectName: "monthlyProfitBreakdown"
                    width: parent.width
                    wrap: true
                    label: viewState.month.breakdown || ""
                    onTapped: viewState.openSelectedMonth()
                }
            }
        }
        Rectangle {
            width: parent.width
            height: note.implicitHeight + 24
            radius: 12
            color: OnbPalette.page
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
    // trend card, so its rows are made after the first frame: a long period draws its trend as soon as a short one.
    ProfitCard {
        id: table
        objectName: "monthlyProfitTable"
        visible: viewState.status === ScreenState.Loaded
        spacing: 0
        readonly property bool stacked: 14 * AppTypography.scale > 20
        // Set once a frame with the answer is on screen (or shortly after, when nothing draws).
        property bool ready: false
        readonly property bool answered: viewState.status === ScreenState.Loaded
        onAnsweredChanged: if (!answered) ready = false; else readyTimer.restart()
        Connections {
            target: screen.Window.window
            enabled: table.answered && !table.ready
            function onFrameSwapped() { table.ready = true }
        }
        Timer { id: readyTimer; interval: 100; onTriggered: table.ready = true }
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
        Repeater {
            model: table.ready ? viewState.months : null
            delegate: Loader {
                id: monthRow
                required property int index
                required property string label
                required property string profit
                required property string margin
                required property string openKey
                required property bool loss
                width: table.width - 32
                asynchronous: true
                sourceComponent: table.stacked ? stackedMonth : tableMonth
                Component {
                    id: tableMonth
                    Item {
                        width: monthRow.width
                        height: Math.max(monthOpen.implicitHeight, 20) + 26
                        Rectangle { width: parent.width; height: 1; color: OnbPalette.border }
                        Item {
                            id: monthOpen
                            objectName: monthRow.openKey
                            y: 13
                            width: table.cellWidth * 1.2
                            implicitHeight: monthText.implicitHeight
                            height: implicitHeight
                            activeFocusOnTab: true
                            Accessible.role: Accessible.Button
                            Accessible.name: monthRow.label
                            Keys.onReturnPressed: viewState.openMonth(monthRow.index)
                            StyledText { id: monthText; role: "chip"; selected: true; width: parent.width; text: monthRow.label + " ›"; wrapMode: Text.Wrap }
                            VFocusRing {}
                            VTapArea { onTapped: viewState.openMonth(monthRow.index) }
                        }
                        StyledText {
                            x: table.cellWidth * 1.2; y: 13; width: table.cellWidth * 1.3
                            role: "reportBody"; horizontalAlignment: Text.AlignRight
                            color: monthRow.loss ? screen.loss : roleStyle.color
                            text: monthRow.profit
                        }
                        StyledText { x: table.cellWidth * 2.5; y: 13; width: table.cellWidth; role: "reportBody"; horizontalAlignment: Text.AlignRight; text: monthRow.margin }
                    }
                }
                Component {
                    id: stackedMonth
                    Item {
                        objectName: monthRow.openKey
                        width: monthRow.width
                        height: block.implicitHeight + 24
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: monthRow.label
                        Keys.onReturnPressed: viewState.openMonth(monthRow.index)
                        Column {
                            id: block
                            y: 12
                            width: parent.width
                            spacing: 4
                            StyledText { role: "chip"; selected: true; width: parent.width; text: monthRow.label + " ›"; wrapMode: Text.Wrap }
                            ProfitPair { label: "Profit"; value: monthRow.profit }
                            ProfitPair { label: "Margin"; value: monthRow.margin }
                        }
                        VFocusRing {}
                        VTapArea { onTapped: viewState.openMonth(monthRow.index) }
                    }
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: OnbPalette.border }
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
