pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Home.CashBank

// The home screen's cash and bank card: each account's balance at the end of the home window and money
// received against money paid per month. The state reads, checks and words everything.
//   companyGuid, companyName, fromYmd, toYmd (yyyyMMdd); loadPeriodSummary (a CashPeriodLoader from C++).
OnbCard {
    id: card
    objectName: "cash-bank-home-report"
    property alias reportState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var loadPeriodSummary: undefined
    readonly property var ctx: AppTypography.context
    readonly property color income: AppColors.positiveGreen
    readonly property color expense: AppColors.negativeRed
    readonly property color expenseInk: AppColors.dangerInk

    CashBankHomeReportState { id: viewState; textScale: AppTypography.scale }
    PageDialogHost { page: card; screenState: viewState }

    property bool completed: false
    function reopen() { viewState.open(companyGuid, companyName, fromYmd, toYmd, loadPeriodSummary) }
    onCompanyGuidChanged: if (completed) reopen()
    onFromYmdChanged: if (completed) reopen()
    onToYmdChanged: if (completed) reopen()
    onLoadPeriodSummaryChanged: if (completed) reopen()
    Component.onCompleted: { completed = true; reopen() }
    Component.onDestruction: viewState.setShown(false)

    // The retry lines: the report action in the accent, as wide as the card and wrapping, 44 high at least.
    VButtonLook {
        id: retryLook
        readonly property var style: AppTypography.style("reportAction", card.ctx, AppColors.accent, undefined, undefined, Font.Normal)
        font: style.font
        color: style.color
        padding: 0
        labelLeft: 0
        verticalPadding: 6
        minHeight: 44
        wrap: true
        fillsWidth: true
    }

    Column {
        id: body
        width: parent.width
        spacing: 0

        Item {
            width: parent.width
            height: Math.max(titleText.implicitHeight, 44)
            Rectangle {
                id: wallet
                width: 22; height: 16; radius: 4
                anchors.verticalCenter: parent.verticalCenter
                color: "transparent"; border.width: 2; border.color: AppColors.accent
                Rectangle { width: 6; height: 6; radius: 3; color: AppColors.accent; anchors.right: parent.right; anchors.rightMargin: 3; anchors.verticalCenter: parent.verticalCenter }
            }
            StyledText {
                id: titleText
                x: wallet.width + 10
                width: parent.width - x - (info.visible ? info.width : 0)
                anchors.verticalCenter: parent.verticalCenter
                role: "reportTitle"; context: card.ctx
                text: "Cash & Bank"; elide: Text.ElideRight
            }
            Item {
                id: info
                objectName: "cash-bank-home-info"
                visible: viewState.showInfo
                width: 44; height: 44
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.Button
                Accessible.name: "About cash & bank"
                VToolTip { text: "About cash & bank"; visible: infoHover.hovered }
                HoverHandler { id: infoHover }
                Rectangle {
                    width: 20; height: 20; radius: 10; anchors.centerIn: parent
                    color: "transparent"; border.width: 1.5; border.color: AppColors.muted
                    VText { anchors.centerIn: parent; text: "i"; font.pixelSize: 12; font.bold: true; color: AppColors.muted }
                }
                VTapArea { onTapped: viewState.openInfo() }
            }
        }
        StyledText {
            objectName: "cash-bank-home-as-on"
            width: parent.width
            role: "reportChart"; context: card.ctx
            text: viewState.asOnLine; wrapMode: Text.Wrap
        }
        Item { width: 1; height: 12 }

        // The balances.
        VButton { objectName: "cash-bank-home-balances-retry"; look: retryLook; visible: viewState.balanceView === CashBankHomeReportState.BalancesFailed; text: "Balances could not load. Retry"; onTapped: viewState.retry() }
        ProgressBar { objectName: "cash-bank-home-balances-loading"; visible: viewState.balanceView === CashBankHomeReportState.BalancesLoading; indeterminate: true; width: parent.width }
        StyledText {
            objectName: "cash-bank-home-balances-message"
            visible: viewState.balanceView === CashBankHomeReportState.NoAccounts || viewState.balanceView === CashBankHomeReportState.NoActive
            width: parent.width
            role: "reportBody"; context: card.ctx
            text: viewState.balanceNote; wrapMode: Text.Wrap
        }
        QbNote { objectName: "cash-bank-home-balances-note"; visible: viewState.balanceView === CashBankHomeReportState.BalanceNote; text: viewState.balanceNote }
        Column {
            width: parent.width
            visible: viewState.balanceView === CashBankHomeReportState.Accounts
            Repeater {
                model: viewState.groups
                delegate: Column {
                    id: group
                    required property string heading
                    required property string root
                    required property var rows
                    required property int index
                    width: parent.width
                    Item { width: 1; height: group.index > 0 ? 8 : 0 }
                    StyledText {
                        visible: group.heading !== ""
                        objectName: "home-cash-group-" + group.root
                        width: parent.width
                        role: "reportSection"; context: card.ctx
                        text: group.heading; wrapMode: Text.Wrap
                    }
                    Item { width: 1; height: group.heading !== "" ? 4 : 0 }
                    Repeater {
                        model: group.rows
                        delegate: Item {
                            id: row
                            required property var modelData
                            required property int index
                            objectName: modelData.key
                            width: group.width
                            readonly property bool inline: viewState.rowInline(width)
                            height: rowContent.implicitHeight + 20 + (index > 0 ? 1 : 0)
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.name + ", " + modelData.amount + (modelData.subline ? ", " + modelData.subline : "")
                            Rectangle { visible: row.index > 0; width: parent.width; height: 1; color: AppColors.border }
                            Item {
                                id: rowContent
                                y: (row.index > 0 ? 1 : 0) + 10
                                width: parent.width
                                implicitHeight: row.inline ? Math.max(nameText.implicitHeight, figures.implicitHeight)
                                                           : nameText.implicitHeight + figures.implicitHeight + 4
                                VText {
                                    id: nameText
                                    objectName: row.modelData.key + "-name"
                                    width: row.inline ? parent.width - figures.width - 12 : parent.width
                                    readonly property var style: AppTypography.weighted(AppTypography.reportName(card.ctx), Font.Normal)
                                    text: row.modelData.name; font: style.font; color: style.color
                                    wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
                                }
                                Row {
                                    id: figures
                                    anchors.right: parent.right
                                    y: row.inline ? 0 : nameText.implicitHeight + 4
                                    spacing: 4
                                    Column {
                                        StyledText {
                                            objectName: row.modelData.key + "-amount"
                                            anchors.right: parent.right
                                            role: "reportMetric"; context: card.ctx; tint: row.modelData.red ? card.expenseInk : undefined
                                            text: row.modelData.amount
                                        }
                                        VText {
                                            objectName: row.modelData.key + "-subline"
                                            visible: row.modelData.subline !== ""
                                            anchors.right: parent.right
                                            readonly property var style: AppTypography.reportChart(card.ctx)
                                            text: row.modelData.subline; font: style.font
                                            color: row.modelData.red ? card.expenseInk : style.color
                                        }
                                    }
                                    VText {
                                        text: "›"; font.family: "DejaVu Sans"; font.pixelSize: 18 * AppTypography.scale
                                        color: AppColors.muted; anchors.verticalCenter: parent.verticalCenter
                                    }
                                }
                            }
                            VTapArea { onTapped: viewState.openLedger(row.modelData.guid) }
                        }
                    }
                }
            }
        }

        Item { width: 1; height: 12 }
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
        Item { width: 1; height: 8 }
        StyledText {
            width: parent.width
            role: "reportSection"; context: card.ctx
            text: "Money received vs paid"; wrapMode: Text.Wrap
        }
        Item { width: 1; height: 4 }
        StyledText {
            objectName: "cash-bank-home-period"
            width: parent.width
            role: "reportChart"; context: card.ctx
            text: viewState.periodLine; wrapMode: Text.Wrap
        }
        Item { width: 1; height: 10 }

        // The movement.
        VButton { objectName: "cash-bank-home-flow-retry"; look: retryLook; visible: viewState.flowView === CashBankHomeReportState.FlowFailed; text: "Money movement could not load. Retry"; onTapped: viewState.retry() }
        ProgressBar { objectName: "cash-bank-home-flow-loading"; visible: viewState.flowView === CashBankHomeReportState.FlowLoading; indeterminate: true; width: parent.width }
        QbNote { objectName: "cash-bank-home-coverage"; visible: viewState.coverageNote !== ""; text: viewState.coverageNote }
        QbNote { objectName: "cash-bank-home-flow-note"; visible: viewState.flowView === CashBankHomeReportState.FlowUnavailable; text: viewState.flowNote }
        StyledText {
            objectName: "cash-bank-home-flow-none"
            visible: viewState.flowView === CashBankHomeReportState.NoMonths
            width: parent.width
            role: "reportBody"; context: card.ctx
            text: viewState.flowNote; wrapMode: Text.Wrap
        }
        Column {
            id: trend
            objectName: "cash-bank-home-trend"
            visible: viewState.flowView === CashBankHomeReportState.Trend
            width: parent.width
            StyledText {
                objectName: "cash-bank-home-scale"
                width: parent.width
                role: "reportChart"; context: card.ctx
                text: viewState.scaleLine; wrapMode: Text.Wrap
            }
            Item { width: 1; height: 12 }
            Flickable {
                id: scroller
                objectName: "cash-bank-home-trend-scroll"
                width: parent.width
                height: chart.height
                contentWidth: chart.width
                contentHeight: chart.height
                clip: true
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                // Opens on the latest months.
                function toEnd() { contentX = Math.max(0, contentWidth - width) }
                onContentWidthChanged: toEnd()
                onWidthChanged: toEnd()
                Item {
                    id: chart
                    objectName: "cash-bank-home-chart"
                    width: viewState.chartWidth(scroller.width)
                    height: plot.height + 8 + labels.height
                    CashBankHomeTrendPainter {
                        id: plot
                        objectName: "cash-bank-home-plot"
                        width: parent.width
                        height: 116
                        report: viewState
                        incomeColor: card.income
                        expenseColor: card.expense
                        gridColor: AppColors.border
                    }
                    Row {
                        id: labels
                        y: plot.height + 8
                        width: parent.width
                        height: childrenRect.height
                        Repeater {
                            model: viewState.months
                            // One line when the column allows, else month over year, else the initial over the year.
                            delegate: ChartMonthAxisLabel {
                                required property string month
                                required property int index
                                width: chart.width / Math.max(1, viewState.months.count)
                                monthKey: month
                                textStyle: AppTypography.chartMeta(card.ctx)
                                VTapArea { onTapped: viewState.openMonth(parent.index) }
                            }
                        }
                    }
                    Row {
                        width: parent.width
                        height: plot.height
                        Repeater {
                            model: viewState.months
                            delegate: Item {
                                id: column
                                required property string key
                                required property string tooltip
                                required property bool unavailable
                                required property int index
                                objectName: key
                                width: chart.width / Math.max(1, viewState.months.count)
                                height: parent.height
                                Accessible.role: Accessible.Button
                                Accessible.name: tooltip
                                VToolTip { text: column.tooltip; visible: columnHover.hovered }
                                HoverHandler { id: columnHover }
                                VText {
                                    visible: column.unavailable
                                    anchors.centerIn: parent
                                    text: "—"
                                    font.pixelSize: 14 * AppTypography.scale
                                    color: AppColors.reportSupport
                                }
                                VTapArea { onTapped: viewState.openMonth(column.index) }
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: 10 }
            Flow {
                width: parent.width
                spacing: 16
                readonly property var style: AppTypography.reportChart(card.ctx)
                VText { text: "● Received"; font: parent.style.font; color: card.income }
                VText { text: "▪ Paid"; font: parent.style.font; color: card.expenseInk }
                VText { text: "Tap a month"; font: parent.style.font; color: parent.style.color }
            }
            Item { width: 1; height: 4 }
            StyledText {
                width: parent.width
                role: "reportChart"; context: card.ctx
                text: "Own-account transfers excluded"; wrapMode: Text.Wrap
            }
        }
        Item { width: 1; height: 12 }
        Item {
            objectName: "cash-bank-home-explore"
            width: exploreText.implicitWidth + 8
            height: Math.max(44, exploreText.implicitHeight + 12)
            Accessible.role: Accessible.Button
            Accessible.name: "Explore Cash & Bank"
            StyledText {
                id: exploreText
                anchors.verticalCenter: parent.verticalCenter
                role: "reportAction"; context: card.ctx; tint: AppColors.accent
                text: "Explore Cash & Bank ›"
            }
            VTapArea { onTapped: viewState.openDashboard() }
        }
    }
}
