pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.StockDashboard

// The evidence of the movement page: the open order lines of the item with the lines needing checking, or the
// top customer's bills of it; every line opens its voucher.
//   title, kind, companyGuid, companyName, heading, subheading, lines, checks (JSON texts), notes, amount, call.
Rectangle {
    id: screen
    objectName: "lowStockEvidenceScreen"
    property alias screenState: viewState
    property string title
    property string kind
    property string companyGuid
    property string companyName
    property string heading
    property string subheading
    property string lines
    property string checks
    property var notes: []
    property string amount
    property var call
    property var api
    property var rpc
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    readonly property real bodyX: (screen.width - bodyWidth) / 2
    color: AppColors.page

    LowStockEvidenceScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ title: title, kind: kind, companyGuid: companyGuid, companyName: companyName, heading: heading,
                                            subheading: subheading, lines: lines, checks: checks, notes: notes, amount: amount,
                                            call: call, api: api, rpc: rpc })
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
        id: evidenceHead
        sourceComponent: Component {
            Item {
                implicitHeight: evidenceHeadBody.height
                Column {
                    id: evidenceHeadBody
                    x: screen.bodyX
                    width: screen.bodyWidth
                    spacing: 8
                    topPadding: 12
                    bottomPadding: 10
                    StyledText { width: parent.width; role: "reportName"; wrapMode: Text.Wrap; text: viewState.companyName }
                    StyledText { objectName: "stock-evidence-heading"; width: parent.width; role: "reportTitle"; wrapMode: Text.Wrap; text: viewState.heading }
                    StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: viewState.subheading }
                    QbExactAmount { visible: text !== ""; width: parent.width; wrap: true; text: viewState.amount }
                    Repeater {
                        model: viewState.notes
                        StyledText { required property string modelData; width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: modelData }
                    }
                    StyledText { objectName: "stock-evidence-empty"; visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap
                                 text: viewState.emptyText }
                }
            }
        }
    }
    ViewPart {
        id: evidenceFoot
        sourceComponent: Component {
            Item {
                implicitHeight: evidenceFootBody.height
                Column {
                    id: evidenceFootBody
                    x: screen.bodyX
                    width: screen.bodyWidth
                    spacing: 8
                    topPadding: 10
                    visible: viewState.checks.count > 0
                    StyledText { role: "reportSection"; text: "Order lines needing checking" }
                    Repeater {
                        model: viewState.checks
                        Item {
                            id: check
                            required property string title
                            required property string subtitle
                            required property string voucherGuid
                            required property int index
                            objectName: "stock-evidence-check-" + index
                            width: parent.width
                            implicitHeight: checkColumn.implicitHeight + 12
                            Column {
                                id: checkColumn
                                width: parent.width
                                StyledText { width: parent.width; role: "rowName"; wrapMode: Text.Wrap; text: check.title }
                                StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: check.subtitle }
                            }
                            VTapArea { Accessible.name: check.title; onTapped: viewState.openVoucher(check.voucherGuid) }
                        }
                    }
                }
            }
        }
    }

    ListView {
        objectName: "stock-evidence-list"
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
        header: evidenceHead.component
        delegate: LowStockCard {
            id: line
            required property string lineKey
            required property string voucherGuid
            required property string number
            required property string date
            required property string detail
            required property string figure
            required property string amount
            objectName: "stock-evidence-" + lineKey
            x: screen.bodyX
            width: screen.bodyWidth
            StyledText { width: parent.width; role: "rowName"; wrapMode: Text.Wrap; text: line.number }
            StyledText { width: parent.width; role: "caption"; text: line.date }
            StyledText { visible: text !== ""; width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: line.detail }
            StyledText { visible: text !== ""; width: parent.width; role: "reportMetric"; wrapMode: Text.Wrap; text: line.figure }
            QbExactAmount { width: parent.width; wrap: true; text: line.amount }
            OnbTextAction { objectName: "stock-evidence-open-" + line.lineKey; label: "Open full voucher →"; onTapped: viewState.openVoucher(line.voucherGuid) }
        }
        footer: evidenceFoot.component
    }
}
