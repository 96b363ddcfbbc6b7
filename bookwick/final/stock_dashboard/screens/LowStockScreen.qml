pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.StockDashboard

// "Low stock & stockouts": the period card with the tab's summary, the three views, the sorted rows five at a
// time and the count of the other items.
//   companyGuid, companyName, fromYmd, toYmd, call / api / rpc.
Rectangle {
    id: screen
    objectName: "lowStockScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var call
    property var api
    property var rpc
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    readonly property real bodyX: (screen.width - bodyWidth) / 2
    readonly property bool large: StockKit.largeText(AppTypography.scale)
    color: AppColors.page

    LowStockScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                                            call: call, api: api, rpc: rpc })
    Component.onDestruction: viewState.setShown(false)

    ViewPart {
        id: listHead
        sourceComponent: Component {
            Item {
                implicitHeight: listHeadBody.height
                Column {
                    id: listHeadBody
                    x: screen.bodyX
                    width: screen.bodyWidth
                    spacing: 12
                    topPadding: 12
                    bottomPadding: 10
                    StockPeriodCard {
                        title: viewState.companyName
                        badge: viewState.badge
                        fromYmd: viewState.fromYmd
                        toYmd: viewState.toYmd
                        onChangeRequested: viewState.choosePeriod()
                        Row {
                            visible: viewState.summary.shown
                            width: parent.width
                            spacing: 12
                            Rectangle {
                                width: 40; height: 40; radius: 10
                                color: Qt.rgba(0.545, 0.361, 0.965, 0.16)
                                StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.stockViolet; text: "⚠" }
                            }
                            Column {
                                width: parent.width - 52
                                StyledText { objectName: "low-stock-count"; role: "reportHero"; size: 24; text: viewState.summary.count || "" }
                                StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: viewState.summary.line || "" }
                                StyledText { objectName: "low-stock-summary-note"; width: parent.width; role: "caption"; wrapMode: Text.Wrap
                                             text: viewState.summary.footnote || "" }
                            }
                        }
                    }
                    LowStockFailure {
                        objectName: "low-stock-failure"
                        visible: viewState.failed
                        width: parent.width
                        onRetry: viewState.retry()
                    }
                    BusyIndicator {
                        objectName: "low-stock-loading"
                        visible: !viewState.failed && !viewState.hasReply
                        running: visible
                        anchors.horizontalCenter: parent.horizontalCenter
                        topPadding: 32; bottomPadding: 32
                    }
                    Column {
                        visible: viewState.hasReply
                        width: parent.width
                        spacing: 12
                        Grid {
                            objectName: "low-stock-tabs"
                            width: parent.width
                            columns: screen.large ? 1 : 3
                            spacing: 6
                            Repeater {
                                model: viewState.tabs
                                Rectangle {
                                    id: tabChip
                                    required property string key
                                    required property string label
                                    required property string tabCount
                                    required property bool current
                                    objectName: "low-stock-tab-" + tabChip.key
                                    width: screen.large ? parent.width : (parent.width - 12) / 3
                                    height: Math.max(44, tabRow.implicitHeight + 14)
                                    radius: 10
                                    color: tabChip.current ? AppColors.card : "transparent"
                                    border.width: tabChip.current ? 1 : 0
                                    border.color: AppColors.border
                                    Accessible.role: Accessible.RadioButton
                                    Accessible.checked: tabChip.current
                                    // Label over count: three tabs keep their whole label on a phone at large text.
                                    Column {
                                        id: tabRow
                                        anchors.centerIn: parent
                                        spacing: 2
                                        StyledText { anchors.horizontalCenter: parent.horizontalCenter
                                                     role: tabChip.current ? "reportAction" : "caption"; text: tabChip.label }
                                        Rectangle {
                                            id: countPill
                                            anchors.horizontalCenter: parent.horizontalCenter
                                            width: countText.implicitWidth + 12; height: countText.implicitHeight + 4; radius: height / 2
                                            color: tabChip.current ? Qt.rgba(0.545, 0.361, 0.965, 0.16) : AppColors.track
                                            StyledText { id: countText; objectName: "low-stock-tab-count-" + tabChip.key; anchors.centerIn: parent
                                                         role: "caption"; text: tabChip.tabCount }
                                        }
                                    }
                                    VTapArea { Accessible.name: tabChip.label; onTapped: viewState.chooseTab(tabChip.key) }
                                }
                            }
                        }
                        Flow {
                            width: parent.width
                            spacing: 8
                            StyledText { objectName: "low-stock-title"; width: screen.large ? parent.width : implicitWidth; role: "reportSection"
                                         text: viewState.listTitle }
                            Rectangle {
                                objectName: "low-stock-sort"
                                width: sortRow.implicitWidth + 20; height: Math.max(36, sortRow.implicitHeight + 12); radius: height / 2
                                color: AppColors.track
                                Row { id: sortRow; anchors.centerIn: parent; spacing: 6
                                    StyledText { role: "caption"; text: "⇅"; transform: Scale { yScale: viewState.sort === "ascending" ? -1 : 1; origin.y: 8 } }
                                    StyledText { role: "reportAction"; text: viewState.sortName }
                                    OnbGlyph { anchors.verticalCenter: parent.verticalCenter; kind: "chevronDown"; width: 10; height: 10; color: AppColors.ink } }
                                HoverHandler { id: sortHover }
                                VToolTip { text: "Sort"; visible: sortHover.hovered }
                                VTapArea { Accessible.name: "Sort"; onTapped: sortMenu.open() }
                                Menu {
                                    id: sortMenu
                                    Repeater {
                                        model: viewState.sortChoices
                                        MenuItem {
                                            id: sortItem
                                            required property string key
                                            required property string label
                                            required property bool current
                                            objectName: "low-stock-sort-" + sortItem.key
                                            text: (sortItem.current ? "✓ " : "") + sortItem.label
                                            onTriggered: viewState.chooseSort(sortItem.key)
                                        }
                                    }
                                }
                            }
                        }
                        StockDetailCard {
                            objectName: "low-stock-empty"
                            visible: viewState.emptyList
                            StyledText { role: "reportBody"; text: "No items in this view." }
                        }
                    }
                }
            }
        }
    }
    ViewPart {
        id: listFoot
        sourceComponent: Component {
            Item {
                implicitHeight: listFootBody.height
                Column {
                    id: listFootBody
                    x: screen.bodyX
                    width: screen.bodyWidth
                    spacing: 10
                    topPadding: 10
                    visible: viewState.hasReply
                    StockShowMore {
                        objectName: "low-stock-more"
                        visible: viewState.moreShown
                        label: "Show 10 more"
                        onTapped: viewState.showMore()
                    }
                    StyledText { objectName: "low-stock-footnote"; width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: viewState.footnote }
                }
            }
        }
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar {
                id: stockBar
                readonly property var colors: StockKit.barColors(AppTypography.context.dark === true)
                width: parent ? parent.width : 0
                title: "Low stock & stockouts"
                ownLook: true
                fill: stockBar.colors.page
                lineColor: "transparent"
                minHeight: 48
                titleRoom: 0
                titleStyle: AppTypography.style("deck", AppTypography.context, stockBar.colors.ink, 17, undefined, 700)
                titleName: "stockDetailTitle"
                titleCentred: true
                titleEnd: 56
                backGlyph: OnbGlyph { kind: "back"; width: 24; height: 24; color: stockBar.colors.ink }
                backName: "stockDetailBack"
                backShown: Navigator.depth > 1
                backInset: 4
                backTip: "Back"
                infoGlyph: StyledText { role: "deck"; size: 20; weight: 700; tint: stockBar.colors.ink; context: AppTypography.context; text: "ⓘ" }
                infoName: "low-stock-information"
                infoTip: "About this answer"
                infoInset: 3
                onInfo: viewState.openInformation()
            }
        reportState: viewState
        inlineStates: true

        ListView {
            id: list
            objectName: "low-stock-list"
            // The head grows when a reply lands: until the user scrolls, the page stays at its top.
            property bool userScrolled: false
            onMovementStarted: userScrolled = true
            onOriginYChanged: if (!userScrolled) positionViewAtBeginning()
            onContentHeightChanged: if (!userScrolled) positionViewAtBeginning()
            anchors.fill: parent
            clip: true
            spacing: 10
            bottomMargin: 24
            model: viewState.rows
            header: listHead.component
            delegate: StockDetailCard {
                id: rowCard
                required property string rowKey
                required property string name
                required property string pillLabel
                required property var pillDays
                required property real bar
                required property bool barRed
                required property string inStock
                required property string usedPerDay
                objectName: "low-stock-row-" + rowKey
                x: screen.bodyX
                width: screen.bodyWidth
                Flow {
                    width: parent.width - 24
                    spacing: 8
                    StyledText { width: screen.large ? parent.width : Math.min(implicitWidth, parent.width - pill.width - 8)
                                 role: "rowName"; wrapMode: Text.Wrap; text: rowCard.name }
                    StockDaysLeft { id: pill; label: rowCard.pillLabel; days: rowCard.pillDays; size: 12 }
                }
                Column {
                    objectName: "low-stock-bar-" + rowCard.rowKey
                    visible: rowCard.bar >= 0
                    width: parent.width
                    spacing: 2
                    Rectangle {
                        width: parent.width; height: 6; radius: 3; color: AppColors.track
                        Rectangle { objectName: "low-stock-bar-fill"; width: parent.width * Math.max(0, rowCard.bar); height: 6; radius: 3
                                    color: rowCard.barRed ? AppColors.negativeRed : AppColors.stockViolet }
                    }
                    Item {
                        width: parent.width; height: zero.implicitHeight
                        StyledText { id: zero; role: "caption"; text: "0" }
                        StyledText { anchors.right: parent.right; role: "caption"; text: "1 month" }
                    }
                }
                Grid {
                    width: parent.width
                    columns: screen.large ? 1 : 2
                    spacing: 8
                    Column {
                        width: screen.large ? parent.width : (parent.width - 8) / 2
                        StyledText { role: "caption"; text: "In stock" }
                        StyledText { width: parent.width; role: "reportMetric"; wrapMode: Text.Wrap; text: rowCard.inStock }
                    }
                    Column {
                        width: screen.large ? parent.width : (parent.width - 8) / 2
                        StyledText { role: "caption"; text: "Used / day" }
                        StyledText { width: parent.width; role: "reportMetric"; wrapMode: Text.Wrap; text: rowCard.usedPerDay }
                    }
                }
                OnbGlyph { parent: rowCard; anchors.right: parent.right; anchors.rightMargin: 12; y: 18; kind: "chevronRight"
                           width: 14; height: 14; color: AppColors.muted }
                VTapArea { parent: rowCard; anchors.fill: parent; Accessible.name: rowCard.name; onTapped: viewState.openRow(rowCard.rowKey) }
            }
            footer: listFoot.component
        }
    }
}
