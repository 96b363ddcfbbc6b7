pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.Final.StockQuestions

// Items without linked sales in a period, or one of them (a detail page over the list page's selection):
// the period control, then the headline and the numbered list, or the item's confirmation and its movement.
// Drawn in the app theme.
//   companyGuid, companyName, fromYmd, toYmd, api / call (the list page); selection, itemKey, itemName (a detail page).
Rectangle {
    id: screen
    objectName: "itemsWithoutSalesScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var api: undefined
    property var call: undefined
    property var selection: undefined
    property string itemKey
    property string itemName
    readonly property var ctx: AppTypography.context
    // The theme's colours, read again when the theme changes.
    readonly property var c: AppTypography.isDark, viewState.colours
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    color: c.page

    ItemsWithoutSalesScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState.selection ? viewState.selection : null }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                                            api: api, call: call, selection: selection, itemKey: itemKey, itemName: itemName })
    Component.onDestruction: viewState.setShown(false)

    component Line: StyledText {
        role: "reportBody"
        context: screen.ctx
        tint: screen.c.ink
        wrapMode: Text.Wrap
    }

    ViewPart {
        id: listHead
        sourceComponent: Component {
            Column {
                id: listHeadRoot
                width: list.width
                topPadding: 12
                bottomPadding: 8
                spacing: 8
                // The header's part takes the new height after the header: keep the top once it has.
                Connections {
                    target: listHeadRoot.parent
                    function onHeightChanged() { if (!list.moving && list.contentY <= 0) list.positionViewAtBeginning() }
                }
                FinalDateControl {
                    objectName: "no-sales-common-date-control"
                    x: (list.width - width) / 2
                    width: screen.bodyWidth
                    rangeKey: "final-date-applied"
                    tones: screen.c; ctx: screen.ctx
                    selection: viewState.applied
                    onPeriodChosen: (period) => viewState.changePeriod(period)
                    Component.onCompleted: viewState.attachPeriodControl(controlState)
                }
                Line { x: (list.width - width) / 2; width: screen.bodyWidth; role: "reportName"; text: viewState.companyName }
                Line {
                    visible: viewState.itemHeading !== ""
                    x: (list.width - width) / 2; width: screen.bodyWidth
                    role: "reportTitle"
                    text: viewState.itemHeading
                }
                Column {
                    objectName: "noSalesLoading"
                    visible: viewState.content === ItemsWithoutSalesScreenState.Loading
                    x: (list.width - width) / 2; width: screen.bodyWidth
                    spacing: 8
                    BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: parent.visible }
                    Line { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: "Checking item sales for these dates…" }
                }
                Column {
                    objectName: "noSalesFailed"
                    visible: viewState.content === ItemsWithoutSalesScreenState.Failed
                             || viewState.content === ItemsWithoutSalesScreenState.Unavailable
                    x: (list.width - width) / 2; width: screen.bodyWidth
                    spacing: 8
                    Line {
                        width: parent.width; horizontalAlignment: Text.AlignHCenter
                        text: viewState.content === ItemsWithoutSalesScreenState.Failed ? "Item sales could not be loaded." : viewState.unavailableText
                    }
                    RetryAction {
                        objectName: "noSalesRetry"
                        anchors.horizontalCenter: parent.horizontalCenter
                        font: AppTypography.style("reportAction", screen.ctx, screen.c.card, undefined, undefined, Font.Normal).font
                        color: screen.c.card; fill: screen.c.accent; padding: 14; minHeight: 40
                        onRetried: viewState.retry()
                    }
                }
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
            height: 18 * AppTypography.scale > 27 ? 112 : 64
            title: viewState.title
            titleName: "itemsWithoutSalesTitle"
        }
        inlineStates: true

        ListView {
            id: list
            objectName: viewState.itemPage ? "no-sales-item" : "no-sales-list"
            anchors.fill: parent
            clip: true
            model: viewState.lines
            boundsBehavior: Flickable.StopAtBounds
            header: listHead.component
            delegate: Rectangle {
                id: lineDelegate
                // The roles are the row's own: a row being released outlives its model entry.
                required property string lineKey; required property int role; required property string label
                required property string sub; required property string figure; required property string note
                required property string action; required property string button; required property string accent
                required property string icon; required property string badge; required property bool link
                required property bool expanded; required property bool enabledNow; required property int bar
                required property bool warn; required property bool card; required property bool bare; required property bool lead
                required property bool figureBelow; required property real figureBelowScale
                x: (list.width - width) / 2
                width: screen.bodyWidth
                height: lineItem.implicitHeight
                color: lineDelegate.role === StockLineRole.Heading || lineDelegate.role === StockLineRole.Link ? "transparent" : screen.c.card
                StockLine {
                    id: lineItem
                    x: 12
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
