pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Final.LedgerSnapshot
import Velmora.Final.Shared

// One expense ledger over a period: the net expense with its debit and credit sides, a bar a month placed as
// the reply lays it out, and the doors to the months, the entries and the movement groups.
Rectangle {
    id: screen
    objectName: "expenseLedgerScreen"
    property alias screenState: viewState
    property string companyGuid
    property string ledgerGuid
    property string fromDate
    property string toDate
    property string fromYmd
    property string toYmd
    property string companyName
    property string ledgerName
    property string label
    property string apiClass
    property var rpc
    property var call
    property var api
    property var ledgerApi
    readonly property real s: AppTypography.scale
    readonly property real bodyWidth: Math.min(width, 640) - 32
    readonly property real bodyX: (width - bodyWidth) / 2
    color: AppColors.background

    ExpenseLedgerScreenState { id: viewState; chartWidth: screen.bodyWidth; textScale: AppTypography.scale }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, ledgerGuid: ledgerGuid, fromDate: fromDate,
                                            toDate: toDate, fromYmd: fromYmd, toYmd: toYmd, companyName: companyName,
                                            ledgerName: ledgerName, label: label, rpc: rpc, call: call, api: api,
                                            ledgerApi: ledgerApi })
    Component.onDestruction: viewState.cancel()

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar { title: "Expense snapshot" }
        reportState: viewState
        inlineStates: true

        Flickable {
            anchors.fill: parent
            contentHeight: body.implicitHeight + 32
            clip: true
            Column {
                id: body
                x: screen.bodyX
                y: 16
                width: screen.bodyWidth
                spacing: 12

                VText { font.pixelSize: 14 * AppTypography.scale; width: parent.width; wrapMode: Text.WordWrap; text: viewState.companyName; color: AppColors.textSecondary }
                VText { objectName: "expenseLedgerName"; width: parent.width; wrapMode: Text.WordWrap; text: viewState.ledgerName
                        font.pixelSize: 20 * AppTypography.scale; font.bold: true }
                VText { font.pixelSize: 14 * AppTypography.scale; visible: text !== ""; text: viewState.groupName; color: AppColors.textSecondary }
                Item {
                    width: parent.width
                    height: Math.max(periodLine.implicitHeight, changeButton.implicitHeight)
                    VText { font.pixelSize: 14 * AppTypography.scale; id: periodLine; objectName: "expensePeriod"; anchors.verticalCenter: parent.verticalCenter
                            text: viewState.periodText; color: AppColors.textSecondary }
                    VButton { id: changeButton; objectName: "expenseChangePeriod"; anchors.right: parent.right; text: "Change"
                              role: VButton.Secondary; look: FinalLooks.boxAction
                              onTapped: viewState.changePeriod() }
                }

                BusyIndicator { visible: viewState.status === ScreenState.Loading || viewState.status === ScreenState.Idle
                                running: visible; anchors.horizontalCenter: parent.horizontalCenter }

                Column {
                    objectName: "expenseFailure"
                    width: parent.width
                    spacing: 8
                    visible: viewState.status === ScreenState.Failed || viewState.status === ScreenState.Empty
                    VText { font.pixelSize: 14 * AppTypography.scale; objectName: "expenseFailureText"; width: parent.width; wrapMode: Text.WordWrap; text: viewState.failureText }
                    VButton { objectName: "expenseRetry"; text: "Retry"; onTapped: viewState.retry()
                              role: VButton.Secondary; look: FinalLooks.boxAction }
                }

                Column {
                    width: parent.width
                    spacing: 12
                    visible: viewState.status === ScreenState.Loaded
                    Rectangle {
                        width: parent.width
                        height: card.implicitHeight + 32
                        radius: 16
                        color: AppColors.surface
                        border.color: AppColors.divider
                        Column {
                            id: card
                            x: 16
                            y: 16
                            width: parent.width - 32
                            spacing: 8
                            VText { font.pixelSize: 14 * AppTypography.scale; text: "Net expense this period"; color: AppColors.textSecondary }
                            VText { objectName: "expenseNetHero"; width: parent.width; wrapMode: Text.WrapAnywhere
                                    text: viewState.netCompact; font.pixelSize: 34 * AppTypography.scale; font.bold: true }
                            VText { font.pixelSize: 14 * AppTypography.scale; width: parent.width; wrapMode: Text.WrapAnywhere; text: viewState.netExact }
                            VText { font.pixelSize: 14 * AppTypography.scale; width: parent.width; wrapMode: Text.WordWrap; text: viewState.voucherLine; color: AppColors.textSecondary }
                            Item {
                                objectName: "expenseDebitLink"
                                width: parent.width
                                height: debitLabel.implicitHeight + 8
                                VText { font.pixelSize: 14 * AppTypography.scale; id: debitLabel; text: "+ Debit entries"; color: AppColors.brandInk }
                                VText { font.pixelSize: 14 * AppTypography.scale; anchors.right: parent.right; text: viewState.debitExact + "  ›" }
                                VTapArea { anchors.fill: parent; onTapped: viewState.openSide("debit") }
                            }
                            Rectangle { visible: viewState.hasCredits; width: parent.width; height: 1; color: AppColors.divider }
                            Item {
                                objectName: "expenseCreditLink"
                                visible: viewState.hasCredits
                                width: parent.width
                                height: creditLabel.implicitHeight + 8
                                VText { font.pixelSize: 14 * AppTypography.scale; id: creditLabel; text: "− Credit entries"; color: AppColors.brandInk }
                                VText { font.pixelSize: 14 * AppTypography.scale; anchors.right: parent.right; text: viewState.creditExact + "  ›" }
                                VTapArea { anchors.fill: parent; onTapped: viewState.openSide("credit") }
                            }
                            VText { font.pixelSize: 14 * AppTypography.scale; visible: viewState.offsetNote; width: parent.width; wrapMode: Text.WordWrap
                                    text: "Entries offset each other; activity is not zero." }
                        }
                    }
                    Item {
                        width: parent.width
                        height: monthHeading.implicitHeight + 8
                        VText { font.pixelSize: 14 * AppTypography.scale; id: monthHeading; text: "Month by month"; font.bold: true }
                        VButton { objectName: "expenseMonthsView"; anchors.right: parent.right; text: "View"
                                  role: VButton.Secondary; look: FinalLooks.boxAction
                                  onTapped: viewState.openMonths() }
                    }
                    Item {
                        id: chartBox
                        objectName: "expenseChart"
                        width: parent.width
                        height: viewState.chart.height
                        Item {
                            id: axis
                            width: 64
                            height: parent.height
                            VText { visible: viewState.chart.maxLabel; y: 0; text: viewState.chart.maxText
                                    font.pixelSize: 12 * AppTypography.scale; color: AppColors.textSecondary }
                            VText { visible: viewState.chart.zeroLabel; y: viewState.chart.zeroY; text: "₹0"
                                    font.pixelSize: 12 * AppTypography.scale; color: AppColors.textSecondary }
                            VText { visible: viewState.chart.minLabel; y: 150; text: viewState.chart.minText
                                    font.pixelSize: 12 * AppTypography.scale; color: AppColors.textSecondary }
                        }
                        Flickable {
                            id: plotScroll
                            objectName: "expensePlot"
                            x: 64
                            width: parent.width - 64
                            height: parent.height
                            contentWidth: viewState.chart.plotWidth
                            flickableDirection: Flickable.HorizontalFlick
                            clip: true
                            interactive: viewState.chart.scrolls
                            onContentWidthChanged: contentX = Math.max(0, contentWidth - width)
                            Row {
                                id: bars
                                width: viewState.chart.plotWidth
                                Repeater {
                                    // One column a month; a year or two of months.
                                    model: viewState.bars
                                    delegate: Item {
                                        id: column
                                        required property string label
                                        required property string spoken
                                        required property real barTop
                                        required property real barHeight
                                        width: bars.width / Math.max(1, viewState.bars.count)
                                        height: chartBox.height
                                        Accessible.name: column.spoken
                                        Rectangle { y: viewState.chart.zeroLineY; width: parent.width; height: 1; color: AppColors.divider }
                                        Rectangle { x: 4; y: column.barTop; width: Math.max(0, parent.width - 8); height: column.barHeight
                                                    radius: 4; color: AppColors.dangerFg }
                                        VText { y: 170; width: parent.width; horizontalAlignment: Text.AlignHCenter; text: column.label
                                                font.pixelSize: 10 * AppTypography.scale; color: AppColors.textSecondary; wrapMode: Text.NoWrap }
                                    }
                                }
                            }
                            TapHandler { onTapped: viewState.openMonths() }
                        }
                    }
                    VText { font.pixelSize: 14 * AppTypography.scale; width: parent.width; wrapMode: Text.WordWrap; text: viewState.caption; color: AppColors.textSecondary }
                    VButton { objectName: "expenseViewEntries"; width: parent.width; text: "View ledger entries"
                              role: VButton.Secondary; look: FinalLooks.pageAction
                              onTapped: viewState.openEntries() }
                }
            }
        }
    }
}
