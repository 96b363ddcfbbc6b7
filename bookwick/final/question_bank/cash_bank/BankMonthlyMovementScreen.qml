pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CashBankQuestions

// Money in and out of the bank (or cash) over a period and month by month, three months a page with one in
// detail. The state checks the reply and words every line; this lays them out.
//   companyGuid, companyName, fromYmd, toYmd (yyyyMMdd), call, cash: as the question router opens it.
Rectangle {
    id: screen
    objectName: "bankMonthlyMovementScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var call: undefined
    property bool cash: false
    color: AppColors.page

    BankMonthlyMovementScreenState {
        id: viewState
        textScale: AppTypography.scale
        layoutWidth: body.width - 32
    }
    PageDialogHost { page: screen; screenState: viewState }
    property bool completed: false
    function reopen() {
        viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                         call: call, cash: cash })
    }
    onCompanyGuidChanged: if (completed) reopen()
    onFromYmdChanged: if (completed) reopen()
    onToYmdChanged: if (completed) reopen()
    onCallChanged: if (completed) reopen()
    onCashChanged: if (completed) reopen()
    Component.onCompleted: { completed = true; reopen() }

    readonly property color expense: AppColors.base(OnbKit.Expense)
    readonly property color income: AppColors.base(OnbKit.Income)

    component Card: Rectangle {
        default property alias content: inner.data
        width: parent ? parent.width : implicitWidth
        implicitHeight: inner.implicitHeight + 32
        height: implicitHeight
        radius: 16
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
        Column { id: inner; x: 16; y: 16; width: parent.width - 32; spacing: 8 }
    }
    component Styled: VText {
        property var style: AppTypography.reportBody(AppTypography.context)
        width: parent ? parent.width : implicitWidth
        font: style.font
        color: style.color
        wrapMode: Text.Wrap
    }
    component Headline: Column {
        id: headline
        property string label
        property string hero
        property string unit
        property string exact
        property color dot
        spacing: 4
        Row {
            spacing: 6
            Rectangle { width: 7; height: 7; radius: 3.5; color: headline.dot; anchors.verticalCenter: parent.verticalCenter }
            Styled { width: implicitWidth; text: headline.label }
        }
        Row {
            Accessible.name: parent.hero + parent.unit
            VText {
                readonly property var style: AppTypography.reportHero(AppTypography.context, 27)
                text: headline.hero; font: style.font; color: style.color
            }
            VText {
                anchors.baseline: parent.children[0].baseline
                readonly property var style: AppTypography.reportMetric(AppTypography.context)
                text: headline.unit; font: style.font; color: style.color
            }
        }
        Styled { visible: parent.exact !== ""; style: AppTypography.reportExact(AppTypography.context); text: parent.exact }
    }
    component MoneyRow: CashBankAmountPair {
        required property var model
        label: model.label
        labelStyle: AppTypography.reportBody(AppTypography.context)
        amount: model.amount
        inline: viewState.rowsInline
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar {
            look: QbLooks.bar
            title: viewState.title
            titleName: "bankMovementTitle"
            titleLines: 3
            actions: viewState.barActions
            onTriggered: viewState.openInformation()
        }
        reportState: viewState
        inlineStates: true

        Flickable {
            objectName: "bank-movement-scroll"
            anchors.fill: parent
            contentHeight: body.height + 32
            clip: true
            Column {
                id: body
                width: Math.min(screen.width, 760) - 32
                x: (screen.width - width) / 2
                y: 16
                spacing: 12
                Styled { objectName: "bankMovementCompany"; style: AppTypography.reportName(AppTypography.context); text: viewState.companyName }
                FinalDateControl {
                    width: parent.width
                    selection: viewState.period
                    rangeKey: "final-date-applied"
                    onPeriodChosen: (period) => viewState.choosePeriod(period)
                }
                Column {
                    objectName: "bankMovementLoading"
                    visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
                    width: parent.width
                    spacing: 12
                    ProgressBar { width: parent.width; indeterminate: true }
                    Styled { text: viewState.loadingText }
                }
                Column {
                    objectName: "bankMovementFailed"
                    visible: viewState.status === ScreenState.Failed
                    width: parent.width
                    spacing: 4
                    Styled { text: viewState.failedText }
                    RetryAction {
                        objectName: "bankMovementRetry"
                        x: -8
                        font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                        color: AppColors.accent; padding: 8
                        onRetried: viewState.retry()
                    }
                }

                Card {
                    objectName: "bankMovementSummary"
                    visible: viewState.answered
                    Styled { style: AppTypography.reportKicker(AppTypography.context); text: viewState.summary.kicker || "" }
                    Styled {
                        visible: viewState.summary.unavailable === true
                        text: viewState.summary.unavailableText || ""
                    }
                    Grid {
                        visible: viewState.summary.unavailable !== true
                        width: parent.width
                        columns: viewState.rowsInline ? 2 : 1
                        columnSpacing: 12
                        rowSpacing: 12
                        Headline {
                            objectName: "bank-summary-money_in"
                            width: viewState.rowsInline ? (parent.width - 12) / 2 : parent.width
                            label: viewState.summary.inLabel || ""
                            hero: viewState.summary.inHero || ""
                            unit: viewState.summary.inUnit || ""
                            exact: viewState.summary.inExact || ""
                            dot: screen.income
                        }
                        Headline {
                            objectName: "bank-summary-money_out"
                            width: viewState.rowsInline ? (parent.width - 12) / 2 : parent.width
                            label: viewState.summary.outLabel || ""
                            hero: viewState.summary.outHero || ""
                            unit: viewState.summary.outUnit || ""
                            exact: viewState.summary.outExact || ""
                            dot: screen.expense
                        }
                    }
                    Repeater { model: viewState.summaryRows; delegate: MoneyRow { width: parent ? parent.width : 0 } }
                    Repeater {
                        model: viewState.answered && viewState.summary.unavailable !== true ? [viewState.summary.exactKey] : []
                        delegate: CashBankFoldOut {
                            required property string modelData
                            objectName: "year-exact"
                            title: "Exact figures"
                            rows: viewState.summaryExact
                            inline: viewState.rowsInline
                        }
                    }
                    Styled { visible: text !== ""; text: viewState.summary.noMovement || "" }
                    Styled { text: viewState.summary.basis || "" }
                    Styled { visible: text !== ""; text: viewState.summary.coverage || "" }
                    Styled { visible: text !== ""; text: viewState.summary.recorded || "" }
                }

                Card {
                    objectName: "bankMovementMonths"
                    visible: viewState.answered
                    Styled {
                        visible: viewState.monthsCard.hasMonths !== true
                        text: viewState.monthsCard.noMonthsText || ""
                    }
                    Column {
                        visible: viewState.monthsCard.hasMonths === true
                        width: parent.width
                        spacing: 8
                        Styled { style: AppTypography.reportSection(AppTypography.context); text: viewState.monthsCard.heading || "" }
                        Item {
                            width: parent.width
                            height: Math.max(44, navText.implicitHeight)
                            VButton {
                                textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                                horizontalAlignment: Text.AlignHCenter
                                objectName: "bank-months-previous"
                                text: "‹"
                                enabled: viewState.monthsCard.previousEnabled === true
                                opacity: enabled ? 1 : 0.35
                                Accessible.name: "Previous three months"
                                onTapped: viewState.movePage(-1)
                            }
                            Styled {
                                id: navText
                                objectName: "bank-months-label"
                                x: 52; width: parent.width - 104
                                anchors.verticalCenter: parent.verticalCenter
                                horizontalAlignment: Text.AlignHCenter
                                text: viewState.monthsCard.navLabel || ""
                            }
                            VButton {
                                textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                                horizontalAlignment: Text.AlignHCenter
                                objectName: "bank-months-next"
                                anchors.right: parent.right
                                text: "›"
                                enabled: viewState.monthsCard.nextEnabled === true
                                opacity: enabled ? 1 : 0.35
                                Accessible.name: "Next three months"
                                onTapped: viewState.movePage(1)
                            }
                        }
                        Row {
                            width: parent.width
                            Repeater {
                                model: viewState.columns
                                delegate: Rectangle {
                                    id: columnDelegate
                                    required property var model
                                    objectName: model.key
                                    width: parent.width / 3
                                    height: 132 + 16 + 8 + axis.implicitHeight
                                    radius: 4
                                    color: model.selected ? AppColors.fill : "transparent"
                                    Accessible.role: Accessible.Button
                                    Accessible.name: model.accessible
                                    Accessible.checked: model.selected
                                    Item {
                                        id: chart
                                        x: 4; y: 8
                                        width: parent.width - 8
                                        height: 132
                                        Styled {
                                            visible: columnDelegate.model.unavailable
                                            anchors.centerIn: parent
                                            width: parent.width
                                            horizontalAlignment: Text.AlignHCenter
                                            style: AppTypography.reportChart(AppTypography.context)
                                            text: "Unavailable"
                                        }
                                        Rectangle {
                                            visible: !columnDelegate.model.unavailable
                                            width: 24; height: 132 * columnDelegate.model.inFraction
                                            x: parent.width / 2 - 26; anchors.bottom: parent.bottom
                                            radius: 4
                                            color: screen.income
                                        }
                                        Rectangle {
                                            visible: !columnDelegate.model.unavailable
                                            width: 24; height: 132 * columnDelegate.model.outFraction
                                            x: parent.width / 2 + 2; anchors.bottom: parent.bottom
                                            radius: 4
                                            color: screen.expense
                                        }
                                    }
                                    Styled {
                                        id: axis
                                        y: chart.y + chart.height + 8
                                        horizontalAlignment: Text.AlignHCenter
                                        style: AppTypography.reportChart(AppTypography.context, columnDelegate.model.selected)
                                        text: columnDelegate.model.axisLabel
                                    }
                                    VTapArea { Accessible.name: columnDelegate.model.accessible; onTapped: viewState.selectMonth(columnDelegate.model.index) }
                                }
                            }
                        }
                        Flow {
                            width: parent.width
                            spacing: 18
                            Row {
                                spacing: 6
                                Rectangle { width: 7; height: 7; radius: 3.5; color: screen.income; anchors.verticalCenter: parent.verticalCenter }
                                Styled { width: implicitWidth; text: viewState.monthsCard.inLabel || "" }
                            }
                            Row {
                                spacing: 6
                                Rectangle { width: 7; height: 7; radius: 3.5; color: screen.expense; anchors.verticalCenter: parent.verticalCenter }
                                Styled { width: implicitWidth; text: viewState.monthsCard.outLabel || "" }
                            }
                        }
                        Item { width: 1; height: 10 }
                        Styled {
                            objectName: "bank-selected-month"
                            style: AppTypography.reportSection(AppTypography.context)
                            text: viewState.monthsCard.name || ""
                        }
                        Styled { style: AppTypography.reportChart(AppTypography.context); text: viewState.monthsCard.dates || "" }
                        Styled { visible: text !== ""; text: viewState.monthsCard.coverage || "" }
                        Styled {
                            objectName: "bankMovementMonthUnavailable"
                            visible: viewState.monthsCard.unavailable === true
                            text: viewState.monthsCard.unavailableText || ""
                        }
                        Repeater { model: viewState.monthRows; delegate: MoneyRow { width: parent ? parent.width : 0 } }
                        Styled { visible: text !== ""; text: viewState.monthsCard.noMovement || "" }
                        Repeater {
                            model: viewState.monthsCard.hasMonths === true && viewState.monthsCard.unavailable !== true
                                   ? [viewState.monthsCard.exactKey] : []
                            delegate: CashBankFoldOut {
                                required property string modelData
                                objectName: "month-exact"
                                title: "Exact figures & transfers"
                                rows: viewState.monthExact
                                inline: viewState.rowsInline
                            }
                        }
                    }
                }
                Styled { visible: viewState.answered; text: viewState.summary.netNote || "" }
            }
        }
    }
}
