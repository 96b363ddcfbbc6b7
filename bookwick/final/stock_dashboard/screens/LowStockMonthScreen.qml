pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.StockDashboard

// One month's movements of an item ("Apr 2025 movements"): the month's four figures, the three lists by chip
// and each line's voucher, opened one at a time after it is checked against the item and the month.
//   companyGuid, companyName, itemGuid, itemName, unit, month (JSON text), series, call / api / rpc.
Rectangle {
    id: screen
    objectName: "lowStockMonthScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string itemGuid
    property string itemName
    property string unit
    property string month
    property string series
    property var call
    property var api
    property var rpc
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    readonly property real bodyX: (screen.width - bodyWidth) / 2
    color: AppColors.page

    LowStockMonthScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, itemGuid: itemGuid, itemName: itemName,
                                            unit: unit, month: month, series: series, call: call, api: api, rpc: rpc })
    Component.onDestruction: viewState.setShown(false)

    PageBar {
        id: bar
        title: viewState.title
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
        titleEnd: 16
    }

    ViewPart {
        id: monthHead
        sourceComponent: Component {
            Item {
                implicitHeight: monthHeadBody.height
                Column {
                    id: monthHeadBody
                    x: screen.bodyX
                    width: screen.bodyWidth
                    spacing: 10
                    topPadding: 12
                    bottomPadding: 10
                    StyledText { width: parent.width; role: "reportName"; wrapMode: Text.Wrap; text: viewState.companyName }
                    StyledText { objectName: "stock-month-item"; width: parent.width; role: "reportTitle"; wrapMode: Text.Wrap; text: viewState.itemName }
                    StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: viewState.dates }
                    LowStockCard {
                        Repeater {
                            model: viewState.facts
                            StockFacts { id: factRow; required property string label; required property string value; firstLabel: factRow.label; firstValue: factRow.value }
                        }
                        StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap
                                     text: "Opening stock is carried forward; these entries explain this month’s change." }
                    }
                    Flow {
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: [{ key: "inward", label: "Received" }, { key: "outward", label: "Issued" }, { key: "closing", label: "All movements" }]
                            Rectangle {
                                id: cellDelegate
                                required property var modelData
                                readonly property bool current: viewState.series === modelData.key
                                objectName: "stock-month-chip-" + modelData.key
                                width: chipText.implicitWidth + 24; height: Math.max(36, chipText.implicitHeight + 12); radius: height / 2
                                color: current ? Qt.rgba(0.42, 0.27, 0.62, 0.16) : AppColors.track
                                Accessible.role: Accessible.RadioButton
                                Accessible.checked: current
                                StyledText { id: chipText; anchors.centerIn: parent; role: parent.current ? "reportAction" : "caption"; text: cellDelegate.modelData.label }
                                VTapArea { Accessible.name: cellDelegate.modelData.label; onTapped: viewState.chooseSeries(cellDelegate.modelData.key) }
                            }
                        }
                    }
                    StyledText { objectName: "stock-month-empty"; visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap
                                 text: viewState.emptyText }
                }
            }
        }
    }

    ListView {
        objectName: "stock-month-list"
        // The head grows when a reply lands: until the user scrolls, the page stays at its top.
        property bool userScrolled: false
        onMovementStarted: userScrolled = true
        onOriginYChanged: if (!userScrolled) positionViewAtBeginning()
        onContentHeightChanged: if (!userScrolled) positionViewAtBeginning()
        anchors.fill: parent
        anchors.topMargin: bar.height
        clip: true
        spacing: 10
        bottomMargin: 24
        model: viewState.lines
        header: monthHead.component
        delegate: LowStockCard {
            id: line
            required property string lineKey
            required property string voucherGuid
            required property string number
            required property string dateLine
            required property string party
            required property string godown
            required property string received
            required property string issued
            required property string occurrences
            required property bool opening
            objectName: "stock-month-" + lineKey
            x: screen.bodyX
            width: screen.bodyWidth
            StyledText { width: parent.width; role: "rowName"; wrapMode: Text.Wrap; text: line.number }
            StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: line.dateLine }
            StyledText { visible: text !== ""; width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: line.party }
            StyledText { visible: text !== ""; width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: line.godown }
            StockFacts { firstLabel: "Received"; firstValue: line.received; secondLabel: "Issued"; secondValue: line.issued }
            StyledText { visible: text !== ""; width: parent.width; role: "caption"; text: line.occurrences }
            OnbTextAction {
                objectName: "stock-month-open-" + line.lineKey
                enabled: !viewState.opening
                opacity: enabled || line.opening ? 1 : 0.5
                label: line.opening ? "Opening voucher…" : "Open full voucher →"
                onTapped: viewState.openVoucher(line.voucherGuid)
            }
        }
    }
}
