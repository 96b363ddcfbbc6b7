pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CashBankQuestions

// Money in and out of the company's cash, bank and overdraft accounts over a period, the months on one
// scale and the balance check. The state checks the reply and words every figure; this lays them out.
//   companyGuid, companyName, fromYmd, toYmd (yyyyMMdd), call: as the question router or the home report opens it.
Rectangle {
    id: screen
    objectName: "cashBankPeriodSummaryScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var call: undefined
    color: AppColors.page

    CashBankPeriodSummaryScreenState {
        id: viewState
        textScale: AppTypography.scale
        layoutWidth: body.width
    }
    PageDialogHost { page: screen; screenState: viewState }
    property bool completed: false
    function reopen() {
        viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd, call: call })
    }
    onCompanyGuidChanged: if (completed) reopen()
    onFromYmdChanged: if (completed) reopen()
    onToYmdChanged: if (completed) reopen()
    Component.onCompleted: { completed = true; reopen() }

    readonly property color expense: AppColors.base(OnbKit.Expense)
    readonly property color income: AppColors.base(OnbKit.Income)

    component Card: Rectangle {
        id: card
        default property alias content: inner.data
        property int inset: 16
        width: parent ? parent.width : implicitWidth
        implicitHeight: inner.implicitHeight + 2 * inset
        height: implicitHeight
        radius: 16
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
        Column { id: inner; x: 16; y: card.inset; width: parent.width - 32; spacing: 0 }
    }
    component Styled: VText {
        property var style: AppTypography.reportBody(AppTypography.context)
        width: parent ? parent.width : implicitWidth
        font: style.font
        color: style.color
        wrapMode: Text.Wrap
    }
    component Gap: Item { property int size: 12; width: 1; height: size }
    component ExactRow: Item {
        id: itemDelegate
        required property var model
        objectName: "summary-row-" + model.key
        width: parent ? parent.width : 0
        implicitHeight: (model.divider ? 9 : 0) + pair.implicitHeight + 14
        height: implicitHeight
        Rectangle { visible: itemDelegate.model.divider; width: parent.width; height: 1; color: AppColors.border }
        CashBankAmountPair {
            id: pair
            y: (itemDelegate.model.divider ? 9 : 0) + 7
            width: parent.width
            label: itemDelegate.model.label
            labelStyle: AppTypography.reportBody(AppTypography.context)
            amount: itemDelegate.model.amount
            inline: viewState.rowsInline
        }
    }
    component Flow2: Item {
        id: flow
        property bool received
        property string compact
        property string exact
        implicitHeight: flowColumn.implicitHeight
        height: implicitHeight
        Column {
            id: flowColumn
            width: parent.width
            spacing: 4
            Styled {
                style: AppTypography.reportBody(AppTypography.context)
                color: flow.received ? screen.income : screen.expense
                text: flow.received ? "↓ Money received" : "↑ Money paid"
            }
            VText {
                readonly property var style: AppTypography.reportHero(AppTypography.context, 27)
                width: parent.width; wrapMode: Text.Wrap
                text: flow.compact; font: style.font; color: style.color
            }
            Styled { style: AppTypography.reportExact(AppTypography.context); wrapMode: Text.WrapAtWordBoundaryOrAnywhere; text: flow.exact }
            Gap { size: 4 }
            Row {
                spacing: 2
                VText {
                    readonly property var style: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                    text: flow.received ? "View receipts" : "View payments"; font: style.font; color: style.color
                }
                VText { text: "›"; font.family: "DejaVu Sans"; font.pixelSize: 18 * AppTypography.scale; color: AppColors.accent }
            }
        }
    }
    component BalanceCard: Card {
        id: balanceCard
        property bool expanded: false
        objectName: expanded ? "summaryBalanceExpanded" : "summaryBalance"
        Flow {
            width: parent.width
            spacing: 14
            Styled { width: Math.min(implicitWidth, parent.width); style: AppTypography.reportSection(AppTypography.context); text: "Balance check" }
            Styled { objectName: "summaryVerdict"; width: Math.min(implicitWidth, parent.width); text: viewState.balance.verdict || "" }
        }
        Repeater { model: viewState.balanceRows; delegate: ExactRow {} }
        Styled { style: AppTypography.reportChart(AppTypography.context); text: "Minus means a net credit balance." }
        Gap { size: 8 }
        VButton {
            textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
            horizontalAlignment: Text.AlignHCenter
            visible: !balanceCard.expanded
            objectName: "summary-reconciliation"
            x: -8
            text: "Open exact reconciliation ›"
            onTapped: viewState.openBalanceView()
        }
        Repeater { model: balanceCard.expanded ? viewState.balanceDetail : null; delegate: ExactRow {} }
        Styled { visible: balanceCard.expanded; text: viewState.balance.information || "" }
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar {
            look: QbLooks.bar
            title: viewState.title
            titleName: "cashSummaryTitle"
            titleLines: 2
            actions: viewState.barActions
            onTriggered: viewState.openInformation()
            // In the balance view the back arrow closes the view, not the page.
            Item {
                objectName: "summaryBalanceBack"
                visible: viewState.balanceView
                x: 8; width: 96; height: 44
                anchors.verticalCenter: parent.verticalCenter
                VTapArea { Accessible.name: "Back"; onTapped: viewState.closeBalanceView() }
            }
        }
        reportState: viewState
        inlineStates: true

        Flickable {
            objectName: "cash-summary-scroll"
            anchors.fill: parent
            contentHeight: body.height + 32
            clip: true
            Column {
                id: body
                width: Math.min(screen.width, 760) - 32
                x: (screen.width - width) / 2
                y: 16
                spacing: 0
                Styled { objectName: "cashSummaryCompany"; style: AppTypography.reportName(AppTypography.context); maximumLineCount: 2; elide: Text.ElideRight; text: viewState.companyName }
                Gap { size: 8 }
                FinalDateControl {
                    width: parent.width
                    selection: viewState.period
                    rangeKey: "final-date-applied"
                    onPeriodChosen: (period) => viewState.choosePeriod(period)
                }
                Gap { size: 10 }
                ProgressBar {
                    objectName: "cashSummaryLoading"
                    visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
                    width: parent.width
                    indeterminate: true
                }
                VButton {
                    textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                    horizontalAlignment: Text.AlignHCenter
                    objectName: "cashSummaryRetry"
                    visible: viewState.status === ScreenState.Failed
                    x: -8
                    width: parent.width + 8
                    wrap: true
                    text: viewState.errorText
                    onTapped: viewState.retry()
                }
                Column {
                    objectName: "cashSummaryAnswer"
                    visible: viewState.answered && viewState.status === ScreenState.Loaded
                    width: parent.width
                    spacing: 0
                    Card {
                        inset: 0
                        Item {
                            width: parent.width
                            height: Math.max(48, scopeBox.implicitHeight)
                            Styled { id: through; width: implicitWidth; anchors.verticalCenter: parent.verticalCenter; text: "Through" }
                            ComboBox {
                                id: scopeBox
                                objectName: "summary-account"
                                x: through.width + 12
                                width: parent.width - x
                                anchors.verticalCenter: parent.verticalCenter
                                flat: true
                                font: AppTypography.reportBody(AppTypography.context).font
                                model: viewState.scopeChoices
                                textRole: "label"
                                valueRole: "value"
                                currentIndex: indexOfValue(viewState.scopeValue)
                                onActivated: viewState.chooseScope(currentValue)
                                contentItem: Styled {
                                    leftPadding: 8
                                    rightPadding: scopeBox.indicator.width + 8
                                    verticalAlignment: Text.AlignVCenter
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    text: scopeBox.displayText
                                }
                                delegate: ItemDelegate {
                                    id: scopeChoiceDelegate
                                    required property var model
                                    required property int index
                                    width: scopeBox.width
                                    topPadding: 12; bottomPadding: 12
                                    contentItem: Styled {
                                        style: scopeChoiceDelegate.model.account ? AppTypography.caption(AppTypography.context, AppColors.muted) : AppTypography.reportBody(AppTypography.context)
                                        maximumLineCount: 2; elide: Text.ElideRight
                                        text: scopeChoiceDelegate.model.label
                                    }
                                }
                            }
                        }
                    }
                    Gap {}
                    BalanceCard { visible: viewState.balanceView; expanded: true }
                    Column {
                        visible: !viewState.balanceView
                        width: parent.width
                        spacing: 0
                        QbNote {
                            objectName: "summaryUnavailable"
                            visible: viewState.money.unavailable === true
                            text: viewState.money.unavailableText || ""
                        }
                        Card {
                            objectName: "summaryMoney"
                            visible: viewState.money.unavailable !== true
                            Styled { style: AppTypography.reportTitle(AppTypography.context); text: "Money in & money out" }
                            Gap { size: 14 }
                            Grid {
                                width: parent.width
                                columns: viewState.rowsInline ? 2 : 1
                                columnSpacing: 12
                                rowSpacing: 14
                                Flow2 {
                                    objectName: "summary-receipts"
                                    width: viewState.rowsInline ? (parent.width - 12) / 2 : parent.width
                                    received: true
                                    compact: viewState.money.inCompact || ""
                                    exact: viewState.money.inExact || ""
                                    VTapArea { anchors.fill: parent; Accessible.name: "View receipts"; onTapped: viewState.openMoney(true) }
                                }
                                Flow2 {
                                    objectName: "summary-payments"
                                    width: viewState.rowsInline ? (parent.width - 12) / 2 : parent.width
                                    received: false
                                    compact: viewState.money.outCompact || ""
                                    exact: viewState.money.outExact || ""
                                    VTapArea { anchors.fill: parent; Accessible.name: "View payments"; onTapped: viewState.openMoney(false) }
                                }
                            }
                            Gap {}
                            Repeater {
                                model: viewState.moneyRows
                                delegate: Column {
                                    id: moneyRowDelegate
                                    required property var model
                                    width: parent ? parent.width : 0
                                    ExactRow { model: parent.model }
                                    Styled {
                                        visible: moneyRowDelegate.model.key === "net"
                                        style: AppTypography.reportChart(AppTypography.context)
                                        text: "Internal transfers shown separately"
                                    }
                                }
                            }
                        }
                        QbNote { objectName: "summaryCoverage"; visible: text !== ""; text: viewState.money.coverage || "" }
                        Gap { visible: viewState.chart.shown === true }
                        Card {
                            objectName: "summaryChart"
                            visible: viewState.chart.shown === true
                            Styled { style: AppTypography.reportSection(AppTypography.context); text: "Movement through the period" }
                            Gap { size: 6 }
                            Styled { objectName: "summaryScale"; style: AppTypography.reportChart(AppTypography.context); text: viewState.chart.scale || "" }
                            Flow {
                                visible: viewState.chart.paged === true
                                width: parent.width
                                spacing: 8
                                VButton {
                                    textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                                    horizontalAlignment: Text.AlignHCenter
                                    objectName: "summary-previous"
                                    text: "‹ Previous months"
                                    enabled: viewState.chart.previousEnabled === true
                                    opacity: enabled ? 1 : 0.35
                                    onTapped: viewState.previousMonths()
                                }
                                VButton {
                                    textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                                    horizontalAlignment: Text.AlignHCenter
                                    objectName: "summary-next"
                                    text: "Next months ›"
                                    enabled: viewState.chart.nextEnabled === true
                                    opacity: enabled ? 1 : 0.35
                                    onTapped: viewState.nextMonths()
                                }
                            }
                            Row {
                                width: parent.width
                                Repeater {
                                    model: viewState.columns
                                    delegate: Item {
                                        id: column
                                        required property var model
                                        objectName: model.key
                                        width: parent.width / Math.max(1, viewState.columns.count)
                                        height: 12 + 110 + 8 + axis.implicitHeight + 12
                                        Item {
                                            id: bars
                                            x: 4; y: 12
                                            width: parent.width - 8
                                            height: 110
                                            Styled {
                                                visible: column.model.unavailable
                                                anchors.centerIn: parent
                                                horizontalAlignment: Text.AlignHCenter
                                                style: AppTypography.reportChart(AppTypography.context)
                                                text: "Unavailable"
                                            }
                                            Rectangle {
                                                visible: !column.model.unavailable
                                                width: 20; height: 110 * column.model.inFraction
                                                x: parent.width / 2 - 23; anchors.bottom: parent.bottom
                                                radius: 4
                                                color: screen.income
                                            }
                                            Rectangle {
                                                visible: !column.model.unavailable
                                                width: 20; height: 110 * column.model.outFraction
                                                x: parent.width / 2 + 3; anchors.bottom: parent.bottom
                                                radius: 4
                                                color: screen.expense
                                            }
                                        }
                                        Styled {
                                            id: axis
                                            y: bars.y + bars.height + 8
                                            horizontalAlignment: Text.AlignHCenter
                                            style: AppTypography.chartMeta(AppTypography.context)
                                            text: column.model.axisLabel
                                        }
                                        VTapArea { Accessible.name: column.model.axisLabel; onTapped: viewState.tapMonth(column.model.index) }
                                    }
                                }
                            }
                            Flow {
                                width: parent.width
                                spacing: 16
                                Styled { width: implicitWidth; color: screen.income; text: "● Received" }
                                Styled { width: implicitWidth; color: screen.expense; text: "● Paid" }
                                Styled { width: implicitWidth; style: AppTypography.reportChart(AppTypography.context); text: "Tap a month" }
                            }
                        }
                        Gap { visible: viewState.balance.shown === true }
                        BalanceCard { visible: viewState.balance.shown === true }
                    }
                }
            }
        }
    }
}
