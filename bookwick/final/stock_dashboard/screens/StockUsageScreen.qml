pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.StockDashboard

// "Fast usage & days left" and its other views: the period card, the unit chips, the four view tiles and the
// ranked rows twenty at a time, each with its usage details.
//   companyGuid, companyName, fromYmd, toYmd, mode, call / api / rpc.
Rectangle {
    id: screen
    objectName: "stockUsageScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string mode
    property var call
    property var api
    property var rpc
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    readonly property real bodyX: (screen.width - bodyWidth) / 2
    readonly property bool large: StockKit.largeText(AppTypography.scale)
    color: AppColors.page

    StockUsageScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                                            mode: mode, call: call, api: api, rpc: rpc })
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
                        softDivider: true
                        onChangeRequested: viewState.choosePeriod()
                    }
                    LowStockFailure {
                        objectName: "stock-usage-failure"
                        visible: viewState.failed
                        width: parent.width
                        onRetry: viewState.retry()
                    }
                    BusyIndicator {
                        objectName: "stock-usage-loading"
                        visible: !viewState.failed && !viewState.hasReply
                        running: visible
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                    StockDetailCard {
                        visible: viewState.hasReply
                        StyledText { role: "reportKicker"; text: "COMPARE ITEMS IN" }
                        Flow {
                            width: parent.width
                            spacing: 8
                            Repeater {
                                model: viewState.units
                                Rectangle {
                                    id: unitChip
                                    required property string unit
                                    required property string unitCount
                                    required property bool current
                                    objectName: "stock-usage-unit-" + unitChip.unit
                                    width: chipText.implicitWidth + 24; height: Math.max(36, chipText.implicitHeight + 12); radius: height / 2
                                    color: unitChip.current ? Qt.rgba(0.42, 0.27, 0.62, 0.16) : AppColors.track
                                    Accessible.role: Accessible.RadioButton
                                    Accessible.checked: unitChip.current
                                    StyledText { id: chipText; anchors.centerIn: parent; role: unitChip.current ? "reportAction" : "caption"
                                                 text: (unitChip.current ? "✓ " : "") + unitChip.unit + "  " + unitChip.unitCount }
                                    VTapArea { enabled: !unitChip.current; Accessible.name: unitChip.unit; onTapped: viewState.chooseUnit(unitChip.unit) }
                                }
                            }
                        }
                        StyledText { objectName: "stock-usage-compare-note"; width: parent.width; role: "caption"; wrapMode: Text.Wrap
                                     text: viewState.compareNote }
                    }
                    StockDetailCard {
                        objectName: "stock-usage-pick-unit"
                        visible: viewState.hasReply && viewState.pickUnit
                        StyledText { role: "reportSection"; text: "📏  Pick a unit to see your items" }
                        StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: "Different units are never ranked together." }
                    }
                    Column {
                        visible: viewState.hasReply && !viewState.pickUnit
                        width: parent.width
                        spacing: 10
                        Grid {
                            width: parent.width
                            columns: screen.large ? 1 : 2
                            spacing: 8
                            Repeater {
                                model: viewState.tiles
                                Rectangle {
                                    id: tile
                                    required property string key
                                    required property string label
                                    required property string tileCount
                                    required property bool current
                                    objectName: "stock-usage-tile-" + tile.key
                                    width: screen.large ? parent.width : (parent.width - 8) / 2
                                    height: tileColumn.implicitHeight + 20
                                    radius: 12
                                    color: tile.current ? AppColors.card : AppColors.track
                                    border.width: tile.current ? 2 : 0
                                    border.color: AppColors.accent
                                    Accessible.role: Accessible.RadioButton
                                    Accessible.checked: tile.current
                                    Column {
                                        id: tileColumn
                                        x: 12; y: 10
                                        width: parent.width - 24
                                        StyledText { role: "reportAction"; text: tile.label }
                                        StyledText { objectName: "stock-usage-tile-count-" + tile.key; role: "caption"; text: tile.tileCount }
                                    }
                                    VTapArea { enabled: !tile.current; Accessible.name: tile.label; onTapped: viewState.chooseMode(tile.key) }
                                }
                            }
                        }
                        StyledText { objectName: "stock-usage-ranking"; width: parent.width; role: "reportSection"; wrapMode: Text.Wrap; text: viewState.rankingLabel }
                        StyledText { objectName: "stock-usage-counts"; width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: viewState.countsLine }
                        StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap
                                     text: "Sales, delivery notes and consumption count. Customer returns don't." }
                        StockDetailCard {
                            objectName: "stock-usage-empty"
                            visible: viewState.emptyList
                            StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap
                                         text: "No items in this view for the selected unit and period." }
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
                    visible: viewState.hasReply && !viewState.pickUnit
                    StockShowMore {
                        objectName: "stock-usage-more"
                        visible: viewState.moreShown
                        label: "Show more items"
                        onTapped: viewState.showMore()
                    }
                    StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap
                                 text: "Fast and slow are an order of these items, not a judgement of demand." }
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
                title: viewState.title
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
                infoName: "stock-usage-information"
                infoTip: "About this answer"
                infoInset: 3
                onInfo: viewState.openInformation()
            }
        reportState: viewState
        inlineStates: true

        ListView {
            id: list
            objectName: "stock-usage-list"
            // The head grows when a reply lands: until the user scrolls, the page stays at its top.
            property bool userScrolled: false
            onMovementStarted: userScrolled = true
            onOriginYChanged: if (!userScrolled) positionViewAtBeginning()
            onContentHeightChanged: if (!userScrolled) positionViewAtBeginning()
            anchors.fill: parent
            clip: true
            spacing: 10
            bottomMargin: 24
            boundsBehavior: Flickable.DragAndOvershootBounds
            onDragEnded: if (contentY < originY - 72) viewState.retry()
            model: viewState.rows
            header: listHead.component
            delegate: StockDetailCard {
                id: rowCard
                required property string rowKey
                required property string rank
                required property string name
                required property string perDay
                required property string pillLabel
                required property var pillDays
                required property string facts
                required property string reason
                required property string coverReason
                required property bool observed
                required property bool expanded
                required property var details
                objectName: "stock-usage-row-" + rowKey
                x: screen.bodyX
                width: screen.bodyWidth
                Column {
                    width: parent.width
                    spacing: 8
                    Row {
                        width: parent.width
                        spacing: 8
                        Rectangle { width: rankText.implicitWidth + 12; height: rankText.implicitHeight + 4; radius: 6; color: AppColors.track
                            StyledText { id: rankText; anchors.centerIn: parent; role: "caption"; text: rowCard.rank } }
                        StyledText { width: parent.width - rankText.implicitWidth - 12 - 8 - 22; role: "rowName"; wrapMode: Text.Wrap; text: rowCard.name }
                        OnbGlyph { kind: "chevronRight"; width: 14; height: 14; color: AppColors.muted }
                    }
                    Grid {
                        width: parent.width
                        columns: screen.large ? 1 : 2
                        spacing: 8
                        Column {
                            width: screen.large ? parent.width : (parent.width - 8) / 2
                            StyledText { role: "caption"; text: "Used per day" }
                            StyledText { objectName: "stock-usage-per-day-" + rowCard.rowKey; width: parent.width; role: "reportMetric"
                                         wrapMode: Text.Wrap; text: rowCard.perDay }
                        }
                        Column {
                            width: screen.large ? parent.width : (parent.width - 8) / 2
                            spacing: 2
                            StyledText { role: "caption"; text: "Days left" }
                            StockDaysLeft { label: rowCard.pillLabel; days: rowCard.pillDays; size: 13; graded: true }
                        }
                    }
                    StyledText { objectName: "stock-usage-facts-" + rowCard.rowKey; width: parent.width; role: "caption"; wrapMode: Text.Wrap
                                 text: rowCard.facts }
                    StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; visible: text !== ""; text: rowCard.reason }
                    StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; visible: text !== ""; text: rowCard.coverReason }
                }
                VTapArea { parent: rowCard; width: rowCard.width; height: rowCard.height - actions.height - 16
                           Accessible.name: rowCard.name; onTapped: viewState.openRow(rowCard.rowKey) }
                Column {
                    visible: rowCard.expanded
                    width: parent.width
                    spacing: 4
                    Repeater {
                        model: rowCard.details
                        Item {
                            id: cellDelegate
                            required property var modelData
                            width: parent.width
                            implicitHeight: Math.max(l.implicitHeight, v.implicitHeight)
                            StyledText { id: l; role: "caption"; text: cellDelegate.modelData.label }
                            StyledText { id: v; objectName: "stock-usage-detail-" + cellDelegate.modelData.label; anchors.right: parent.right
                                         width: Math.min(implicitWidth, parent.width - l.implicitWidth - 12); horizontalAlignment: Text.AlignRight
                                         wrapMode: Text.WrapAnywhere; role: "reportBody"; text: cellDelegate.modelData.value }
                        }
                    }
                    StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap
                                 text: "Sales, delivery notes and consumption only. Customer returns are not counted." }
                }
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                Item {
                    id: actions
                    width: parent.width
                    implicitHeight: Math.max(detailsAction.implicitHeight, moveAction.implicitHeight, 32)
                    OnbTextAction {
                        id: detailsAction
                        objectName: "stock-usage-details-" + rowCard.rowKey
                        visible: rowCard.observed
                        label: rowCard.expanded ? "Hide usage details ▴" : "Usage details ▾"
                        onTapped: viewState.toggleDetails(rowCard.rowKey)
                    }
                    OnbTextAction {
                        id: moveAction
                        objectName: "stock-usage-movement-" + rowCard.rowKey
                        anchors.right: parent.right
                        label: "Stock movement →"
                        onTapped: viewState.openRow(rowCard.rowKey)
                    }
                }
            }
            footer: listFoot.component
        }
    }
}
