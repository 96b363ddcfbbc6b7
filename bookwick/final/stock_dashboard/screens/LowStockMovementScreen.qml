pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.StockChart
import Velmora.Final.StockDashboard

// "Stock movement": the item's stock and cover, received and issued by month, stock left at month end, the top
// customer and open orders, each leading to its evidence, and the item snapshot.
//   companyGuid, companyName, itemGuid, fromYmd, toYmd, call / api / rpc.
Rectangle {
    id: screen
    objectName: "lowStockMovementScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string itemGuid
    property string fromYmd
    property string toYmd
    property var call
    property var api
    property var rpc
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    readonly property real bodyX: (screen.width - bodyWidth) / 2
    readonly property bool large: StockKit.largeText(AppTypography.scale)
    readonly property var content: viewState.content
    readonly property real s: AppTypography.scale
    color: AppColors.page

    LowStockMovementScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, itemGuid: itemGuid, fromYmd: fromYmd,
                                            toYmd: toYmd, call: call, api: api, rpc: rpc })
    Component.onDestruction: viewState.setShown(false)

    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        inlineStates: true
        barItem: PageBar {
            title: "Stock movement"
            readonly property var layout: StockKit.lowStockAppBar(18 * AppTypography.scale)
            width: parent ? parent.width : 0
            ownLook: true
            fill: AppColors.card
            lineColor: "transparent"
            titleStyle: AppTypography.style("reportTitle", AppTypography.context, undefined, undefined, undefined, Font.Normal)
            titleName: "lowStockTitle"
            titleLines: layout.maxLines
            minHeight: layout.height
            backGlyph: OnbGlyph { kind: "back"; width: 20; height: 20; color: AppColors.accent }
            backName: "lowStockBack"
            backWidth: layout.leadingWidth
            titleGap: layout.titleSpacing
            titleEnd: 48
            infoGlyph: StyledText { role: "deck"; size: 20; weight: 700; tint: AppColors.accent; text: "ⓘ" }
            infoTip: "About this answer"
            infoName: "lowStockInformation"
            onInfo: viewState.openInformation()
        }

        Flickable {
            id: flick
            objectName: "stock-movement-scroll"
            anchors.fill: parent
            clip: true
            contentHeight: body.implicitHeight + 32
            Column {
                id: body
                x: screen.bodyX
                y: 12
                width: screen.bodyWidth
                spacing: 12
                // The period card.
                Column {
                    width: parent.width
                    spacing: 4
                    StyledText { width: parent.width; role: "reportName"; size: 14; wrapMode: Text.Wrap; text: viewState.companyName }
                    Item {
                        objectName: "stock-movement-period"
                        width: parent.width
                        implicitHeight: Math.max(44, periodFlow.implicitHeight)
                        Flow {
                            id: periodFlow
                            width: parent.width
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            StyledText { width: screen.large ? parent.width : implicitWidth; role: "reportBody"; wrapMode: Text.Wrap; text: viewState.periodLine }
                            StyledText { role: "reportAction"; tint: AppColors.accent; text: "Change" }
                        }
                        VTapArea { Accessible.name: viewState.periodLine + ". Change"; onTapped: viewState.choosePeriod() }
                    }
                }
                LowStockFailure { objectName: "stock-movement-failure"; visible: viewState.failed; width: parent.width; onRetry: viewState.retry() }
                StyledText { objectName: "stock-movement-no-item"; visible: viewState.noItem; width: parent.width; role: "reportBody"
                             wrapMode: Text.Wrap; text: "No stock item was chosen." }
                BusyIndicator { objectName: "stock-movement-loading"; visible: !viewState.failed && !viewState.hasReply && !viewState.noItem; running: visible
                                anchors.horizontalCenter: parent.horizontalCenter }
                Column {
                    visible: viewState.hasReply
                    width: parent.width
                    spacing: 12
                    StyledText { objectName: "stock-movement-name"; width: parent.width; role: "reportTitle"; size: 22; wrapMode: Text.Wrap
                                 text: screen.content.name || "" }
                    Rectangle { width: parent.width; height: 1; color: AppColors.border }
                    StockFacts { firstLabel: "In stock"; firstValue: screen.content.inStock || ""; secondLabel: "Stock cover"
                                 secondValue: screen.content.cover || ""; secondColor: AppColors.stockCoverInk }
                    Rectangle { width: parent.width; height: 1; color: AppColors.border }
                    LowStockCard {
                        objectName: "stock-movement-bars-card"
                        StyledText { role: "reportSection"; text: "Received & issued" }
                        StyledText { visible: screen.content.shown && screen.content.monthsEmpty; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap
                                     text: "No monthly movement evidence is available." }
                        Column {
                            id: barsChart
                            visible: screen.content.shown && !screen.content.monthsEmpty
                            width: parent.width
                            spacing: 6
                            readonly property var slots: viewState.barSlots(width, viewState.months.count, screen.s)
                            Row {
                                spacing: 12
                                Row { spacing: 4; Rectangle { width: 10; height: 10; color: AppColors.stockPurple; anchors.verticalCenter: parent.verticalCenter }
                                      StyledText { role: "caption"; text: "Received / stock in" } }
                                Row { spacing: 4; Rectangle { width: 10; height: 10; color: AppColors.stockPurplePale; anchors.verticalCenter: parent.verticalCenter }
                                      StyledText { role: "caption"; text: "Issued / stock out" } }
                            }
                            Row {
                                width: parent.width
                                Item {
                                    width: barsChart.slots.axis; height: 140
                                    StyledText { objectName: "stock-movement-axis-high"; role: "reportChart"; text: screen.content.axisHigh || "" }
                                    StyledText { anchors.bottom: parent.bottom; role: "reportChart"; text: screen.content.axisLow || "" }
                                }
                                Flickable {
                                    id: barScroll
                                    objectName: "stock-movement-bars"
                                    width: parent.width - barsChart.slots.axis
                                    height: 140 + 48
                                    clip: true
                                    contentWidth: barsChart.slots.content
                                    flickableDirection: Flickable.HorizontalFlick
                                    onContentWidthChanged: contentX = Math.max(0, contentWidth - width)
                                    Row {
                                        Repeater {
                                            model: viewState.months
                                            Column {
                                                id: barMonth
                                                required property var model
                                                width: barsChart.slots.slot
                                                // Spoken as one button whose press opens the whole month, with
                                                // "Received movements" and "Issued movements" as further actions.
                                                StockMovementSlot {
                                                    objectName: "stock-movement-slot-" + barMonth.model.month
                                                    width: parent.width; height: 140
                                                    spoken: barMonth.model.spoken
                                                    Accessible.role: Accessible.Button
                                                    Accessible.name: barMonth.model.spoken
                                                    onOpened: (series) => viewState.openMonth(barMonth.model.monthIndex, series)
                                                    StockBarPairItem {
                                                        anchors.fill: parent
                                                        rangeValues: screen.content.rangeValues || []
                                                        received: barMonth.model.received
                                                        issued: barMonth.model.issued
                                                        gridColor: AppColors.border
                                                    }
                                                    TapHandler {
                                                        onTapped: (point) => viewState.openMonth(barMonth.model.monthIndex,
                                                            viewState.tapSeries(point.position.x, parent.width))
                                                    }
                                                }
                                                Item {
                                                    width: parent.width; height: 44
                                                    StyledText { objectName: "stock-movement-month-" + barMonth.model.month; anchors.centerIn: parent
                                                                 role: "reportAction"; tint: AppColors.accent; text: barMonth.model.label }
                                                    VTapArea { Accessible.name: barMonth.model.label; onTapped: viewState.openMonth(barMonth.model.monthIndex, "closing") }
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                            StyledText { objectName: "stock-movement-swipe"; visible: barsChart.slots.swipe; role: "caption"; text: "Swipe to see all months ↔" }
                        }
                        StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap
                                     text: (screen.content.unitLine || "") + "\nTap a bar for its movements." }
                        StyledText { objectName: "stock-movement-partial"; visible: text !== ""; width: parent.width; role: "caption"; wrapMode: Text.Wrap
                                     text: screen.content.partialNote || "" }
                        StyledText { objectName: "stock-movement-state"; visible: text !== ""; width: parent.width; role: "caption"; wrapMode: Text.Wrap
                                     text: screen.content.stateNote || "" }
                    }
                    LowStockCard {
                        objectName: "stock-movement-line-card"
                        StyledText { role: "reportSection"; text: "Stock left at month end" }
                        StyledText { visible: text !== ""; width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: screen.content.latestPoint || "" }
                        Column {
                            id: lineChart
                            width: parent.width
                            readonly property var slots: viewState.lineSlots(width, viewState.months.count, screen.s)
                            Flickable {
                                width: parent.width
                                height: lineColumn.implicitHeight
                                clip: true
                                contentWidth: lineChart.slots.content
                                flickableDirection: Flickable.HorizontalFlick
                                onContentWidthChanged: contentX = Math.max(0, contentWidth - width)
                                Column {
                                    id: lineColumn
                                    width: lineChart.slots.content
                                    StyledText { visible: text !== ""; role: "reportChart"; text: screen.content.firstValue || "" }
                                    Item {
                                        width: parent.width; height: 80
                                        StockClosingLineItem { anchors.fill: parent; points: screen.content.closing || []; baselineColor: AppColors.border }
                                        Row {
                                            Repeater {
                                                model: viewState.months
                                                Item {
                                                    id: linePoint
                                                    required property var model
                                                    width: lineChart.slots.slot; height: 80
                                                    VTapArea { Accessible.name: linePoint.model.lineSpoken; onTapped: viewState.openMonth(linePoint.model.monthIndex, "closing") }
                                                }
                                            }
                                        }
                                    }
                                    Row {
                                        Repeater {
                                            model: viewState.months
                                            StyledText { required property var model; width: lineChart.slots.slot; horizontalAlignment: Text.AlignHCenter
                                                         role: "reportChart"; text: model.label }
                                        }
                                    }
                                }
                            }
                            StyledText { visible: lineChart.slots.swipe; role: "caption"; text: "Swipe to see all months ↔" }
                        }
                    }
                    LowStockCard {
                        id: customerCard
                        objectName: "stock-movement-customer-card"
                        readonly property var customer: screen.content.customer || ({})
                        StyledText { role: "reportSection"; text: "Highest-selling customer" }
                        StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: "This item · Net sales value before GST" }
                        StyledText { visible: customerCard.customer.shown !== true; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap
                                     text: "No ranked customer sales in this period." }
                        Column {
                            objectName: "stock-movement-customer"
                            visible: customerCard.customer.shown === true
                            width: parent.width
                            spacing: 4
                            StyledText { width: parent.width; role: "rowName"; wrapMode: Text.Wrap; text: customerCard.customer.name || "" }
                            StyledText { objectName: "stock-movement-customer-line"; width: parent.width; role: "caption"; wrapMode: Text.Wrap
                                         text: customerCard.customer.line || "" }
                            StyledText { role: "reportMetric"; text: customerCard.customer.compact || "" }
                            QbExactAmount { width: parent.width; wrap: true; text: customerCard.customer.exact || "" }
                            OnbTextAction { objectName: "stock-movement-bills"; label: "View bills →"; onTapped: viewState.openBills() }
                        }
                    }
                    LowStockCard {
                        StyledText { role: "reportSection"; text: "Open orders" }
                        StyledText { role: "reportBody"; text: "Sales to deliver" }
                        StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: screen.content.salesNote || "" }
                        StyledText { role: "reportBody"; text: "Purchases to receive" }
                        StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: screen.content.purchaseNote || "" }
                        OnbTextAction { objectName: "stock-movement-orders"; label: "View order evidence →"; onTapped: viewState.openOrders() }
                    }
                    StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: "Cover assumes unchanged recorded usage and no new receipts." }
                    OnbTextAction { objectName: "stock-movement-snapshot"; label: "Open Item Snapshot →"; onTapped: viewState.openSnapshot() }
                }
            }
        }
    }
}
