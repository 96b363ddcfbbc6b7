pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.Final.StockQuestions

// One item's stock movement, or its item stock summary: the item picker until an item is loaded, then the
// period control over the report lines the state words. Drawn in the app theme.
//   companyGuid, companyName, fromYmd, toYmd, itemGuid, requireGross, api / call: as the openers send them.
Rectangle {
    id: screen
    objectName: "stockMovementScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string itemGuid
    property bool requireGross: false
    property var api: undefined
    property var call: undefined
    readonly property var ctx: AppTypography.context
    // The theme's colours, read again when the theme changes.
    readonly property var c: AppTypography.isDark, viewState.colours
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    color: c.page

    StockMovementScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                                            itemGuid: itemGuid, requireGross: requireGross, api: api, call: call })
    Component.onDestruction: viewState.setShown(false)

    component Line: StyledText {
        role: "reportBody"
        context: screen.ctx
        tint: screen.c.ink
        wrapMode: Text.Wrap
    }
    component Failure: Column {
        property string text
        property string retryName: "stockMovementRetry"
        spacing: 10
        Line { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: parent.text }
        RetryAction {
            objectName: parent.retryName
            anchors.horizontalCenter: parent.horizontalCenter
            font: AppTypography.style("reportAction", screen.ctx, screen.c.card, undefined, undefined, Font.Normal).font
            color: screen.c.card; fill: screen.c.accent; padding: 14; minHeight: 40
            onRetried: viewState.retry()
        }
    }

    ViewPart {
        id: reportHead
        sourceComponent: Component {
            Column {
                id: reportHeadRoot
                width: report.width
                topPadding: 12
                bottomPadding: 8
                spacing: 8
                // The header's part takes the new height after the header: keep the top once it has.
                Connections {
                    target: reportHeadRoot.parent
                    function onHeightChanged() { if (!report.moving && report.contentY <= 0) report.positionViewAtBeginning() }
                }
                Line {
                    visible: viewState.summary
                    x: (report.width - width) / 2
                    width: screen.bodyWidth
                    role: "reportName"
                    text: viewState.companyName
                }
                FinalDateControl {
                    objectName: "stock-movement-common-date-control"
                    x: (report.width - width) / 2
                    width: screen.bodyWidth
                    rangeKey: "final-date-applied"
                    tones: screen.c; ctx: screen.ctx
                    selection: viewState.selection
                    onPeriodChosen: (period) => viewState.changePeriod(period)
                    Component.onCompleted: viewState.attachPeriodControl(controlState)
                }
                Column {
                    visible: viewState.busy || viewState.reportFailed
                    x: (report.width - width) / 2
                    width: screen.bodyWidth
                    spacing: 8
                    Line { width: parent.width; role: "reportName"; text: viewState.companyName; visible: !viewState.summary }
                    Line { width: parent.width; text: viewState.itemName }
                    Failure {
                        visible: viewState.reportFailed
                        width: parent.width
                        retryName: "stock-movement-retry"
                        text: viewState.errorText
                    }
                }
            }
        }
    }
    ViewPart {
        id: reportFoot
        sourceComponent: Component { Item { width: 1; height: 24 } }
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        statesOverBar: true
        defaultFailed: false
        loadingShown: viewState.view === StockMovementScreenState.Spinner
        failedShown: viewState.view === StockMovementScreenState.Failed
        emptyShown: false
        loadedShown: true
        barItem: PageBar {
            ownLook: true
            fill: screen.c.page; lineColor: screen.c.border; accent: screen.c.accent
            backStyle: AppTypography.style("reportAction", screen.ctx, screen.c.accent, undefined, undefined, Font.Normal)
            titleStyle: AppTypography.style("reportTitle", screen.ctx, undefined, undefined, undefined, Font.Normal)
            minHeight: 64; titleRoom: 20; infoName: "stockInfo"; z: 2
            title: viewState.title
            titleName: "stockMovementTitle"
        }
        loadingContent: BusyIndicator {
            objectName: "stockMovementLoading"
            visible: viewState.view === StockMovementScreenState.Spinner
            running: visible
            anchors.centerIn: parent
        }
        failedContent: Failure {
            objectName: "stockMovementFailed"
            visible: viewState.view === StockMovementScreenState.Failed
            width: screen.bodyWidth
            x: (screen.width - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            text: viewState.errorText
        }

        // The item picker.
        Flickable {
            objectName: "stockMovementPicker"
            visible: viewState.view === StockMovementScreenState.Picker
            anchors.fill: parent
            contentHeight: pickerColumn.height + 32
            clip: true
            Column {
                id: pickerColumn
                width: screen.bodyWidth
                x: (screen.width - width) / 2
                y: 16
                spacing: 12
                Line { width: parent.width; role: "reportName"; text: viewState.companyName }
                TextField {
                    objectName: "stockMovementSearch"
                    width: parent.width
                    height: Math.max(44, contentHeight + topPadding + bottomPadding)
                    placeholderText: "Search stock items"
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    color: screen.c.ink
                    placeholderTextColor: screen.c.muted
                    font: AppTypography.reportBody(screen.ctx).font
                    background: Rectangle { radius: 10; color: screen.c.card; border.color: screen.c.border }
                    text: viewState.search
                    onTextEdited: viewState.search = text
                }
                Rectangle {
                    width: parent.width
                    height: pickerRows.height
                    radius: 12
                    color: screen.c.card
                    border.color: screen.c.border
                    Column {
                        id: pickerRows
                        width: parent.width
                        Repeater {
                            // Made only while the picker shows: a report's reply carries every item of the company.
                            model: viewState.view === StockMovementScreenState.Picker ? viewState.pickerRows : null
                            delegate: Item {
                                id: pickerRowDelegate
                                required property string guid
                                required property string name
                                required property string unit
                                objectName: "stock-movement-item-" + guid
                                width: pickerRows.width
                                height: pickText.height + 20
                                Column {
                                    id: pickText
                                    x: 14; y: 10
                                    width: parent.width - 48
                                    Line { width: parent.width; text: pickerRowDelegate.name }
                                    Line { width: parent.width; role: "caption"; tint: screen.c.muted; text: pickerRowDelegate.unit }
                                }
                                Line { x: parent.width - 26; anchors.verticalCenter: parent.verticalCenter; tint: screen.c.muted; text: "›" }
                                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: screen.c.border }
                                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: viewState.pick(pickerRowDelegate.guid) }
                            }
                        }
                    }
                }
            }
        }

        // The report in its frame: the period control, then the lines.
        Item {
            objectName: "stockMovementReport"
            visible: viewState.view === StockMovementScreenState.Report
            anchors.fill: parent
            Rectangle {
                objectName: "stockMovementProgress"
                visible: viewState.busy
                width: parent.width; height: 3
                color: screen.c.accent
            }
            ListView {
                id: report
                anchors.fill: parent
                clip: true
                // Only the lines in view are made: a report's reply is drawn at once, the rest made as it scrolls.
                cacheBuffer: 0
                model: viewState.lines
                boundsBehavior: Flickable.StopAtBounds
                header: reportHead.component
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
                    x: (report.width - width) / 2
                    width: screen.bodyWidth
                    height: lineItem.implicitHeight
                    color: lineDelegate.role === StockLineRole.Company || lineDelegate.role === StockLineRole.ItemLink || lineDelegate.role === StockLineRole.ItemChange || lineDelegate.role === StockLineRole.Link
                           || lineDelegate.role === StockLineRole.Heading ? "transparent" : screen.c.card
                    StockLine {
                        id: lineItem
                        x: 12
                        width: parent.width - 24
                        line: lineDelegate
                        tones: screen.c; ctx: screen.ctx
                        onActed: (action) => viewState.act(action)
                    }
                }
                footer: reportFoot.component
            }
        }
    }
}
