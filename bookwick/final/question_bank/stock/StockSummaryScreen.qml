pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.StockQuestions

// Every stock item's closing quantity and value over a period: the period control, a search, row-count
// chips and the count line, then the items in one card, each unfolding to its movement. Drawn in the app theme.
//   companyGuid, companyName, fromYmd, toYmd, api / call: as the router sends them.
Rectangle {
    id: screen
    objectName: "stockSummaryScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var api: undefined
    property var call: undefined
    readonly property var ctx: AppTypography.context
    // The theme's colours, read again when the theme changes.
    readonly property var c: AppTypography.isDark, viewState.colours
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    color: c.page

    StockSummaryScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd,
                                            toYmd: toYmd, api: api, call: call })
    Component.onDestruction: viewState.setShown(false)

    component Line: StyledText {
        role: "reportBody"
        context: screen.ctx
        tint: screen.c.ink
        wrapMode: Text.Wrap
    }

    Column {
        id: head
        y: frame.bodyTop + 12
        x: (screen.width - width) / 2
        width: screen.bodyWidth
        spacing: 8
        Line { objectName: "stockSummaryCompany"; width: parent.width; role: "reportName"; text: viewState.companyName }
        FinalDateControl {
            objectName: "stock-summary-dates"
            width: parent.width
            rangeKey: "final-date-applied"
            tones: screen.c; ctx: screen.ctx
            selection: viewState.selection
            onPeriodChosen: (period) => viewState.changePeriod(period)
            Component.onCompleted: viewState.attachPeriodControl(controlState)
        }
    }

    ViewPart {
        id: listHead
        sourceComponent: Component {
            Column {
                id: listHeadRoot
                width: list.width
                spacing: 10
                bottomPadding: 10
                // A header that grows (the chips arriving) keeps the list at its top rather than under it.
                // The header's part takes the new height after the header: keep the top once it has.
                Connections {
                    target: listHeadRoot.parent
                    function onHeightChanged() { if (!list.moving && list.contentY <= 0) list.positionViewAtBeginning() }
                }
                TextField {
                    objectName: "stock-summary-search"
                    x: (list.width - width) / 2
                    width: screen.bodyWidth
                    height: Math.max(44, contentHeight + topPadding + bottomPadding)
                    placeholderText: "Search every item"
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    color: screen.c.ink
                    placeholderTextColor: screen.c.muted
                    leftPadding: 36
                    font: AppTypography.reportBody(screen.ctx).font
                    background: Rectangle { radius: 10; color: screen.c.card; border.color: screen.c.border }
                    QbGlyph { kind: "search"; width: 18; height: 18; x: 10; anchors.verticalCenter: parent.verticalCenter }
                    text: viewState.search
                    onTextEdited: viewState.search = text
                }
                Flow {
                    objectName: "stockSummaryChips"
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
                Item {
                    x: (list.width - width) / 2
                    width: screen.bodyWidth
                    height: Math.max(showing.implicitHeight, columnTitle.implicitHeight)
                    Line { id: showing; objectName: "stock-summary-showing"; role: "caption"; tint: screen.c.muted; text: viewState.countLine }
                    Line {
                        id: columnTitle
                        visible: viewState.columnTitleShown
                        anchors.right: parent.right
                        role: "caption"; tint: screen.c.muted
                        text: "Closing quantity & value"
                    }
                }
                Line {
                    objectName: "stockSummaryEmpty"
                    visible: viewState.emptyLine !== ""
                    x: (list.width - width) / 2
                    width: screen.bodyWidth
                    horizontalAlignment: Text.AlignHCenter
                    text: viewState.emptyLine
                }
            }
        }
    }
    ViewPart {
        id: listFoot
        sourceComponent: Component {
            Item {
                width: list.width
                height: more.visible ? more.height + 24 : 24
                VButton {
                    id: more
                    role: VButton.Text
                    textStyle: AppTypography.style("reportAction", screen.ctx, screen.c.accent, undefined, undefined, Font.Normal)
                    radius: 8; padding: 14; labelInset: 8; verticalPadding: 8; minHeight: 40
                    alignment: Qt.AlignHCenter; elide: Text.ElideRight; inactiveOpacity: 0.4; ringColor: color
                    objectName: "stock-summary-load-more"
                    visible: viewState.loadMoreShown
                    x: (list.width - width) / 2
                    width: screen.bodyWidth
                    text: "Load more items"
                    onTapped: viewState.loadMore()
                }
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
            title: "Stock summary"
            titleName: "stockSummaryTitle"
            infoTip: "About stock summary"
            infoShown: viewState.hasInformation
            onInfo: viewState.about()
        }
        reportState: viewState
        statesOverBar: true
        defaultFailed: false
        loadingContent: BusyIndicator {
            objectName: "stockSummaryLoading"
            visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
            running: visible
            anchors.horizontalCenter: parent.horizontalCenter
            y: head.y + head.height + 24
        }
        failedContent: Column {
            objectName: "stockSummaryFailed"
            width: screen.bodyWidth
            x: (screen.width - width) / 2
            y: head.y + head.height + 24
            spacing: 10
            Line { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: "Stock summary could not be loaded." }
            RetryAction {
                objectName: "stockSummaryRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                font: AppTypography.style("reportAction", screen.ctx, screen.c.card, undefined, undefined, Font.Normal).font
                color: screen.c.card; fill: screen.c.accent; padding: 14; minHeight: 40
                onRetried: viewState.retry()
            }
        }

        ListView {
            id: list
            objectName: "stock-summary-list"
            // Only the rows in view are made: a keystroke that changes them all then makes no rows below the fold.
            cacheBuffer: 0
            anchors.fill: parent
            anchors.topMargin: head.height + 20
            clip: true
            model: viewState.rows
            boundsBehavior: Flickable.StopAtBounds
            header: listHead.component
            delegate: Rectangle {
                id: rowItem
                required property int index
                required property string guid
                required property string name
                required property string quantity
                required property string unit
                required property string valueText
                required property string valueNote
                required property bool stockChanged
                required property bool unfolded
                required property string foldTip
                required property string panelTitle
                required property string opening
                required property string inward
                required property string outward
                required property string reasonLine
                objectName: "stock-summary-item-" + guid
                x: (list.width - width) / 2
                width: screen.bodyWidth
                height: rowColumn.height
                color: screen.c.card
                border.color: screen.c.border
                Column {
                    id: rowColumn
                    width: parent.width
                    Item {
                        width: parent.width
                        height: Math.max(figures.height, fold.height) + 24
                        MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: viewState.openItem(rowItem.guid) }
                        Column {
                            id: figures
                            x: 14; y: 12
                            width: parent.width - fold.width - 34
                            spacing: 6
                            Line { width: parent.width; role: "reportName"; text: rowItem.name }
                            Item {
                                width: parent.width
                                height: Math.max(qtyColumn.height, valueColumn.height)
                                Column {
                                    id: qtyColumn
                                    width: parent.width / 2
                                    Line { role: "caption"; tint: screen.c.muted; text: "Quantity" }
                                    Line { objectName: "stockSummaryQuantity"; width: parent.width; role: "reportMetric"; text: rowItem.quantity }
                                    Line { visible: rowItem.unit !== ""; role: "caption"; tint: screen.c.muted; text: rowItem.unit }
                                }
                                Column {
                                    id: valueColumn
                                    anchors.right: parent.right
                                    width: parent.width / 2
                                    Line { width: parent.width; horizontalAlignment: Text.AlignRight; role: "caption"; tint: screen.c.muted; text: "Value" }
                                    Line { objectName: "stockSummaryValue"; width: parent.width; horizontalAlignment: Text.AlignRight; role: "reportMetric"; text: rowItem.valueText }
                                    Line { objectName: "stockSummaryValueNote"; visible: rowItem.valueNote !== ""; width: parent.width; horizontalAlignment: Text.AlignRight; role: "caption"; tint: screen.c.muted; text: rowItem.valueNote }
                                }
                            }
                        }
                        VButton {
                            id: fold
                            role: VButton.Text
                            textStyle: AppTypography.style("reportAction", screen.ctx, screen.c.accent, undefined, undefined, Font.Normal)
                            radius: 8; padding: 14; labelInset: 8; verticalPadding: 8; minHeight: 40
                            alignment: Qt.AlignHCenter; elide: Text.ElideRight; inactiveOpacity: 0.4; ringColor: color
                            objectName: "stock-summary-expand-" + rowItem.guid
                            x: parent.width - width - 10
                            anchors.verticalCenter: parent.verticalCenter
                            width: 44
                            text: rowItem.unfolded ? "▴" : "▾"
                            tip: rowItem.foldTip
                            onTapped: viewState.toggle(rowItem.guid)
                        }
                    }
                    // Made only for the rows that show them: a row stays light to create while typing.
                    BoundLoader {
                        active: rowItem.stockChanged
                        width: parent.width
                        sourceComponent: VButton {
                            role: VButton.Text
                            textStyle: AppTypography.style("reportAction", screen.ctx, screen.c.accent, undefined, undefined, Font.Normal)
                            radius: 8; padding: 14; labelInset: 8; verticalPadding: 8; minHeight: 40
                            alignment: Qt.AlignHCenter; elide: Text.ElideRight; inactiveOpacity: 0.4; ringColor: color
                            objectName: "stockSummaryChangedRetry"
                            width: parent ? parent.width : 0
                            text: "Stock changed · Retry"
                            onTapped: viewState.retry()
                        }
                    }
                    BoundLoader {
                        active: rowItem.unfolded
                        x: 12
                        width: parent.width - 24
                        sourceComponent: Rectangle {
                            objectName: "stockSummaryPanel"
                            width: parent ? parent.width : 0
                            height: panel.height + 20
                            radius: 8
                            color: screen.c.fill
                            Column {
                                id: panel
                                x: 10; y: 10
                                width: parent.width - 20
                                spacing: 8
                                Line { width: parent.width; role: "caption"; tint: screen.c.muted; text: rowItem.panelTitle }
                                Flow {
                                    id: flow
                                    readonly property bool oneLine: width >= 260 && 14 * AppTypography.scale <= 20
                                    width: parent.width
                                    spacing: oneLine ? 0 : 20
                                    Repeater {
                                        model: [{ caption: "Opening", value: rowItem.opening }, { caption: "+ Inward", value: rowItem.inward },
                                                { caption: "− Outward", value: rowItem.outward }]
                                        delegate: Column {
                                            id: columnDelegate
                                            required property var modelData
                                            width: flow.oneLine ? flow.width / 3 : implicitWidth
                                            bottomPadding: flow.oneLine ? 0 : 12
                                            Line { role: "caption"; tint: screen.c.muted; text: columnDelegate.modelData.caption }
                                            Line { role: "reportMetric"; text: columnDelegate.modelData.value }
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Line {
                        objectName: "stockSummaryReason"
                        visible: rowItem.reasonLine !== ""
                        x: 14
                        width: parent.width - 28
                        role: "caption"; tint: screen.c.muted
                        text: rowItem.reasonLine
                    }
                    Item { width: 1; height: rowItem.unfolded || rowItem.reasonLine !== "" ? 10 : 0 }
                }
            }
            footer: listFoot.component
        }
    }
}
