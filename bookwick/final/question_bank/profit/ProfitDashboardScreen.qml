pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Charts
import Velmora.Final.Shared
import Velmora.Final.Profit
import Velmora.AiAskFab

// "Profit dashboard": the period controls, three tabs and the open tab's cards, all worded by the state.
//   companyGuid, companyName, fromYmd, toYmd, call: as the home's money reports send them.
ProfitPageFrame {
    id: screen
    objectName: "profitDashboardScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var call: undefined
    title: "Profit dashboard"
    barActions: viewState.barActions
    // Each tab keeps its own place in the list.
    bodyKey: "dashboard-scroll-" + viewState.tab
    bottomSpace: viewState.showAsk ? 88 : 0
    floating: AiAskScreenFab {
        visible: viewState.showAsk
        scopeId: "profit"
        companyGuid: viewState.companyGuid
        companyName: viewState.companyName
        fromYmd: viewState.period.fromYmd || ""
        toYmd: viewState.period.toYmd || ""
        anchors.right: parent ? parent.right : undefined
        anchors.bottom: parent ? parent.bottom : undefined
        anchors.margins: 20
    }
    onRefresh: viewState.retry()
    onTriggered: (name) => { if (name === "profitDashboardInfo") info.open() }

    ProfitDashboardScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd,
                                            toYmd: toYmd, call: call })
    // The families' base colours, which hold the text contrast in both themes.
    readonly property color red: AppColors.deltaColor(OnbKit.Income, -1)
    readonly property color green: AppColors.deltaColor(OnbKit.Income, 1)
    readonly property bool loaded: viewState.status === ScreenState.Loaded
    ProfitInfoDialog { id: info; title: "About profit"; text: viewState.infoText }

    component Link: VButton {
        textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
        property string key
        width: parent.width
        wrap: true
        objectName: "dashboard-open-" + key
        enabled: viewState.links[key] === true
        opacity: enabled ? 1 : 0.5
        onTapped: viewState.openLink(key)
    }
    component Bar: Rectangle {
        property real fraction: 0
        property color tint: AppColors.accent
        width: parent.width
        height: 5
        radius: 4
        color: AppColors.page
        Rectangle { width: parent.width * Math.max(0, Math.min(1, parent.fraction)); height: parent.height; radius: 4; color: parent.tint }
    }

    StyledText { role: "reportName"; width: parent.width; text: viewState.companyName; wrapMode: Text.Wrap }
    FinalDateControl {
        visible: !viewState.hasComparison
        width: parent.width
        selection: viewState.period
        rangeKey: "final-date-applied"
        onPeriodChosen: (period) => viewState.choosePeriod(period)
    }
    FinalComparisonDateControl {
        objectName: "dashboard-periods"
        visible: viewState.hasComparison
        width: parent.width
        compare: true
        selection: viewState.period
        comparison: viewState.comparison
        onMainChosen: (period) => viewState.choosePeriod(period)
        onComparisonChosen: (period) => viewState.chooseComparison(period)
    }
    Row {
        id: tabs
        width: parent.width
        spacing: 8
        Repeater {
            model: ["Overview", "Trend", "Changes"]
            delegate: Rectangle {
                id: tab
                required property int index
                required property string modelData
                objectName: "dashboard-tab-" + index
                readonly property bool open: viewState.tab === index
                width: (tabs.width - 16) / 3
                height: Math.max(44, tabLabel.implicitHeight + 16)
                radius: 8
                color: open ? AppColors.selectedFill : AppColors.card
                border.color: open ? AppColors.accent : AppColors.border
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: modelData
                Keys.onReturnPressed: viewState.setTab(index)
                Keys.onSpacePressed: viewState.setTab(index)
                StyledText {
                    id: tabLabel
                    role: "reportBody"
                    anchors.centerIn: parent
                    width: parent.width - 8
                    horizontalAlignment: Text.AlignHCenter
                    tint: parent.open ? AppColors.selectedInk : AppColors.ink
                    text: parent.modelData
                    wrapMode: Text.Wrap
                }
                VFocusRing {}
                VTapArea { onTapped: viewState.setTab(tab.index) }
            }
        }
    }
    BusyIndicator {
        objectName: "dashboardLoading"
        anchors.horizontalCenter: parent.horizontalCenter
        running: visible
        visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
    }
    ProfitCard {
        objectName: "dashboardError"
        visible: viewState.status === ScreenState.Failed
        StyledText { role: "reportBody"; width: parent.width; text: viewState.errorText; wrapMode: Text.Wrap }
        VButton { textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent); objectName: "dashboardReload"; text: "Reload"; onTapped: viewState.retry() }
    }
    ProfitCard {
        objectName: "dashboardUnavailable"
        visible: viewState.status === ScreenState.Empty
        StyledText { role: "reportBody"; width: parent.width; text: viewState.unavailableText; wrapMode: Text.Wrap }
    }

    // Overview: the margin card lives only while the tab is open, so coming back starts it afresh.
    BoundLoader {
        objectName: "dashboardMarginLoader"
        active: viewState.tab === 0
        visible: active
        width: parent.width
        sourceComponent: ProfitTradedMarginSection {
            width: parent ? parent.width : 360
            companyGuid: viewState.companyGuid
            companyName: viewState.companyName
            fromYmd: viewState.period.fromYmd || ""
            toYmd: viewState.period.toYmd || ""
            call: screen.call
            reloadToken: viewState.requestCounter
        }
    }
    ProfitCard {
        objectName: "dashboardOverview"
        visible: screen.loaded && viewState.tab === 0
        StyledText { role: "reportSection"; width: parent.width; text: "Company P&L · all items and customers"; wrapMode: Text.Wrap }
        StyledText {
            role: "reportKicker"
            width: parent.width
            text: "Period gross profit includes stock and direct expenses. It differs from bill-date traded margin. Item or customer selection above does not allocate company expenses."
            wrapMode: Text.Wrap
        }
        Repeater {
            model: viewState.overviewRows
            delegate: Column {
                id: overviewRowDelegate
                required property string key
                required property string label
                required property string amount
                required property string exact
                width: parent.width
                Rectangle { visible: overviewRowDelegate.key === "net_profit"; width: parent.width; height: 1; color: AppColors.border }
                ProfitAmountRow { objectName: "dashboard-row-" + overviewRowDelegate.key; label: parent.label; amount: parent.amount; exact: parent.exact }
            }
        }
        ProfitPair { objectName: "dashboardNetMargin"; label: "Net profit margin"; value: viewState.netMargin }
        StyledText { role: "reportKicker"; width: parent.width; text: "Company margins use sales and direct income."; wrapMode: Text.Wrap }
        Repeater {
            model: viewState.periodNotes
            delegate: StyledText { required property var model; role: "reportKicker"; width: parent.width; text: model.text; wrapMode: Text.Wrap }
        }
        Link { key: "statement"; text: "See the full profit statement ›" }
    }

    // Trend
    ProfitCard {
        objectName: "dashboardTrend"
        visible: screen.loaded && viewState.tab === 1
        StyledText { role: "reportSection"; width: parent.width; text: "Monthly profit" }
        StyledText { objectName: "dashboardMonthCounts"; role: "reportBody"; width: parent.width; text: viewState.monthCounts; wrapMode: Text.Wrap }
        StyledText { role: "reportBody"; visible: text !== ""; width: parent.width; text: viewState.monthlyReason; wrapMode: Text.Wrap }
        StyledText {
            objectName: "dashboardNoMonths"
            role: "reportBody"
            visible: !viewState.hasMonths
            width: parent.width
            text: "No monthly evidence is available."
            wrapMode: Text.Wrap
        }
        Column {
            visible: viewState.hasMonths
            width: parent.width
            spacing: 6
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
            ProfitPair {
                objectName: "dashboardMonthPair"
                label: viewState.month.label || ""
                value: viewState.month.profit || ""
                valueColor: viewState.month.loss ? screen.red : AppColors.ink
            }
            StyledText { objectName: "dashboardMonthLine"; role: "reportKicker"; width: parent.width; text: viewState.month.line || ""; wrapMode: Text.Wrap }
            StyledText { role: "reportKicker"; visible: text !== ""; width: parent.width; text: viewState.month.partial || "" }
            VButton { textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent); objectName: "dashboardOpenMonth"; text: "Open this month’s profit ›"; onTapped: viewState.openSelectedMonth() }
        }
        StyledText {
            role: "reportKicker"
            width: parent.width
            text: "Expenses remain on their booking dates. Year-end entries can shift a month’s result."
            wrapMode: Text.Wrap
        }
    }
    ProfitCard {
        objectName: "dashboardMonths"
        visible: screen.loaded && viewState.tab === 1
        StyledText { role: "reportSection"; width: parent.width; text: "Month by month" }
        Repeater {
            model: viewState.months
            delegate: Column {
                required property string key
                required property int index
                required property string label
                required property string profit
                required property string margin
                required property bool loss
                width: parent.width
                ProfitPair {
                    objectName: parent.key
                    label: parent.label
                    value: parent.profit
                    valueColor: parent.loss ? screen.red : AppColors.ink
                    opens: true
                    onTapped: viewState.openMonth(parent.index)
                }
                StyledText { role: "reportKicker"; width: parent.width; horizontalAlignment: Text.AlignRight; text: parent.margin }
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
            }
        }
        ProfitPair { objectName: "dashboardPeriodTotal"; label: "Period total"; value: viewState.periodTotal }
        Link { key: "monthly"; text: "Open monthly profit question ›" }
    }

    // Changes
    ProfitCard {
        objectName: "dashboardComparisonReason"
        visible: screen.loaded && viewState.tab === 2 && !viewState.comparisonAvailable
        StyledText { role: "reportBody"; width: parent.width; text: viewState.comparisonReason; wrapMode: Text.Wrap }
    }
    ProfitCard {
        objectName: "dashboardChanges"
        visible: screen.loaded && viewState.tab === 2 && viewState.comparisonAvailable
        StyledText { role: "reportSection"; width: parent.width; text: "What moved profit" }
        StyledText {
            objectName: "dashboardNetChange"
            role: "reportHero"
            width: parent.width
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 14
            text: viewState.netChange
        }
        StyledText { role: "reportKicker"; width: parent.width; text: "Net change · compared with the earlier period"; wrapMode: Text.Wrap }
        Repeater {
            model: viewState.comparisonNotes
            delegate: StyledText { required property var model; role: "reportKicker"; width: parent.width; text: model.text; wrapMode: Text.Wrap }
        }
        Repeater {
            model: viewState.drivers
            delegate: Column {
                required property string key
                required property string label
                required property string value
                required property bool lowered
                required property real fraction
                width: parent.width
                bottomPadding: 10
                ProfitPair { objectName: "dashboard-" + parent.key; label: parent.label; value: parent.value; valueColor: parent.lowered ? screen.red : screen.green }
                Bar { fraction: parent.fraction; tint: AppColors.shade(parent.lowered ? OnbKit.Expense : OnbKit.Income, 1, 2) }
            }
        }
        Link { key: "comparison"; text: "See full analysis and supporting entries ›" }
        Link { key: "growth"; text: "Sales and profit growth ›" }
    }
    ProfitCard {
        objectName: "dashboardExpenses"
        visible: screen.loaded && viewState.tab === 2 && viewState.expensesAvailable
        StyledText { role: "reportSection"; width: parent.width; text: "Largest running expenses" }
        Repeater {
            model: viewState.expenses
            delegate: Column {
                required property string key
                required property string label
                required property string value
                required property real fraction
                width: parent.width
                bottomPadding: 10
                ProfitPair { objectName: "dashboard-" + parent.key; label: parent.label; value: parent.value }
                Bar { fraction: parent.fraction; tint: AppColors.shade(OnbKit.Expense, 1, 2) }
            }
        }
        Link { key: "expenses"; text: "Explore expenses and their vouchers ›" }
    }
}
