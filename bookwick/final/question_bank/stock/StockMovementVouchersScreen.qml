pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.StockQuestions

// The vouchers behind a movement line: the item and period, a voucher-type choice, the count, then ten
// rows at a time, each opening the voucher's stock lines. Drawn in the app theme; reads nothing of its own.
Rectangle {
    id: screen
    objectName: "stockMovementVouchersScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string itemGuid
    property string itemName
    property string fromYmd
    property string toYmd
    property string unit
    property string period
    property string kind
    property var api: undefined
    property var call: undefined
    readonly property var ctx: AppTypography.context
    // The theme's colours, read again when the theme changes.
    readonly property var c: AppTypography.isDark, viewState.colours
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    color: c.page

    StockMovementVouchersScreenState { id: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, itemGuid: itemGuid, itemName: itemName,
                                            fromYmd: fromYmd, toYmd: toYmd, unit: unit, period: period, kind: kind, api: api, call: call })
    Component.onDestruction: viewState.setShown(false)

    PageBar {
        id: bar
        ownLook: true
        fill: screen.c.page; lineColor: screen.c.border; accent: screen.c.accent
        backStyle: AppTypography.style("reportAction", screen.ctx, screen.c.accent, undefined, undefined, Font.Normal)
        titleStyle: AppTypography.style("reportTitle", screen.ctx, undefined, undefined, undefined, Font.Normal)
        minHeight: 64; titleRoom: 20; infoName: "stockInfo"; z: 2
        width: parent ? parent.width : 0
        title: "Stock vouchers"
        titleName: "stockVouchersTitle"
    }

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
                width: list.width
                topPadding: 16
                bottomPadding: 8
                spacing: 8
                Line { x: (list.width - width) / 2; width: screen.bodyWidth; role: "reportName"; text: viewState.companyName }
                Line { x: (list.width - width) / 2; width: screen.bodyWidth; text: viewState.itemName }
                Line { x: (list.width - width) / 2; width: screen.bodyWidth; tint: screen.c.accent; text: viewState.periodText }
                VComboBox {
                    objectName: "stockVouchersType"
                    x: (list.width - width) / 2
                    width: screen.bodyWidth
                    model: viewState.typeChoices
                    currentIndex: viewState.typeIndex
                    Accessible.name: "Voucher type"
                    onActivated: (index) => viewState.chooseType(index)
                }
                Line { objectName: "stockVouchersCount"; x: (list.width - width) / 2; width: screen.bodyWidth; role: "caption"; tint: screen.c.muted; text: viewState.countText }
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
                    objectName: "stockVouchersMore"
                    visible: viewState.moreText !== ""
                    x: (list.width - width) / 2
                    width: screen.bodyWidth
                    text: viewState.moreText
                    onTapped: viewState.loadMore()
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "stockVouchersList"
        anchors.fill: parent
        anchors.topMargin: bar.height
        clip: true
        model: viewState.lines
        boundsBehavior: Flickable.StopAtBounds
        header: listHead.component
        delegate: Rectangle {
            id: typeChoiceDelegate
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
            color: screen.c.card
            border.color: screen.c.border
            StockLine {
                id: lineItem
                x: 12
                width: parent.width - 24
                line: typeChoiceDelegate
                tones: screen.c; ctx: screen.ctx
                onActed: (action) => viewState.openVoucher(action.substring(5))
            }
        }
        footer: listFoot.component
    }
}
