pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.StockQuestions

// One returned item with who returned it, party by party (its card from the list's row), or with "vouchers"
// its Credit Notes, all or one party's. Drawn in the app theme.
//   companyGuid, companyName, fromYmd, toYmd, row (the list's row as JSON text), api; vouchers, party (JSON text).
Rectangle {
    id: screen
    objectName: vouchers ? "returnedCreditNotes" : "returnedItem"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string row
    property var api: undefined
    property bool vouchers: false
    property string party
    readonly property var ctx: AppTypography.context
    // The theme's colours, read again when the theme changes.
    readonly property var c: AppTypography.isDark, viewState.colours
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    color: c.page

    ReturnedItemScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                                            row: row, api: api, vouchers: vouchers, party: party })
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
                bottomPadding: 12
                spacing: 8
                // The header's part takes the new height after the header: keep the top once it has.
                Connections {
                    target: listHeadRoot.parent
                    function onHeightChanged() { if (!list.moving && list.contentY <= 0) list.positionViewAtBeginning() }
                }
                Line { x: (list.width - width) / 2; width: screen.bodyWidth; role: "reportName"; text: viewState.companyName }
                Line { objectName: "returnedItemName"; x: (list.width - width) / 2; width: screen.bodyWidth; role: "reportTitle"; text: viewState.itemHeading }
                Line {
                    objectName: "returnedItemParty"
                    visible: viewState.partyHeading !== ""
                    x: (list.width - width) / 2; width: screen.bodyWidth
                    role: "reportName"
                    text: viewState.partyHeading
                }
                Line { objectName: "returnedItemPeriod"; x: (list.width - width) / 2; width: screen.bodyWidth; text: viewState.periodLine }
                // The item's card comes from the list's row: it stays whatever the drill does.
                Rectangle {
                    visible: cardRepeater.count > 0
                    x: (list.width - width) / 2; width: screen.bodyWidth
                    height: cardColumn.implicitHeight + 8
                    color: screen.c.card
                    radius: 8
                    Column {
                        id: cardColumn
                        x: 12; y: 4
                        width: parent.width - 24
                        Repeater {
                            id: cardRepeater
                            model: viewState.cardLines
                            delegate: Item {
                                id: cardRowDelegate
                                // The roles are the row's own: a row being released outlives its model entry.
                                required property string lineKey; required property int role; required property string label
                                required property string sub; required property string figure; required property string note
                                required property string action; required property string button; required property string accent
                                required property string icon; required property string badge; required property bool link
                                required property bool expanded; required property bool enabledNow; required property int bar
                                required property bool warn; required property bool card; required property bool bare; required property bool lead
                                required property bool figureBelow; required property real figureBelowScale
                                width: cardColumn.width
                                implicitHeight: cardRowItem.implicitHeight
                                StockLine {
                                    id: cardRowItem
                                    width: parent.width
                                    line: cardRowDelegate
                                    tones: screen.c; ctx: screen.ctx
                                }
                            }
                        }
                    }
                }
                BusyIndicator {
                    objectName: "returnedItemLoading"
                    visible: viewState.content === ReturnedItemScreenState.Loading
                    running: visible
                    anchors.horizontalCenter: parent.horizontalCenter
                }
                Column {
                    objectName: "returnedItemFailed"
                    visible: viewState.content === ReturnedItemScreenState.Failed
                    x: (list.width - width) / 2; width: screen.bodyWidth
                    spacing: 8
                    Line { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: viewState.vouchersPage ? "Credit Notes could not be loaded." : "Return details could not be loaded." }
                    RetryAction {
                        objectName: "returnedItemRetry"
                        anchors.horizontalCenter: parent.horizontalCenter
                        font: AppTypography.style("reportAction", screen.ctx, screen.c.card, undefined, undefined, Font.Normal).font
                        color: screen.c.card; fill: screen.c.accent; padding: 14; minHeight: 40
                        onRetried: viewState.retry()
                    }
                }
                Line {
                    objectName: "returnedItemUnavailable"
                    visible: viewState.content === ReturnedItemScreenState.Unavailable
                    x: (list.width - width) / 2; width: screen.bodyWidth
                    text: viewState.unavailableText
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
            height: 64
            title: viewState.title
            titleName: "returnedItemTitle"
        }
        reportState: viewState
        inlineStates: true

        ListView {
            id: list
            objectName: "returned-item-list"
            anchors.fill: parent
            clip: true
            model: viewState.lines
            boundsBehavior: Flickable.StopAtBounds
            header: listHead.component
            delegate: Rectangle {
                id: cardLineDelegate
                // The roles are the row's own: a row being released outlives its model entry.
                required property int index
                required property string lineKey; required property int role; required property string label
                required property string sub; required property string figure; required property string note
                required property string action; required property string button; required property string accent
                required property string icon; required property string badge; required property bool link
                required property bool expanded; required property bool enabledNow; required property int bar
                required property bool warn; required property bool card; required property bool bare; required property bool lead
                required property bool figureBelow; required property real figureBelowScale
                x: (list.width - width) / 2
                width: screen.bodyWidth
                height: lineItem.implicitHeight + (cardLineDelegate.role === StockLineRole.CardTitle && cardLineDelegate.index > 0 ? 12 : 0)
                color: screen.c.card
                Rectangle { visible: cardLineDelegate.role === StockLineRole.CardTitle && cardLineDelegate.index > 0; width: parent.width; height: 12; color: screen.c.page }
                StockLine {
                    id: lineItem
                    x: 12
                    y: cardLineDelegate.role === StockLineRole.CardTitle && cardLineDelegate.index > 0 ? 12 : 0
                    width: parent.width - 24
                    line: cardLineDelegate
                    tones: screen.c; ctx: screen.ctx
                    onActed: (action) => viewState.act(action)
                }
            }
            footer: listFoot.component
        }
    }
}
