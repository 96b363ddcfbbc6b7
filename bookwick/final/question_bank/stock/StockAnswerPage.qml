pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.StockQuestions

// The frame of the one-answer stock pages: the bar, the lines worded in C++ (cards where a line asks for
// one), a spinner while the first read runs, the failure card with "Retry", and a thin progress bar while a
// further page reads. Drawn in the app theme.
//   pageState: the state (title, lines, loading, failed, failureText, colours; act(), retry());
//   prefix: the object names' prefix; busy: a further page reads.
Rectangle {
    id: page
    property var pageState
    property string prefix: "stockAnswer"
    property bool busy: false
    property bool failed: false
    property string failureText: ""
    readonly property var ctx: AppTypography.context
    // The theme's colours, read again when the theme changes.
    readonly property var c: AppTypography.isDark, pageState.colours
    readonly property real bodyWidth: Math.min(page.width, 760) - 32
    color: c.page

    component Line: StyledText {
        role: "reportBody"
        context: page.ctx
        tint: page.c.ink
        wrapMode: Text.Wrap
    }

    ViewPart {
        id: listHead
        sourceComponent: Component { Item { width: list.width; height: 12 } }
    }
    ViewPart {
        id: listFoot
        sourceComponent: Component {
            Column {
                width: list.width
                topPadding: 12
                spacing: 10
                ProgressBar {
                    objectName: page.prefix + "PageLoading"
                    visible: page.busy
                    indeterminate: true
                    x: (list.width - width) / 2
                    width: page.bodyWidth
                    height: 4
                }
                BusyIndicator {
                    objectName: page.prefix + "Loading"
                    visible: page.pageState.loading
                    running: visible
                    anchors.horizontalCenter: parent.horizontalCenter
                }
                Rectangle {
                    objectName: page.prefix + "Failed"
                    visible: page.failed
                    x: (list.width - width) / 2
                    width: page.bodyWidth
                    height: failedColumn.implicitHeight + 24
                    radius: 10
                    color: page.c.card
                    border.color: page.c.border
                    Column {
                        id: failedColumn
                        x: 12; y: 12
                        width: parent.width - 24
                        spacing: 10
                        Line { objectName: page.prefix + "Error"; width: parent.width; horizontalAlignment: Text.AlignHCenter; text: page.failureText }
                        VButton {
                            role: VButton.Primary
                            textStyle: AppTypography.style("reportAction", page.ctx, page.c.card, undefined, undefined, Font.Normal)
                            fill: page.c.accent
                            borderColor: "transparent"; borderWidth: 0
                            radius: 8; padding: 14; labelInset: 8; verticalPadding: 8; minHeight: 40
                            alignment: Qt.AlignHCenter; elide: Text.ElideRight; inactiveOpacity: 0.4; ringColor: page.c.accent
                            objectName: page.prefix + "Retry"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "Retry"
                            onTapped: page.pageState.retry()
                        }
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
            fill: page.c.page; lineColor: page.c.border; accent: page.c.accent
            backStyle: AppTypography.style("reportAction", page.ctx, page.c.accent, undefined, undefined, Font.Normal)
            titleStyle: AppTypography.style("reportTitle", page.ctx, undefined, undefined, undefined, Font.Normal)
            minHeight: 64; titleRoom: 20; infoName: "stockInfo"; z: 2
            title: page.pageState.title
            titleName: page.prefix + "Title"
        }
        inlineStates: true

        ListView {
            id: list
            objectName: page.prefix + "List"
            anchors.fill: parent
            clip: true
            model: page.pageState.lines
            boundsBehavior: Flickable.StopAtBounds
            header: listHead.component
            spacing: 4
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
                width: page.bodyWidth
                height: lineItem.implicitHeight + (lineDelegate.card ? 12 : 0)
                radius: 10
                color: lineDelegate.card ? page.c.card : "transparent"
                border.color: lineDelegate.card ? page.c.border : "transparent"
                StockLine {
                    id: lineItem
                    x: 12
                    y: lineDelegate.card ? 6 : 0
                    width: parent.width - 24
                    line: lineDelegate
                    tones: page.c; ctx: page.ctx
                    onActed: (action) => page.pageState.act(action)
                }
            }
            footer: listFoot.component
        }
    }
}
