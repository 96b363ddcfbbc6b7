pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.BalanceChart
import Velmora.Final.LedgerSnapshot

// One creditor's months of the period: its closing balance, then each month's debit and credit; a month
// opens its vouchers.
Item {
    id: screen
    objectName: "creditorMonthsScreen"
    property alias screenState: viewState
    property string companyGuid
    property string fromDate
    property string toDate
    property string companyName
    property string ledgerGuid
    property string ledgerName
    property var creditorsApi
    property var rpc
    property var call
    property var api
    readonly property real bodyWidth: Math.min(width, 720) - 32
    readonly property var ctx: AppTypography.context

    CreditorMonthsScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, fromDate: fromDate, toDate: toDate, companyName: companyName,
                                            ledgerGuid: ledgerGuid, ledgerName: ledgerName, creditorsApi: creditorsApi,
                                            rpc: rpc, call: call, api: api })
    Component.onDestruction: viewState.end()

    component MonthPair: LedgerMovementPair {
        id: monthPair
        bound: true
        property string label
        property string amountText
        width: parent ? parent.width : 0
        lead: Component {
            VText { text: monthPair.label; font: AppTypography.reportChart(screen.ctx).font; color: AppTypography.reportChart(screen.ctx).color }
        }
        figure: Component {
            Item {
                implicitWidth: Math.ceil(metrics.advanceWidth) + 2
                implicitHeight: amount.height
                TextMetrics { id: metrics; font: AppTypography.reportMetric(screen.ctx).font; text: monthPair.amountText }
                QbExactAmount { id: amount; width: parent.width; text: monthPair.amountText; prominent: true; wrap: true; align: Text.AlignRight }
            }
        }
    }

    AdvancesLight {
        anchors.fill: parent

        ReportPage {
            id: frame
            anchors.fill: parent
            barItem: PageBar { title: "Month by month" }
            reportState: viewState
            inlineStates: true

            Flickable {
                id: flick
                objectName: "creditor-months"
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: parent.width
                contentHeight: body.implicitHeight + 32
                clip: true
                ScrollBar.vertical: ScrollBar {}
                Column {
                    id: body
                    x: (flick.width - screen.bodyWidth) / 2
                    y: 16
                    width: screen.bodyWidth
                    spacing: 12

                    VText { width: parent.width; wrapMode: Text.Wrap; text: viewState.companyName
                            font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                    VText { width: parent.width; wrapMode: Text.Wrap; text: viewState.ledgerName
                            font: AppTypography.reportTitle(screen.ctx).font; color: AppColors.ink }
                    FinalDateControl {
                        width: parent.width
                        rangeKey: "final-date-applied"
                        showShortcuts: true
                        selection: viewState.periodSelection
                        onPeriodChosen: (period) => viewState.applyPeriod(period)
                    }
                    RetryPrompt {
                        actionName: "creditorMonthsRetry"
                        visible: viewState.status === ScreenState.Failed
                        width: parent.width
                        text: "Entries could not be read."
                        textFont: AppTypography.reportBody(screen.ctx).font
                        textColor: AppColors.ink
                        actionFont: AppTypography.reportAction(screen.ctx).font
                        actionColor: AppColors.accent
                        onRetried: viewState.retry()
                    }
                    ProgressBar { objectName: "creditorMonthsLoading"; visible: !viewState.shownReply && viewState.status !== ScreenState.Failed
                                  indeterminate: true; width: parent.width }
                    Column {
                        visible: viewState.shownReply
                        width: parent.width
                        spacing: 0
                        AdvancesPanel {
                            Column {
                                width: parent.width
                                spacing: 6
                                VText { objectName: "creditor-balance-label"; text: viewState.balanceLabel; font: AppTypography.reportSection(screen.ctx).font; color: AppColors.ink }
                                VText { objectName: "creditor-closing"; width: parent.width; wrapMode: Text.Wrap; text: viewState.closingCompact
                                        font: AppTypography.reportHero(screen.ctx, screen.width >= 360 ? 34 : 27).font; color: AppColors.ink }
                                QbExactAmount { width: parent.width; text: viewState.closingExact; prominent: true; wrap: true }
                            }
                        }
                        VText { bottomPadding: 12; text: "Month by month"; font: AppTypography.reportSection(screen.ctx).font; color: AppColors.ink }
                        AdvancesPanel {
                            insetY: 0
                            Column {
                                width: parent.width
                                VText { objectName: "creditorNoMonths"; visible: viewState.months.count === 0; topPadding: 12; bottomPadding: 12
                                        width: parent.width; wrapMode: Text.Wrap; text: "No entries in this period."
                                        font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                                Repeater {
                                    model: viewState.months
                                    delegate: Item {
                                        id: month
                                        required property string rowKey
                                        required property string label
                                        required property string debitText
                                        required property string creditText
                                        required property int rowIndex
                                        required property int index
                                        objectName: rowKey
                                        width: parent ? parent.width : 0
                                        height: monthColumn.implicitHeight + 24
                                        Rectangle { visible: month.index > 0; width: parent.width; height: 1; color: AppColors.border }
                                        Column {
                                            id: monthColumn
                                            y: 12
                                            width: parent.width
                                            spacing: 8
                                            Item {
                                                width: parent.width
                                                height: monthName.implicitHeight
                                                VText { id: monthName; width: parent.width - 28; wrapMode: Text.Wrap; text: month.label
                                                        font: AppTypography.reportName(screen.ctx).font; color: AppColors.ink }
                                                VText { anchors.right: parent.right; text: "\u203A"; font.family: "DejaVu Sans"; font.pixelSize: 20; color: AppColors.accent }
                                            }
                                            MonthPair { label: "Debit"; amountText: month.debitText }
                                            MonthPair { label: "Credit"; amountText: month.creditText }
                                        }
                                        VTapArea { Accessible.name: month.label; onTapped: viewState.openMonth(month.rowIndex) }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
