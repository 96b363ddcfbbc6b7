pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile
import Velmora.Report
import Velmora.DashboardCards
import Velmora.Charts
import Velmora.Home
import Velmora.NotificationBell
import Velmora.Final.Shared
import Velmora.Final.HomeActivity
import Velmora.Final.Home.CashBank
import Velmora.Final.Expenses
import Velmora.Final.Payables

// The phone's Home tab: a pinned header (title, company, last sync, date bar) over one scrolling page of the
// home search, the boxes, recent activity, the money reports, the key metrics, your money, the trend, the
// money flow, the answer cards and "Do more". Pulling the page down refreshes everything. The state decides
// every text and where each tap leads; this lays out and forwards taps.
Rectangle {
    id: screen
    objectName: "dashboardScreen"
    property alias screenState: viewState
    // What the shell's tab slot hands every tab.
    property string title: ""
    property var shellState: null
    readonly property real s: AppTypography.scale
    readonly property string guid: viewState.companyGuid
    readonly property string gen: String(viewState.refreshGeneration)
    readonly property real pageWidth: width
    color: AppColors.background

    DashboardScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: {
        viewState.setShown(true)
        viewState.start()
    }
    Component.onDestruction: {
        viewState.stop()
        viewState.setShown(false)
    }

    // The date bar's height: one line of the sample range at 13, weight 600, its box, border and progress line,
    // and the quick period strip.
    TextMetrics {
        id: sample
        text: "01-Apr-2026  to  03-Oct-2026"
        font.family: AppTypography.family
        font.pixelSize: 13 * screen.s
        font.weight: Font.DemiBold
    }
    readonly property real dateBarHeight: Math.ceil(sample.height + 20 + 2 + 9) + viewState.stripHeight(screen.s)
    // The title area: 92, or taller when large text needs it.
    readonly property real titleExtent: Math.max(92, Math.ceil(titleTexts.implicitHeight + 16 + 4))
    readonly property real maxExtent: titleExtent + dateBarHeight + 4
    readonly property real minExtent: dateBarHeight + 4

    Flickable {
        id: flick
        objectName: "dash-scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.y + page.height
        boundsBehavior: Flickable.DragOverBounds
        flickableDirection: Flickable.VerticalFlick
        // Always scrollable, also when the page is shorter than the screen.
        onDragEnded: if (contentY < -72) viewState.pullToRefresh()

        // In the gap a pull opens between the pinned header and the page, its middle; the header is over
        // the content's top, so a spinner above the page would be hidden under it.
        BusyIndicator {
            objectName: "dash-refreshing"
            visible: viewState.refreshing || flick.contentY < -height
            running: visible
            width: 32; height: 32
            x: (flick.width - width) / 2
            y: screen.maxExtent + Math.min(0, flick.contentY) / 2 - height / 2
        }

        Column {
            id: page
            y: screen.maxExtent
            width: screen.pageWidth
            spacing: 0

            Item { width: 1; height: 4 }
            HomeSearchBar {
                objectName: "dash-search"
                visible: viewState.companyShown
                x: 20
                width: screen.pageWidth - 40
                height: visible ? implicitHeight : 0
                companyGuid: viewState.companyGuid
                companyName: viewState.companyName
                fromDate: viewState.rangeStartTime
                toDate: viewState.rangeEndTime
            }
            BoundLoader {
                objectName: "dash-warmup"
                active: viewState.showWarmup
                width: 1
                height: 0
                sourceComponent: Component {
                    OnbDeckWarmup {
                        objectName: "onb-warm-" + screen.guid
                        width: 0
                        height: 0
                        visible: false
                        companyGuid: screen.guid
                        repository: viewState.deckRepository
                    }
                }
            }
            Item { width: 1; height: 16 }

            // The home boxes, two to a row; placeholders until the first boxes arrive.
            Flow {
                id: grid
                objectName: "dash-boxes"
                x: 20
                width: screen.pageWidth - 40
                spacing: 12
                readonly property real tileWidth: viewState.boxTileWidth(screen.pageWidth)
                Repeater {
                    model: viewState.boxes.count === 0 ? 4 : 0
                    Rectangle {
                        objectName: "dash-box-placeholder"
                        width: grid.tileWidth
                        height: DashKit.metricCardHeight(screen.s)
                        radius: 14
                        color: AppColors.card
                        border.width: AppShadows.cardBorder.width
                        border.color: AppShadows.cardBorder.color
                        BusyIndicator { anchors.centerIn: parent; width: 24; height: 24; running: parent.visible }
                    }
                }
                Repeater {
                    model: viewState.boxes
                    MetricCard {
                        required property var model
                        required property int index
                        objectName: "dash-box-" + model.id
                        width: grid.tileWidth
                        iconSvg: model.icon
                        iconBackground: model.color
                        label: model.title
                        value: model.value
                        unit: model.unit
                        metricMeta: model.meta && Object.keys(model.meta).length > 0 ? model.meta : null
                        periodStart: model.periodStart
                        periodEnd: model.periodEnd
                        failed: model.failed
                        infoText: model.info
                        notAvailable: model.unavailable
                        tapAction: model.tappable ? function() { viewState.openBox(index) } : null
                    }
                }
            }

            // Recent activity and the money reports, once the boxes are in.
            Column {
                objectName: "dash-ready-sections"
                visible: viewState.boxesReady
                width: screen.pageWidth
                spacing: 12
                Item { width: 1; height: 8 }
                HomeRecentActivity {
                    objectName: "dash-recent-activity"
                    width: screen.pageWidth
                    companyGuid: screen.guid
                    companyName: viewState.companyName
                    fromYmd: viewState.homeFromYmd
                    toYmd: viewState.homeToYmd
                    refreshKey: viewState.activityRevision
                }
                DashboardListCard {
                    objectName: "dash-profit-dashboard"
                    KeyMetricRow {
                        objectName: "dash-profit-dashboard-row"
                        width: parent.width
                        iconSvg: viewState.profitIcon
                        iconBackground: AppColors.iconBgGreen
                        title: "Profit dashboard"
                        subtitle: "Traded margin by item or customer"
                        tapAction: function() { viewState.openProfitDashboard() }
                    }
                }
                Repeater {
                    model: viewState.boxesReady ? ["home-payables-" + screen.guid + "-" + screen.gen] : []
                    PayablesHomeSummary {
                        required property string modelData
                        objectName: modelData
                        x: 20
                        width: screen.pageWidth - 40
                        companyGuid: screen.guid
                        companyName: viewState.companyName
                        fromYmd: viewState.homeFromYmd
                        toYmd: viewState.homeToYmd
                    }
                }
                Repeater {
                    model: viewState.boxesReady ? ["home-cash-bank-" + screen.guid + "-" + screen.gen] : []
                    CashBankHomeReport {
                        required property string modelData
                        objectName: modelData
                        width: screen.pageWidth
                        companyGuid: screen.guid
                        companyName: viewState.companyName
                        fromYmd: viewState.homeFromYmd
                        toYmd: viewState.homeToYmd
                        loadPeriodSummary: viewState.homeCashLoader
                    }
                }
                Repeater {
                    model: viewState.boxesReady ? ["home-expenses-" + screen.guid + "-" + screen.gen] : []
                    HomeExpensesCard {
                        required property string modelData
                        objectName: modelData
                        width: screen.pageWidth
                        companyGuid: screen.guid
                        companyName: viewState.companyName
                        fromYmd: viewState.homeFromYmd
                        toYmd: viewState.homeToYmd
                    }
                }
            }

            Item { width: 1; height: 20 }
            DashSectionHeading { objectName: "dash-heading-key-metrics"; width: screen.pageWidth; text: "Key metrics" }
            Item {
                objectName: "dash-kpi-loading"
                visible: viewState.kpiLoading
                x: 20
                width: screen.pageWidth - 40
                height: visible ? 32 * 2 + 32 : 0
                Rectangle { anchors.fill: parent; radius: 14; color: AppColors.card }
                BusyIndicator { anchors.centerIn: parent; width: 32; height: 32; running: parent.visible }
            }
            KpiSection {
                objectName: "dash-key-metrics"
                visible: !viewState.kpiLoading && viewState.kpiRows.count > 0
                width: screen.pageWidth
                height: visible ? implicitHeight : 0
                Repeater {
                    model: viewState.kpiRows
                    KeyMetricRow {
                        required property var model
                        objectName: "dash-kpi-" + model.metricId
                        width: parent ? parent.width : 0
                        iconSvg: model.iconSvg
                        iconBackground: model.color
                        title: model.title
                        value: model.value
                        subtitle: model.sub
                        trendText: model.badge
                        trendPositive: model.isPositive
                        divider: model.divider
                        valueFontSize: 15
                        tapAction: model.tappable ? function() { viewState.openTile(model.metricId) } : null
                    }
                }
                KeyMetricRow {
                    objectName: "dash-expenses-report"
                    visible: viewState.companyShown
                    width: parent ? parent.width : 0
                    height: visible ? implicitHeight : 0
                    iconSvg: viewState.expensesIcon
                    iconBackground: AppColors.iconBgRed
                    title: "Expenses"
                    subtitle: "Expenses booked in this period"
                    trendPositive: true
                    valueFontSize: 15
                    tapAction: function() { viewState.openExpenses() }
                }
            }

            Column {
                visible: viewState.boxesReady
                width: screen.pageWidth
                Item { width: 1; height: 20 }
                DashSectionHeading { objectName: "dash-heading-your-money"; width: screen.pageWidth; text: "Your money" }
                Repeater {
                    model: viewState.boxesReady ? ["dash-your-money-" + screen.guid] : []
                    HomeYourMoneySection {
                        required property string modelData
                        objectName: modelData
                        width: screen.pageWidth
                        companyGuid: screen.guid
                        companyName: viewState.companyName
                        refreshCount: viewState.refreshGeneration
                    }
                }
            }

            Item { width: 1; height: 20 }
            DashSectionHeading { objectName: "dash-heading-trend"; width: screen.pageWidth; text: "Trend" }
            SalesPurchaseTrendCard {
                objectName: "dash-trend"
                width: screen.pageWidth
                salesRows: viewState.salesTrend
                purchaseRows: viewState.purchaseTrend
                hasTrendData: viewState.hasTrendData
            }

            Column {
                visible: viewState.boxesReady
                width: screen.pageWidth
                spacing: 12
                Item { width: 1; height: 4 }
                Repeater {
                    model: viewState.boxesReady ? ["dash-moneyflow-" + screen.guid] : []
                    MoneyFlowTrendCard {
                        required property string modelData
                        objectName: modelData
                        width: screen.pageWidth
                        state: viewState.moneyFlowCard
                    }
                }
                DashSectionHeading { objectName: "dash-heading-answers"; width: screen.pageWidth; text: "Answers" }
                Repeater {
                    model: viewState.boxesReady ? ["dash-cash-" + screen.guid] : []
                    CashOnHandCard {
                        required property string modelData
                        objectName: modelData
                        width: screen.pageWidth
                        state: viewState.cashCard
                    }
                }
                Repeater {
                    model: viewState.boxesReady ? ["dash-stock-" + screen.guid] : []
                    StockMoneyCard {
                        required property string modelData
                        objectName: modelData
                        width: screen.pageWidth
                        state: viewState.stockCard
                    }
                }
            }

            Item { width: 1; height: 20 }
            DashSectionHeading { objectName: "dash-heading-do-more"; width: screen.pageWidth; text: "Do more" }
            DashboardListCard {
                objectName: "dash-deck-card"
                KeyMetricRow {
                    objectName: "dash-deck-row"
                    width: parent.width
                    iconSvg: viewState.deckIcon
                    iconBackground: AppColors.iconBgBlue
                    title: "Your business at a glance"
                    subtitle: "Seven answers on sales, customers and items — ready now"
                    trendPositive: true
                    valueFontSize: 15
                    tapAction: function() { viewState.openDeck() }
                }
            }
            // Room for the shell's floating buttons (a fixed room when shown without the shell).
            Item {
                objectName: "dash-foot"
                width: 1
                height: screen.shellState ? Math.max(20, screen.shellState.floatingRoom) : viewState.footRoom
            }
        }
    }

    // The pinned header: the title area collapses as the page scrolls; the date bar stays.
    Rectangle {
        id: header
        objectName: "dash-header"
        readonly property real shrink: Math.max(0, flick.contentY)
        width: screen.width
        height: Math.max(screen.minExtent, screen.maxExtent - shrink)
        color: AppColors.background
        clip: true

        Item {
            id: titleArea
            objectName: "dash-title-area"
            width: parent.width
            height: Math.max(0, header.height - screen.dateBarHeight - 4)
            clip: true
            opacity: viewState.titleOpacity(header.shrink, screen.titleExtent)
            Item {
                width: parent.width
                height: screen.titleExtent
                Column {
                    id: titleTexts
                    x: 20
                    y: 16
                    width: parent.width - 40 - bell.width - 12
                    spacing: 2
                    VText {
                        objectName: "dash-title"
                        width: parent.width
                        text: "Dashboard"
                        font.pixelSize: 24 * screen.s
                        font.weight: Font.Bold
                        color: AppColors.textPrimary
                        elide: Text.ElideRight
                    }
                    Item {
                        objectName: "dash-company"
                        width: parent.width
                        height: companyRow.implicitHeight
                        Row {
                            id: companyRow
                            width: parent.width
                            spacing: 4
                            VText {
                                objectName: "dash-company-name"
                                width: Math.min(implicitWidth, companyRow.width - (arrow.visible ? arrow.width + 4 : 0))
                                text: viewState.companyLine
                                font.pixelSize: 14 * screen.s
                                font.weight: Font.DemiBold
                                color: AppColors.textBody
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            VText {
                                id: arrow
                                objectName: "dash-company-arrow"
                                visible: viewState.hasCompanies
                                text: "▾"
                                font.family: "DejaVu Sans"
                                font.pixelSize: 14 * screen.s
                                color: AppColors.textSecondary
                            }
                        }
                        VTapArea {
                            objectName: "dash-company-tap"
                            enabled: viewState.hasCompanies
                            radius: 6
                            Accessible.name: "Change company, " + viewState.companyLine
                            onTapped: viewState.openCompanyPicker()
                        }
                    }
                    Item {
                        width: parent.width
                        height: 16 * Math.max(1, screen.s)
                        VText {
                            objectName: "dash-last-sync"
                            width: parent.width
                            anchors.verticalCenter: parent.verticalCenter
                            text: viewState.lastSyncLine
                            font.pixelSize: 11.5 * screen.s
                            color: AppColors.textSecondary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
                NotificationBell {
                    id: bell
                    objectName: "dash-bell"
                    x: parent.width - 20 - width
                    y: 18
                    openCompany: guid => viewState.selectCompanyByGuidLater(guid)
                }
            }
        }

        Column {
            id: dateSelector
            objectName: "dash-date-bar"
            y: header.height - screen.dateBarHeight - 4
            width: parent.width
            height: screen.dateBarHeight
            Item {
                x: 20
                width: parent.width - 40
                height: Math.ceil(sample.height + 20 + 2)
                Rectangle {
                    id: rangeBox
                    objectName: "dash-range"
                    width: parent.width - change.width - 10
                    height: parent.height
                    radius: 10
                    color: AppColors.surface
                    border.width: 1
                    border.color: AppColors.line
                    Row {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 24
                        spacing: 8
                        VText {
                            id: calendar
                            text: "▦"
                            font.family: "DejaVu Sans"
                            font.pixelSize: 13 * screen.s
                            color: AppColors.textSecondary
                        }
                        VText {
                            objectName: "dash-range-text"
                            width: parent.width - calendar.width - 8
                            text: viewState.rangeText
                            font.pixelSize: 13 * screen.s
                            font.weight: Font.DemiBold
                            color: AppColors.textPrimary
                            // The dates are never cut: at a large text size they draw smaller to fit the
                            // box, down to the normal size.
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 13
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
                Item {
                    id: change
                    objectName: "dash-change"
                    anchors.right: parent.right
                    width: changeLabel.implicitWidth + 24
                    height: parent.height
                    VText {
                        id: changeLabel
                        anchors.centerIn: parent
                        text: "Change"
                        font.pixelSize: 13 * screen.s
                        font.weight: Font.DemiBold
                        color: AppColors.brandInk
                    }
                    VTapArea {
                        radius: 8
                        Accessible.name: "Change period"
                        onTapped: viewState.changeRange()
                    }
                }
            }
            Item {
                width: parent.width
                height: 9
                ProgressBar {
                    objectName: "dash-progress"
                    visible: viewState.boxesLoading
                    indeterminate: true
                    x: 20
                    y: 6
                    width: parent.width - 40
                    height: 3
                }
            }
            FinalQuickPeriodStrip {
                objectName: "dash-quick-periods"
                width: parent.width
                inset: 20
                selection: viewState.rangeSelection
                onPeriodChosen: (p) => viewState.pickPeriod(p)
            }
        }
    }

    ProfileNotice {
        objectName: "dash-snack"
        text: viewState.snackText
        serial: viewState.snackSerial
        plain: true
    }
}
