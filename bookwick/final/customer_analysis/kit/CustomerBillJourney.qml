pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerKit

// One record of a bill-wise customer answer: a bill row that opens the bill's journey, one settlement event
// row that opens its voucher (eventOnly), or the bill's journey in place (journeyOnly).
//   row (JSON text), companyName, asOn, rpc, voucherOpener, journeyOnly, eventOnly.
Item {
    id: view
    property var row
    property string companyName
    property string asOn
    property var rpc
    property var voucherOpener
    property bool journeyOnly: false
    property bool eventOnly: false
    readonly property alias rowState: rowState
    readonly property var ctx: AppTypography.context
    readonly property bool stacked: rowState.stacked(Window.window ? Window.window.width : width, AppTypography.scale)
    objectName: rowState.form === CustomerBillJourneyState.Bill ? rowState.key : "bill-event"
    implicitHeight: rowState.form === CustomerBillJourneyState.Journey ? (parent ? parent.height : 600)
                    : rowState.form === CustomerBillJourneyState.Bill ? billCard.height + 12 : eventColumn.implicitHeight

    CustomerBillJourneyState { id: rowState }
    Component.onCompleted: reopen()
    onRowChanged: reopen()
    function reopen() {
        rowState.open({ row: row, companyName: companyName, asOn: asOn, rpc: rpc, onVoucher: voucherOpener,
                        journeyOnly: journeyOnly, eventOnly: eventOnly })
    }

    // A label with its exact figure beside it, or under it when figures stack.
    component LabelMoney: Item {
        id: lm
        property string label
        property var amount
        property bool signedAmount: false
        property string name: "payment-status-fact"
        width: parent ? parent.width : 0
        implicitHeight: 3 + (view.stacked ? lmLabel.implicitHeight + lmMoney.implicitHeight
                                          : Math.max(lmLabel.implicitHeight, lmMoney.implicitHeight))
        VText {
            id: lmLabel
            objectName: lm.name + "-label-" + lm.label
            y: 3
            width: view.stacked ? parent.width : parent.width - lmMoney.width - 8
            text: lm.label
            wrapMode: Text.Wrap
            font: AppTypography.caption(view.ctx).font
            color: AppTypography.caption(view.ctx).color
        }
        CustomerLedgerMoney {
            id: lmMoney
            objectName: lm.name + "-money-" + lm.label
            x: parent.width - width
            y: view.stacked ? lmLabel.y + lmLabel.implicitHeight : 3
            amount: lm.amount
            signedAmount: lm.signedAmount
            align: Text.AlignRight
        }
    }

    BoundLoader {
        active: rowState.form === CustomerBillJourneyState.Journey
        anchors.fill: parent
        sourceComponent: BillJourneyScreen {
            readonly property var p: rowState.journeyProperties()
            bill: p.bill
            companyName: p.companyName
            asOn: p.asOn
            voucherOpener: p.voucherOpener
            rpc: p.rpc
        }
    }

    Rectangle {
        id: billCard
        visible: rowState.form === CustomerBillJourneyState.Bill
        width: parent.width
        height: visible ? billColumn.implicitHeight + 24 : 0
        radius: 12
        color: billHover.hovered ? AppColors.fill : AppColors.card
        border.color: AppColors.border
        activeFocusOnTab: visible
        Accessible.role: Accessible.Button
        Accessible.name: rowState.title
        Keys.onReturnPressed: rowState.tap()
        Column {
            id: billColumn
            x: 14; y: 12
            width: parent.width - 28 - chevron.width - 8
            spacing: 2
            VText {
                width: parent.width
                text: rowState.title
                wrapMode: Text.Wrap
                font: AppTypography.reportName(view.ctx).font
                color: AppColors.ink
            }
            VText {
                width: parent.width
                text: rowState.subtitle
                wrapMode: Text.Wrap
                font: AppTypography.caption(view.ctx).font
                color: AppTypography.caption(view.ctx).color
            }
            LabelMoney { label: "Balance remaining"; amount: rowState.amount }
        }
        VText {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            text: "›"
            font: AppTypography.plain(view.ctx, 22, 600, AppColors.accent).font
            color: AppColors.accent
        }
        HoverHandler { id: billHover }
        VTapArea { enabled: billCard.visible; onTapped: rowState.tap() }
        VFocusRing {}
    }

    Column {
        id: eventColumn
        visible: rowState.form === CustomerBillJourneyState.Event
        width: parent.width
        spacing: 2
        Item {
            width: parent.width
            height: Math.max(44, eventWords.implicitHeight + 12)
            activeFocusOnTab: rowState.tappable
            Accessible.role: rowState.tappable ? Accessible.Button : Accessible.StaticText
            Accessible.name: rowState.title
            Keys.onReturnPressed: rowState.tap()
            VText {
                id: turn
                y: 8
                text: "↳"
                font: AppTypography.plain(view.ctx, 18, 400, AppColors.muted).font
                color: AppColors.muted
            }
            Column {
                id: eventWords
                x: turn.width + 10
                y: 6
                width: parent.width - x - (view.stacked ? 0 : eventMoney.width + 8)
                VText {
                    objectName: "payment-status-event-label-" + rowState.title
                    width: parent.width
                    text: rowState.title
                    wrapMode: Text.Wrap
                    font: view.stacked ? AppTypography.caption(view.ctx).font : AppTypography.rowName(view.ctx).font
                    color: AppColors.ink
                }
                VText {
                    width: parent.width
                    text: rowState.subtitle
                    wrapMode: Text.Wrap
                    font: AppTypography.caption(view.ctx).font
                    color: AppTypography.caption(view.ctx).color
                }
                Item { visible: view.stacked; width: 1; height: view.stacked ? eventMoney.height : 0 }
            }
            CustomerLedgerMoney {
                id: eventMoney
                objectName: view.stacked ? "payment-status-event-money-" + rowState.title : "bill-event-money"
                x: parent.width - width
                y: view.stacked ? eventWords.y + eventWords.implicitHeight - height : 8
                amount: rowState.amount
                signedAmount: true
                align: Text.AlignRight
            }
            VTapArea { enabled: rowState.tappable; onTapped: rowState.tap() }
        }
        LabelMoney {
            visible: rowState.hasCashBank
            height: visible ? implicitHeight : 0
            label: "Cash / bank received in this voucher"
            amount: rowState.cashBank
        }
        VText {
            visible: rowState.hasLines
            x: 16
            topPadding: 6
            bottomPadding: 6
            text: "Whole voucher entries · Dr − / Cr +"
            font: AppTypography.caption(view.ctx).font
            color: AppTypography.caption(view.ctx).color
        }
        Repeater {
            model: rowState.lines
            delegate: Item {
                id: lineRow
                required property string name
                required property var amount
                required property bool hasAmount
                x: 52
                width: eventColumn.width - 52 - 16
                height: (view.stacked ? lineName.implicitHeight + (hasAmount ? lineMoney.height : 0)
                                      : Math.max(lineName.implicitHeight, hasAmount ? lineMoney.height : 0)) + 6
                VText {
                    id: lineName
                    width: view.stacked || !lineRow.hasAmount ? parent.width : parent.width - lineMoney.width - 8
                    text: lineRow.name
                    wrapMode: Text.Wrap
                    font: AppTypography.caption(view.ctx).font
                    color: AppTypography.caption(view.ctx).color
                }
                CustomerLedgerMoney {
                    id: lineMoney
                    visible: lineRow.hasAmount
                    x: parent.width - width
                    y: view.stacked ? lineName.implicitHeight : 0
                    amount: lineRow.amount
                    signedAmount: true
                    align: Text.AlignRight
                }
            }
        }
    }
}
