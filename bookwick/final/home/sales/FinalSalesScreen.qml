pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Sales
import Velmora.AiAskFab

// "Sales": the period and its comparison, the summary card, the customers, items and sales ledgers.
//   companyGuid, companyName, fromDate, toDate, compare, compareFromDate, compareToDate, syncRevision or
//   lastSyncedAt, initialTab (or contributionTab), pencil, call: as the openers send them.
Rectangle {
    id: screen
    objectName: "finalSalesScreen"
    color: AppColors.page
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property var fromDate
    property var toDate
    property bool compare: false
    property var compareFromDate
    property var compareToDate
    property string syncRevision
    property var lastSyncedAt
    property string initialTab
    property string contributionTab
    // The dashboard's own design; false: the plain one.
    property bool pencil: true
    property var call: undefined
    readonly property color green: AppColors.positiveInk
    readonly property color red: AppColors.negativeInk

    FinalSalesScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromDate: fromDate,
        toDate: toDate, compare: compare, compareFromDate: compareFromDate, compareToDate: compareToDate,
        syncRevision: syncRevision, lastSyncedAt: lastSyncedAt, initialTab: initialTab,
        contributionTab: contributionTab, pencil: pencil, call: call })

    PageBar { id: bar; look: QbLooks.bar; title: "Sales" }
    // The page is one list: the cards above the rows are its header, so that only the rows in view are made.
    ListView {
        id: list
        objectName: "sales-dashboard-scroll"
        anchors.fill: parent
        anchors.topMargin: bar.height
        clip: true
        spacing: 8
        readonly property real bodyWidth: Math.min(width, 760) - 32
        readonly property real margin: (width - bodyWidth) / 2
        model: viewState.rows
        // No current row: the list opens at its top, not at its first row; until the user scrolls it stays
        // there while the cards above the rows grow.
        currentIndex: -1
        property bool moved: false
        onMovementStarted: moved = true
        ViewPart {
            id: listHead
            sourceComponent: Component {
                Item {
                    width: list.width
                    height: headColumn.height
                    Column {
                        id: headColumn
                        onHeightChanged: if (!list.moved) list.positionViewAtBeginning()
                        x: list.margin
                        width: list.bodyWidth
                        topPadding: 16
                        bottomPadding: 8
                        spacing: 12
                        // The period and its comparison.
                        FinalCompareControl {
                            objectName: "sales-common-date-control"
                            width: parent.width
                            selection: viewState.mainSelection
                            relation: viewState.relation
                            comparison: viewState.comparisonSelection
                            note: viewState.comparisonNote
                            onMainChosen: (period) => viewState.applyDates(period)
                            onCompareOn: viewState.compareOn()
                            onCompareRemoved: viewState.removeComparison()
                            onChoiceChosen: (choice) => viewState.applyCompare(choice)
                        }
                        // The summary slot.
                        SalesCard {
                            objectName: "sales-summary-loading"
                            visible: !viewState.hasSummary && !viewState.summaryFailed
                            SalesNote { text: "Preparing your Sales report…" }
                        }
                        SalesReadFailure {
                            objectName: "sales-summary-failure"
                            visible: !viewState.hasSummary && viewState.summaryFailed
                            message: "Sales summary could not be read. Please try again."
                            onRetry: viewState.retry()
                        }
                        // The summary card in the page's design.
                        FinalSalesSummary {
                            width: parent.width
                            source: viewState
                            pencil: viewState.pencil
                            companyName: viewState.companyName
                        }

                        // Customers, items and sales ledgers.
                        SalesCard {
                            visible: viewState.reading && !viewState.hasData
                            SalesNote { text: "Preparing customers and items…" }
                        }
                        SalesReadFailure {
                            objectName: "sales-contribution-failure"
                            visible: viewState.contributionFailed
                            message: "Customers and items could not be read. Please try again."
                            onRetry: viewState.retry()
                        }
                        // The title, the search and the tabs in the page's design: one card is made.
                        BoundLoader {
                            width: parent.width
                            active: viewState.hasData
                            visible: active
                            sourceComponent: viewState.pencil ? pencilContribution : plainContribution
                        }
                    }
                }
            }
        }
        header: listHead.component
        Component {
            id: pencilContribution
            StockDetailCard {
                objectName: "sales-contribution"
                VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: viewState.title; color: AppColors.ink; font.pixelSize: 15 * AppTypography.scale; font.weight: Font.Bold }
                TextField {
                    objectName: "sales-dashboard-search"
                    width: parent.width
                    placeholderText: "Search customer, item or Sales ledger"
                    inputMethodHints: Qt.ImhNoPredictiveText
                    font.pixelSize: 14 * AppTypography.scale
                    color: AppColors.ink
                    placeholderTextColor: AppColors.muted
                    background: Rectangle { radius: 10; color: AppColors.fill; border.width: parent.activeFocus ? 1 : 0; border.color: AppColors.accent }
                    onTextEdited: viewState.setSearch(text)
                }
                SalesPillTabs { model: viewState.tabs; onChosen: (id) => viewState.setTab(id) }
                Repeater { model: viewState.status; delegate: SalesNote { required property string modelData; text: modelData } }
            }
        }
        Component {
            id: plainContribution
            OnbCard {
                objectName: "sales-contribution-plain"
                Column {
                    width: parent.width
                    spacing: 12
                    StyledText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "reportTitle"; text: viewState.title }
                    TextField {
                        objectName: "sales-dashboard-search"
                        width: parent.width
                        leftPadding: 36
                        placeholderText: "Search customer, item or Sales ledger"
                        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                        font.pixelSize: 14 * AppTypography.scale
                        color: AppColors.ink
                        placeholderTextColor: AppColors.muted
                        background: Rectangle { radius: 10; color: AppColors.card; border.width: parent.activeFocus ? 2 : 1; border.color: parent.activeFocus ? AppColors.accent : AppColors.border }
                        Accessible.name: "Search customer, item or Sales ledger"
                        onTextEdited: viewState.setSearch(text)
                        StyledText { x: 12; anchors.verticalCenter: parent.verticalCenter; role: "caption"; text: "⌕" }
                    }
                    OnbSegmented {
                        objectName: "sales-contribution-tabs"
                        reportStyle: true
                        scrollable: true
                        values: viewState.tabIds
                        labels: viewState.tabLabels
                        value: viewState.tab
                        onChanged: (choice) => viewState.setTab(choice)
                    }
                    Repeater { model: viewState.status; delegate: SalesNote { required property string modelData; text: modelData } }
                }
            }
        }
        delegate: Column {
            id: rowItem
            required property string key
            required property string label
            required property string initials
            required property string amount
            required property string share
            required property string bills
            required property string previous
            required property bool canOpen
            required property bool customerLink
            required property bool first
            required property bool negative
            required property int section
            required property int row
            required property string heading
            required property string note
            required property string more
            required property string moreKey
            required property bool showTop
            required property int rank
            required property string detail
            required property string barColor
            required property string exact
            required property real fraction
            required property string infoTitle
            required property var info
            required property var caveats
            required property int index
            x: list.margin
            width: list.bodyWidth
            spacing: 8
            // Only the parts a line shows are made, and only the design in use: a long list makes its lines
            // as they scroll into view, each as light as its content allows.
            BoundLoader {
                width: parent.width
                active: rowItem.heading !== ""
                visible: active
                sourceComponent: Component {
                    Item {
                        width: parent.width
                        height: Math.max(headingLine.implicitHeight, sectionInfo.height)
                        SalesNote { id: headingLine; width: parent.width - sectionInfo.width - 4; anchors.verticalCenter: parent.verticalCenter; text: rowItem.heading }
                        SalesInformation {
                            id: sectionInfo
                            key: "sales-section-information-" + rowItem.section
                            anchors.right: parent.right
                            title: rowItem.infoTitle
                            notes: rowItem.info
                        }
                    }
                }
            }
            BoundLoader {
                width: parent.width
                active: rowItem.note !== ""
                visible: active
                sourceComponent: Component { SalesNote { text: rowItem.note } }
            }
            BoundLoader {
                width: parent.width
                active: rowItem.row >= 0
                visible: active
                sourceComponent: viewState.pencil ? pencilRow : plainRow
            }
            Component {
                id: plainRow
                FinalTradingRankedRow {
                    key: "sales-row-" + rowItem.key
                    rank: rowItem.rank
                    name: rowItem.label
                    amount: rowItem.amount
                    tooltip: rowItem.exact
                    details: rowItem.previous !== "" ? [rowItem.detail, rowItem.previous] : [rowItem.detail]
                    barFraction: rowItem.fraction
                    barColor: rowItem.barColor
                    barKey: "sales-bar-" + rowItem.key
                    narrow: viewState.rankedRowNarrow(list.width, AppTypography.scale)
                    nameLink: rowItem.customerLink
                    tappable: rowItem.canOpen
                    onTapped: viewState.openRow(rowItem.index)
                    onNameTapped: viewState.openCustomer(rowItem.index)
                }
            }
            Component {
                id: pencilRow
                Rectangle {
                    objectName: "sales-row-" + rowItem.key
                    width: parent.width
                    height: Math.max(56, rowLine.implicitHeight + 16)
                    radius: 12
                    color: rowItem.first ? AppColors.leadRowFill : AppColors.rowFill
                    VTapArea { enabled: rowItem.canOpen; onTapped: viewState.openRow(rowItem.index) }
                    Row {
                        id: rowLine
                        x: 8; anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 16
                        spacing: 10
                        Rectangle {
                            width: 36; height: 36; radius: 18
                            anchors.verticalCenter: parent.verticalCenter
                            color: rowItem.first ? AppColors.positiveGreen : AppColors.card
                            VText { anchors.centerIn: parent; text: rowItem.initials; color: rowItem.first ? AppColors.inkOnFill : AppColors.ink; font.pixelSize: 12 * AppTypography.scale; font.weight: Font.DemiBold }
                        }
                        Column {
                            width: parent.width - 46 - amountColumn.width - 10
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            VText {
                                width: parent.width; wrapMode: Text.Wrap; text: rowItem.label
                                color: rowItem.customerLink ? AppColors.accent : AppColors.ink
                                font.pixelSize: 13 * AppTypography.scale; font.weight: Font.Bold
                                VTapArea { enabled: rowItem.customerLink; onTapped: viewState.openCustomer(rowItem.index) }
                            }
                            SalesNote { text: rowItem.bills }
                            SalesNote { visible: text !== ""; text: rowItem.previous }
                        }
                        Column {
                            id: amountColumn
                            width: Math.max(amountText.implicitWidth, sharePill.width)
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 3
                            VText { id: amountText; anchors.right: parent.right; text: rowItem.amount; color: rowItem.negative ? screen.red : AppColors.ink; font.pixelSize: 14 * AppTypography.scale; font.weight: Font.Black }
                            Rectangle {
                                id: sharePill
                                anchors.right: parent.right
                                width: shareText.implicitWidth + 12; height: shareText.implicitHeight + 4; radius: height / 2
                                color: AppColors.card; border.color: AppColors.leadCardBorder
                                VText { id: shareText; anchors.centerIn: parent; text: rowItem.share; color: screen.green; font.pixelSize: 11 * AppTypography.scale }
                            }
                        }
                    }
                }
            }
            BoundLoader {
                width: parent.width
                active: rowItem.more !== ""
                visible: active
                sourceComponent: Component {
                    Item {
                        objectName: rowItem.moreKey
                        width: parent.width; height: 40
                        VText { anchors.verticalCenter: parent.verticalCenter; text: rowItem.more + " →"; color: AppColors.accent; font.pixelSize: 13 * AppTypography.scale; font.weight: Font.Bold }
                        VTapArea { onTapped: viewState.viewAll(rowItem.section) }
                    }
                }
            }
            Repeater { model: rowItem.caveats; delegate: SalesAmberNote { required property string modelData; text: modelData } }
            BoundLoader {
                width: parent.width
                active: rowItem.showTop
                visible: active
                sourceComponent: Component {
                    Item {
                        objectName: "sales-show-top"
                        width: parent.width; height: 40
                        VText { anchors.verticalCenter: parent.verticalCenter; text: "Show top 3"; color: AppColors.accent; font.pixelSize: 13 * AppTypography.scale; font.weight: Font.Bold }
                        VTapArea { onTapped: viewState.showTop() }
                    }
                }
            }
        }
        ViewPart {
            id: listFoot
            sourceComponent: Component {
                Item {
                    width: list.width
                    height: footColumn.height
                    Column {
                        id: footColumn
                        x: list.margin
                        width: list.bodyWidth
                        topPadding: 8
                        // Room at the foot for the assistant's button.
                        bottomPadding: 96
                        spacing: 8
                        Repeater {
                            model: viewState.bridge
                            delegate: Row {
                                id: bridgeLine
                                required property string label
                                required property string amount
                                required property string exact
                                width: parent.width
                                VText { width: parent.width * 0.55; wrapMode: Text.Wrap; text: bridgeLine.label; color: AppColors.muted; font.pixelSize: 13 * AppTypography.scale }
                                Column {
                                    width: parent.width * 0.45
                                    VText { width: parent.width; horizontalAlignment: Text.AlignRight; text: bridgeLine.amount; color: AppColors.ink; font.pixelSize: 14 * AppTypography.scale; font.weight: Font.DemiBold }
                                    VText { width: parent.width; horizontalAlignment: Text.AlignRight; text: bridgeLine.exact; color: AppColors.muted; font.pixelSize: 11 * AppTypography.scale }
                                }
                            }
                        }
                        SalesInformation {
                            key: "sales-bridge-information"
                            visible: viewState.bridge.count > 0
                            anchors.right: parent.right
                            title: "Items and Sales ledgers"
                            notes: viewState.contributionInformation
                        }
                        Repeater { model: viewState.contributionCaveats; delegate: SalesAmberNote { required property string modelData; text: modelData } }
                        // Sales by place, from the dashboard's pending read of the top level.
                        Item { width: 1; height: 4; visible: viewState.hasGeographyRead }
                        BoundLoader {
                            width: parent.width
                            active: viewState.hasGeographyRead
                            visible: active
                            sourceComponent: Component {
                                FinalSalesGeographyCard {
                                    companyGuid: viewState.companyGuid
                                    companyName: viewState.companyName
                                    fromDate: viewState.fromYmd
                                    toDate: viewState.toYmd
                                    call: viewState.call
                                    prepared: viewState.geographyRead
                                    syncRevision: viewState.syncRevision
                                }
                            }
                        }
                    }
                }
            }
        }
        footer: listFoot.component
    }
    // The assistant's button, on the sales scope and the page's period.
    AiAskScreenFab {
        parent: screen
        visible: viewState.showAsk
        scopeId: "sales"
        companyGuid: viewState.companyGuid
        companyName: viewState.companyName
        fromYmd: viewState.fromYmd
        toYmd: viewState.toYmd
        tint: AppColors.positiveInk
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
    }
}
