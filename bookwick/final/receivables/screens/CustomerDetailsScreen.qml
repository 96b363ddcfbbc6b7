pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.BalanceChart
import Velmora.Final.Receivables

// One customer over a period: the closing, the months of sales against receipts and the chosen month, then
// opening, debits, credits and closing; figures with entries behind them open them.
Rectangle {
    id: screen
    objectName: "customerDetailsScreen"
    property alias screenState: viewState
    property string companyGuid
    property string ledgerGuid
    property string fromDate
    property string toDate
    property string companyName
    property string customer
    property var rpc
    property var call
    property var api
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    color: AppColors.page

    CustomerDetailsState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, ledgerGuid: ledgerGuid, fromDate: fromDate, toDate: toDate,
                                            companyName: companyName, customer: customer, rpc: rpc, call: call, api: api })
    Component.onDestruction: viewState.close()


    component Line: StyledText {
        role: "reportBody"
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
    }
    component AmountRow: Item {
        id: amountRow
        property string lineKey
        property string label
        property string amount
        property string action
        objectName: lineKey
        width: parent ? parent.width : 0
        height: Math.max(rowLabel.height, rowAmount.height) + 20
        StyledText { id: rowLabel; y: 10; width: parent.width * 0.5; role: "reportBody"; wrapMode: Text.Wrap; text: amountRow.label }
        QbExactAmount {
            id: rowAmount
            y: 10
            x: parent.width - width - (chevron.visible ? 24 : 0)
            width: Math.min(implicitWidth, parent.width * 0.5 - 24)
            prominent: true; wrap: true
            text: amountRow.amount
        }
        StyledText { id: chevron; objectName: "customer-amount-chevron"; visible: amountRow.action !== ""; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; role: "reportAction"; tint: AppColors.accent; text: "›" }
        VTapArea { enabled: amountRow.action !== ""; Accessible.name: amountRow.label; onTapped: viewState.openRow(amountRow.action) }
    }

    AdvancesLight {
        anchors.fill: parent
        ReportPage {
            id: frame
            anchors.fill: parent
            barItem: PageBar { title: "Customer details" }
            reportState: viewState
            inlineStates: true

            Flickable {
                anchors.fill: parent
                contentHeight: column.height + 32
                clip: true
                ScrollBar.vertical: ScrollBar {}
                Column {
                    id: column
                    width: screen.bodyWidth
                    x: (screen.width - width) / 2
                    y: 16
                    spacing: 12
                    Line { role: "reportName"; text: viewState.companyName }
                    Line { role: "reportTitle"; text: viewState.customerName }
                    FinalDateControl {
                        objectName: "customer-details-period"
                        width: parent.width
                        selection: viewState.selection
                        onPeriodChosen: (period) => viewState.changePeriod(period)
                    }
                    Row {
                        visible: viewState.phase === CustomerDetailsState.Failed
                        anchors.horizontalCenter: parent.horizontalCenter
                        // The sentence and the kit's retry on one line, as the style's flat button drew them: the app
                        // font in the accent colour.
                        VText {
                            anchors.verticalCenter: parent.verticalCenter
                            leftPadding: 4
                            text: "Could not load customer."
                            font: Application.font
                            color: AppColors.accent
                        }
                        RetryAction {
                            objectName: "customer-details-try-again"
                            font: Application.font
                            color: AppColors.accent
                            padding: 4
                            minHeight: 0
                            height: Math.max(24, implicitHeight - 8)
                            radius: 2
                            onRetried: viewState.retry()
                        }
                    }
                    BusyIndicator {
                        visible: viewState.phase === CustomerDetailsState.Loading
                        running: visible
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                    Line { objectName: "customer-details-reason"; visible: viewState.phase === CustomerDetailsState.Unavailable; text: viewState.reason }
                    Column {
                        objectName: "customer-details-body"
                        visible: viewState.phase === CustomerDetailsState.Loaded
                        width: parent.width
                        spacing: 12
                        AdvancesPanel {
                            objectName: "customer-details-closing"
                            Column {
                                width: parent.width
                                spacing: 4
                                Line { role: "reportSection"; text: viewState.closing.label || "" }
                                StyledText { width: parent.width; role: "reportHero"; wrapMode: Text.Wrap; text: viewState.closing.compact || "" }
                                QbExactAmount { width: parent.width; wrap: true; text: viewState.closing.exact || "" }
                                Line { role: "caption"; text: viewState.closing.asOn || "" }
                            }
                        }
                        Line { role: "reportSection"; text: "Sales & receipts" }
                        Row {
                            spacing: 16
                            Row { spacing: 6; Rectangle { width: 12; height: 12; anchors.verticalCenter: parent.verticalCenter; color: viewState.salesColour } StyledText { role: "caption"; text: "Sales" } }
                            Row { spacing: 6; Rectangle { width: 12; height: 12; anchors.verticalCenter: parent.verticalCenter; color: AppColors.accent } StyledText { role: "caption"; text: "Receipts" } }
                        }
                        Item {
                            id: monthChart
                            objectName: "customer-details-chart"
                            width: parent.width
                            height: 160 + axisRoom
                            readonly property real axisRoom: 36 * AppTypography.scale
                            readonly property real scaleWidth: Math.max(maxText.implicitWidth, minText.implicitWidth) + 8
                            StyledText { id: maxText; role: "caption"; text: viewState.chart.max || "" }
                            StyledText { id: minText; y: 160 - height; role: "caption"; text: viewState.chart.min || "" }
                            Row {
                                x: monthChart.scaleWidth
                                width: parent.width - x
                                id: columns
                                Repeater {
                                    id: monthRepeater
                                    model: viewState.months
                                    delegate: Item {
                                        id: monthColumn
                                        required property string lineKey
                                        required property string label
                                        objectName: "customer-month-" + lineKey
                                        width: columns.width / Math.max(1, monthRepeater.count)
                                        height: 160 + monthChart.axisRoom
                                        Rectangle { anchors.fill: parent; visible: viewState.selectedMonth === monthColumn.lineKey; color: AppColors.track; radius: 4 }
                                        MonthBars {
                                            width: parent.width
                                            height: 160
                                            details: viewState
                                            month: monthColumn.lineKey
                                            salesColour: viewState.salesColour
                                            otherColour: AppColors.accent
                                        }
                                        ChartMonthAxisLabel { y: 164; width: parent.width; monthKey: monthColumn.lineKey }
                                        VTapArea { Accessible.name: monthColumn.label; onTapped: viewState.selectMonth(monthColumn.lineKey) }
                                    }
                                }
                            }
                        }
                        VComboBox {
                            objectName: "customer-month-select"
                            visible: viewState.selectedIndex >= 0
                            width: parent.width
                            model: viewState.months
                            textRole: "label"
                            valueRole: "lineKey"
                            currentIndex: viewState.selectedIndex
                            onActivated: (index) => viewState.selectMonth(currentValue)
                        }
                        AdvancesPanel {
                            objectName: "customer-details-month"
                            visible: viewState.selectedIndex >= 0
                            insetY: 0
                            Column {
                                width: parent.width
                                Repeater { model: viewState.monthLines; delegate: AmountRow { required property var model; lineKey: model.lineKey; label: model.label; amount: model.amount; action: model.action } }
                            }
                        }
                        Line { role: "caption"; text: "Sales incl. GST · Receipt voucher amounts" }
                        AdvancesPanel {
                            objectName: "customer-details-movement"
                            insetY: 0
                            Column {
                                width: parent.width
                                Repeater { model: viewState.movementLines; delegate: AmountRow { required property var model; lineKey: model.lineKey; label: model.label; amount: model.amount; action: model.action } }
                            }
                        }
                        VButton {
                            role: VButton.Secondary; look: FinalLooks.boxAction
                            objectName: "customer-details-ledger"
                            text: "Open ledger"
                            onTapped: viewState.openLedger()
                        }
                    }
                }
            }
        }
    }
}
