pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.Final.StockQuestions

// Items ranked by net quantity sold, one unit at a time: the period control, the unit chips (and, for the
// slowest-moving question, the order chips), then the ranking card. Drawn in the app theme.
//   companyGuid, companyName, fromYmd, toYmd, api, order ("highest" / "lowest"), slowest.
Rectangle {
    id: screen
    objectName: "fastestMovingItemsScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var api: undefined
    property string order: "highest"
    property bool slowest: false
    readonly property var ctx: AppTypography.context
    // The theme's colours, read again when the theme changes.
    readonly property var c: AppTypography.isDark, viewState.colours
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    color: c.page

    FastestMovingItemsScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                                            api: api, order: order, slowest: slowest })
    Component.onDestruction: viewState.setShown(false)

    component Line: StyledText {
        role: "reportBody"
        context: screen.ctx
        tint: screen.c.ink
        wrapMode: Text.Wrap
    }
    component Chips: Flow {
        id: flow
        property var chips
        x: (list.width - width) / 2
        width: screen.bodyWidth
        spacing: 8
        visible: chips.count > 0
        Repeater {
            model: flow.chips
            delegate: VButton {
                required property string chipKey
                required property string chipLabel
                required property string chipAction
                required property bool chipSelected
                role: VButton.Primary
                textStyle: AppTypography.style("reportAction", screen.ctx, !chipSelected ? screen.c.accent : screen.c.card, undefined, undefined, Font.Normal)
                fill: !chipSelected ? "transparent" : screen.c.accent
                borderColor: !chipSelected ? screen.c.accent : "transparent"; borderWidth: 1
                radius: 8; padding: 14; labelInset: 8; verticalPadding: 8; minHeight: 40
                alignment: Qt.AlignHCenter; elide: Text.ElideRight; inactiveOpacity: 0.4; ringColor: screen.c.accent
                objectName: chipKey
                text: chipLabel
                onTapped: viewState.act(chipAction)
            }
        }
    }

    FinalDateControl {
        id: period
        objectName: "fastest-common-date-control"
        anchors.top: parent.top
        anchors.topMargin: frame.bodyTop + 12
        x: (screen.width - width) / 2
        width: screen.bodyWidth
        z: 1
        rangeKey: "final-date-applied"
        tones: screen.c; ctx: screen.ctx
        selection: viewState.applied
        onPeriodChosen: (chosen) => viewState.changePeriod(chosen)
        Component.onCompleted: viewState.attachPeriodControl(controlState)
    }

    ViewPart {
        id: listHead
        sourceComponent: Component {
            Column {
                id: listHeadRoot
                width: list.width
                topPadding: 4
                bottomPadding: 8
                spacing: 12
                // The header's part takes the new height after the header: keep the top once it has.
                Connections {
                    target: listHeadRoot.parent
                    function onHeightChanged() { if (!list.moving && list.contentY <= 0) list.positionViewAtBeginning() }
                }
                Line { x: (list.width - width) / 2; width: screen.bodyWidth; role: "reportName"; text: viewState.companyName }
                BusyIndicator {
                    objectName: "fastestLoading"
                    visible: viewState.content === FastestMovingItemsScreenState.Loading
                    running: visible
                    anchors.horizontalCenter: parent.horizontalCenter
                }
                Column {
                    objectName: "fastestFailed"
                    visible: viewState.content === FastestMovingItemsScreenState.Failed
                    x: (list.width - width) / 2; width: screen.bodyWidth
                    spacing: 8
                    Line { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: "Item sales could not be loaded." }
                    RetryAction {
                        objectName: "fastestRetry"
                        anchors.horizontalCenter: parent.horizontalCenter
                        font: AppTypography.style("reportAction", screen.ctx, screen.c.card, undefined, undefined, Font.Normal).font
                        color: screen.c.card; fill: screen.c.accent; padding: 14; minHeight: 40
                        onRetried: viewState.retry()
                    }
                }
                Line {
                    objectName: "fastestUnavailable"
                    visible: viewState.content === FastestMovingItemsScreenState.Unavailable
                    x: (list.width - width) / 2; width: screen.bodyWidth
                    text: viewState.unavailableText
                }
                Chips { objectName: "fastestUnits"; chips: viewState.unitChips }
                Line {
                    visible: viewState.orderChips.count > 0
                    x: (list.width - width) / 2; width: screen.bodyWidth
                    role: "caption"; tint: screen.c.muted
                    text: "Sort by net quantity sold"
                }
                Chips { objectName: "fastestOrders"; chips: viewState.orderChips }
            }
        }
    }
    ViewPart {
        id: listFoot
        sourceComponent: Component { Item { width: 1; height: 24 } }
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar {
            ownLook: true
            fill: screen.c.page; lineColor: screen.c.border; accent: screen.c.accent
            backStyle: AppTypography.style("reportAction", screen.ctx, screen.c.accent, undefined, undefined, Font.Normal)
            titleStyle: AppTypography.style("reportTitle", screen.ctx, undefined, undefined, undefined, Font.Normal)
            minHeight: 64; titleRoom: 20; infoName: "stockInfo"; z: 2
            height: viewState.slow && 18 * AppTypography.scale > 27 ? 112 : 64
            title: viewState.title
            titleName: "fastestTitle"
        }
        reportState: viewState
        inlineStates: true

        ListView {
            id: list
            objectName: "fastest-list"
            anchors.fill: parent
            anchors.topMargin: period.height + 20
            clip: true
            model: viewState.content === FastestMovingItemsScreenState.Ranking ? viewState.lines : null
            boundsBehavior: Flickable.StopAtBounds
            header: listHead.component
            delegate: Rectangle {
                id: lineDelegate
                // The roles are the row's own: a row being released outlives its model entry.
                required property int index
                required property string lineKey; required property int role; required property string label
                required property string sub; required property string figure; required property string note
                required property string action; required property string button; required property string accent
                required property string icon; required property string badge; required property bool link
                required property bool expanded; required property bool enabledNow; required property int bar
                required property bool warn; required property bool card; required property bool bare; required property bool lead
                required property bool figureBelow; required property real figureBelowScale
                // A heading or kicker after the first line starts a card of its own.
                readonly property bool opensCard: lineDelegate.index > 0 && (lineDelegate.role === StockLineRole.CardTitle || lineDelegate.role === StockLineRole.Kicker)
                x: (list.width - width) / 2
                width: screen.bodyWidth
                height: lineItem.implicitHeight + (opensCard ? 12 : 0)
                color: lineDelegate.role === StockLineRole.Section || lineDelegate.bare ? "transparent" : screen.c.card
                Rectangle { visible: lineDelegate.opensCard; width: parent.width; height: 12; color: screen.c.page }
                StockLine {
                    id: lineItem
                    x: 12
                    y: lineDelegate.opensCard ? 12 : 0
                    width: parent.width - 24
                    line: lineDelegate
                    tones: screen.c; ctx: screen.ctx
                    onActed: (action) => viewState.act(action)
                }
            }
            footer: listFoot.component
        }
    }
}
