pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Purchase

// An item's purchase rate over a period: the latest month against the earliest, the weighted monthly rate as
// a chart with a selectable month, and every month, each opening its bills. The state words every text and
// places the chart; the page draws in the app theme.
Rectangle {
    id: screen
    objectName: "purchaseRateTrendScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string itemGuid
    property string itemLabel
    property string itemName
    property string fromYmd
    property string toYmd
    property var api: undefined
    property var call: undefined
    readonly property var ctx: AppTypography.context
    // The theme's colours, read again when the theme changes.
    readonly property var c: AppTypography.isDark, viewState.colours
    readonly property real textScale: AppTypography.scale
    color: c.page
    focus: true

    Keys.onEscapePressed: (event) => { event.accepted = true; Navigator.back() }
    Keys.onBackPressed: (event) => { event.accepted = true; Navigator.back() }

    PurchaseRateTrendScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, itemGuid: itemGuid,
                                            itemLabel: itemLabel !== "" ? itemLabel : itemName, fromYmd: fromYmd,
                                            toYmd: toYmd, api: api !== undefined ? api : call })
    Component.onDestruction: viewState.close()

    // The page's buttons: the report action's label centred in corners of 8, 14 either side (the label kept 8
    // from each edge, cut short when narrower), 8 above and below in 40 at least; outlined in the accent;
    // at 0.4 while it takes no taps.
    VButtonLook {
        id: outlineLook
        readonly property var style: AppTypography.style("reportAction", screen.ctx, screen.c.accent, undefined, undefined, Font.Normal)
        font: style.font
        color: style.color
        fill: "transparent"
        borderColor: screen.c.accent
        borderWidth: 1
        radius: 8
        padding: 14
        labelInset: 8
        verticalPadding: 8
        minHeight: 40
        elide: Text.ElideRight
        inactiveOpacity: 0.4
    }
    component Card: Rectangle {
        default property alias content: inner.data
        width: parent ? parent.width : 0
        height: inner.implicitHeight + 28
        radius: 12
        color: screen.c.card
        border.color: screen.c.border
        Column { id: inner; x: 14; y: 14; width: parent.width - 28; spacing: 6 }
    }
    component Line: StyledText {
        width: parent ? parent.width : 0
        role: "reportBody"; context: screen.ctx
        visible: text !== ""
        wrapMode: Text.Wrap
    }

    Rectangle {
        id: bar
        width: parent.width
        height: 56
        color: screen.c.page
        z: 2
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: screen.c.border }
        VButton {
            role: VButton.Secondary
            look: outlineLook
            id: backButton
            objectName: "backButton"
            x: 8; anchors.verticalCenter: parent.verticalCenter
            text: "‹ Back"; tip: "Back"
            Accessible.name: "Back"
            onTapped: Navigator.back()
        }
        StyledText {
            objectName: "purchase-rate-title"
            anchors.left: backButton.right; anchors.leftMargin: 8
            anchors.right: parent.right; anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            role: "reportTitle"; context: screen.ctx
            text: "Purchase rate"
            elide: Text.ElideRight
        }
    }

    Flickable {
        id: body
        objectName: "purchase-rate-scroll"
        anchors.top: bar.bottom; anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            x: 16; y: 16
            width: body.width - 32
            spacing: 12
            Line { objectName: "purchase-rate-company"; text: viewState.companyName }
            StyledText { objectName: "purchase-rate-item"; width: parent.width; role: "reportTitle"; context: screen.ctx
                         text: viewState.itemName; wrapMode: Text.Wrap }
            FinalDateControl {
                width: parent.width
                selection: viewState.period
                showShortcuts: true
                tones: screen.c
                ctx: screen.ctx
                onPeriodChosen: (period) => viewState.dateChanged(period)
                Component.onCompleted: viewState.attachPeriodControl(controlState)
            }
            ProgressBar { objectName: "purchase-rate-progress"; width: parent.width; indeterminate: true
                          visible: viewState.loading }
            Card {
                objectName: "purchase-rate-failed"
                visible: viewState.failed
                Line { text: "Purchase rates could not be read." }
                VButton { role: VButton.Secondary; look: outlineLook; objectName: "purchase-rate-retry"; text: "Retry"; onTapped: viewState.retry() }
            }
            // The comparison card.
            Card {
                id: cmpCard
                objectName: "purchase-rate-comparison"
                visible: viewState.hasAnswer
                readonly property var cmp: viewState.comparison
                StyledText { role: "chartMeta"; context: screen.ctx; width: parent.width; text: "PURCHASE RATE CHANGE" }
                StyledText { objectName: "purchase-rate-headline"; width: parent.width; role: "reportTitle"; context: screen.ctx
                             text: cmpCard.cmp.headline || ""; wrapMode: Text.Wrap }
                Column {
                    width: parent.width
                    visible: !!cmpCard.cmp.available
                    spacing: 4
                    StyledText { objectName: "purchase-rate-latest"; width: parent.width; role: "reportHero"; context: screen.ctx
                                 size: screen.width < 360 ? 27 : 34; text: cmpCard.cmp.latest || ""; wrapMode: Text.Wrap }
                    Line { text: cmpCard.cmp.latestMonth || "" }
                    Line { objectName: "purchase-rate-change"; text: cmpCard.cmp.change || "" }
                    Line { text: cmpCard.cmp.earlier || "" }
                }
                Line { objectName: "purchase-rate-basis"; role: "caption"; text: cmpCard.cmp.basis || "" }
                VButton { role: VButton.Secondary; look: outlineLook; objectName: "purchase-rate-info"; visible: !!cmpCard.cmp.hasInfo; text: "ⓘ How this is calculated"
                          onTapped: infoSheet.open() }
            }
            // The months card.
            Card {
                id: monthsCard
                objectName: "purchase-rate-months"
                visible: viewState.hasAnswer && viewState.months.count > 0
                readonly property var block: visible ? viewState.chart(width - 28, screen.textScale) : viewState.noChart
                StyledText { objectName: "purchase-rate-chart-heading"; width: parent.width; role: "reportSection"; context: screen.ctx
                             text: "Monthly purchase rates" }
                Line { objectName: "purchase-rate-chart-note"; visible: monthsCard.block.mode !== PurchaseRateTrendScreenState.Chart; text: monthsCard.block.message || "" }
                Line { visible: monthsCard.block.mode === PurchaseRateTrendScreenState.Chart; role: "caption"; text: monthsCard.block.unitLine || "" }
                Line { objectName: "purchase-rate-swipe"; visible: monthsCard.block.mode === PurchaseRateTrendScreenState.Chart && !!monthsCard.block.swipe
                       role: "caption"; text: "Swipe across the timeline to see all months." }
                Flickable {
                    id: timeline
                    objectName: "purchase-rate-timeline-scroll"
                    visible: monthsCard.block.mode === PurchaseRateTrendScreenState.Chart
                    readonly property var g: monthsCard.block.geometry
                    width: parent.width
                    height: visible ? (g.height || 0) + 10 : 0
                    contentWidth: g.width || 0
                    contentHeight: height
                    clip: true
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    // It opens at its right end: the latest months show first.
                    onContentWidthChanged: contentX = Math.max(0, contentWidth - width)
                    PurchaseRateChart {
                        objectName: "purchase-rate-timeline"
                        width: timeline.g.width || 0
                        height: timeline.height
                        geometry: timeline.g
                        lineColor: screen.c.expense
                        ringColor: screen.c.card
                        gridColor: screen.c.border
                        labelColor: screen.c.muted
                        fontPixels: 11 * screen.textScale
                        TapHandler { onTapped: (point) => viewState.tapChart(point.position.x, monthsCard.width - 28, screen.textScale) }
                    }
                }
                Line { visible: monthsCard.block.mode === PurchaseRateTrendScreenState.Chart; role: "caption"
                       text: "Rate axis zoomed to show changes. Gaps mean no complete rate." }
                Rectangle {
                    id: selectedTile
                    objectName: "purchase-rate-selected-month"
                    visible: monthsCard.block.mode === PurchaseRateTrendScreenState.Chart
                    readonly property var tile: monthsCard.block.tile
                    width: parent.width
                    height: tileColumn.implicitHeight + 20
                    radius: 10
                    color: screen.c.page
                    Column {
                        id: tileColumn
                        x: 12; y: 10; width: parent.width - 24; spacing: 2
                        Line { text: selectedTile.tile.month || "" }
                        StyledText { width: parent.width; role: "reportMetric"; context: screen.ctx; text: selectedTile.tile.rate || "" }
                        StyledText { width: parent.width; role: "reportAction"; context: screen.ctx; tint: screen.c.accent
                                     text: selectedTile.tile.vouchers || "" }
                    }
                    MouseArea { anchors.fill: parent; onClicked: viewState.openSelected() }
                }
                Line { role: "caption"; text: "Tap a month to see its purchase vouchers." }
                Repeater {
                    model: viewState.months
                    delegate: Column {
                        id: monthRow
                        required property var row
                        readonly property var modelData: row
                        width: monthsCard.width - 28
                        Rectangle { width: parent.width; height: 1; color: screen.c.border }
                        Item {
                            objectName: monthRow.modelData.key
                            width: parent.width
                            height: monthColumn.implicitHeight + 16
                            Column {
                                id: monthColumn
                                y: 8; width: parent.width; spacing: 2
                                Line { text: monthRow.modelData.month }
                                StyledText { width: parent.width; role: "reportMetric"; context: screen.ctx; text: monthRow.modelData.rate; wrapMode: Text.Wrap }
                                Line { role: "caption"; text: monthRow.modelData.message }
                                StyledText { width: parent.width; role: "reportAction"; context: screen.ctx; tint: screen.c.accent
                                             text: monthRow.modelData.vouchers }
                            }
                            MouseArea { anchors.fill: parent; onClicked: viewState.openMonth(monthRow.modelData.index) }
                        }
                    }
                }
            }
        }
    }

    BottomSheet {
        id: infoSheet
        objectName: "purchase-rate-info-sheet"
        sheetColor: screen.c.card
        edgeColor: screen.c.border
        dragHandle: true
        maxHeightRatio: 0.85
        contentItem: InfoSheetBody {}
    }

    component InfoSheetBody: Flickable {
        implicitHeight: infoColumn.implicitHeight + 32
        contentHeight: infoColumn.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: infoColumn
            x: 16; y: 16
            width: parent.width - 32
            spacing: 8
            StyledText { objectName: "purchase-rate-info-title"; width: parent.width; role: "reportTitle"; context: screen.ctx
                         text: "Purchase rates" }
            Repeater { model: infoSheet.visible ? viewState.info : []
                       delegate: Line { required property string modelData; role: "caption"; text: modelData } }
            VButton { role: VButton.Secondary; look: outlineLook; objectName: "purchase-rate-info-close"; text: "Close"; onTapped: infoSheet.close() }
        }
    }
}
