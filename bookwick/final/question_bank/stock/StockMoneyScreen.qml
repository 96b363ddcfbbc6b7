pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.StockQuestions

// Where the stock value sits on a day: godowns, stock groups or items ranked by value at cost, or the items
// of one godown or group. The search and the row-count chips stay while a read runs; the lines (hero, rows,
// reconciliation, notes) are worded in C++. Drawn in the app theme.
//   companyGuid, companyName, asOnYmd / toYmd, grouping, godownGuid / godownName, groupGuid / groupKey /
//   groupName, api / call / rpc: as the router or a drill sends them.
Rectangle {
    id: screen
    objectName: "stockMoneyScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string asOnYmd
    property string toYmd
    property string grouping: "godowns"
    property string godownGuid
    property string godownName
    property string groupGuid
    property string groupKey
    property string groupName
    property var api: undefined
    property var call: undefined
    property var rpc: undefined
    readonly property var ctx: AppTypography.context
    // The theme's colours, read again when the theme changes.
    readonly property var c: AppTypography.isDark, viewState.colours
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    color: c.page

    StockMoneyScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, asOnYmd: asOnYmd, toYmd: toYmd,
                                            grouping: grouping, godownGuid: godownGuid, godownName: godownName,
                                            groupGuid: groupGuid, groupKey: groupKey, groupName: groupName,
                                            api: api, call: call, rpc: rpc })
    Component.onDestruction: viewState.close()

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
                spacing: 10
                bottomPadding: 6
                // The header's part takes the new height after the header: keep the top once it has.
                Connections {
                    target: listHeadRoot.parent
                    function onHeightChanged() { if (!list.moving && list.contentY <= 0) list.positionViewAtBeginning() }
                }
                TextField {
                    objectName: "stock-money-search"
                    x: (list.width - width) / 2
                    width: screen.bodyWidth
                    height: Math.max(44, contentHeight + topPadding + bottomPadding)
                    placeholderText: viewState.searchHint
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    color: screen.c.ink
                    placeholderTextColor: screen.c.muted
                    leftPadding: 36
                    font: AppTypography.reportBody(screen.ctx).font
                    background: Rectangle { radius: 10; color: screen.c.card; border.color: activeFocus ? screen.c.accent : screen.c.border }
                    QbGlyph { kind: "search"; width: 18; height: 18; x: 10; anchors.verticalCenter: parent.verticalCenter }
                    text: viewState.search
                    onTextEdited: viewState.search = text
                }
                Flow {
                    objectName: "stock-money-row-limit"
                    visible: viewState.chips.count > 0
                    x: (list.width - width) / 2
                    width: screen.bodyWidth
                    spacing: 8
                    Repeater {
                        model: viewState.chips
                        delegate: VButton {
                            required property string chipKey
                            required property string chipLabel
                            required property int count
                            required property bool selected
                            role: VButton.Primary
                            textStyle: AppTypography.style("reportAction", screen.ctx, !selected ? screen.c.accent : screen.c.card, undefined, undefined, Font.Normal)
                            fill: !selected ? "transparent" : screen.c.accent
                            borderColor: !selected ? screen.c.accent : "transparent"; borderWidth: 1
                            radius: 8; padding: 14; labelInset: 8; verticalPadding: 8; minHeight: 40
                            alignment: Qt.AlignHCenter; elide: Text.ElideRight; inactiveOpacity: 0.4; ringColor: screen.c.accent
                            objectName: chipKey
                            text: chipLabel
                            onTapped: viewState.chooseRows(count)
                        }
                    }
                }
            }
        }
    }
    ViewPart {
        id: listFoot
        sourceComponent: Component {
            Column {
                width: list.width
                topPadding: 12
                spacing: 10
                BusyIndicator {
                    objectName: "stockMoneyLoading"
                    visible: viewState.loading
                    running: visible
                    anchors.horizontalCenter: parent.horizontalCenter
                }
                Column {
                    objectName: "stockMoneyFailed"
                    visible: viewState.failed
                    x: (list.width - width) / 2
                    width: screen.bodyWidth
                    spacing: 10
                    Line { objectName: "stockMoneyError"; width: parent.width; horizontalAlignment: Text.AlignHCenter; text: viewState.failureText }
                    RetryAction {
                        objectName: "stockMoneyRetry"
                        anchors.horizontalCenter: parent.horizontalCenter
                        font: AppTypography.style("reportAction", screen.ctx, screen.c.card, undefined, undefined, Font.Normal).font
                        color: screen.c.card; fill: screen.c.accent; padding: 14; minHeight: 40
                        onRetried: viewState.retry()
                    }
                }
                Item { width: 1; height: 24 }
            }
        }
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
            title: viewState.title
            titleName: "stockMoneyTitle"
            infoTip: "About this answer"
            infoShown: viewState.answered
            onInfo: viewState.act("about")
        }
        reportState: viewState
        inlineStates: true

        ListView {
            id: list
            objectName: "stockMoneyList"
            anchors.fill: parent
            clip: true
            model: viewState.lines
            boundsBehavior: Flickable.StopAtBounds
            header: listHead.component
            delegate: Rectangle {
                id: chipDelegate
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
                color: chipDelegate.role === StockLineRole.Summary && chipDelegate.action.startsWith("open:") ? screen.c.card : "transparent"
                StockLine {
                    id: lineItem
                    x: 12
                    width: parent.width - 24
                    line: chipDelegate
                    tones: screen.c; ctx: screen.ctx
                    onActed: (action) => viewState.act(action)
                }
            }
            footer: listFoot.component
        }
    }
}
