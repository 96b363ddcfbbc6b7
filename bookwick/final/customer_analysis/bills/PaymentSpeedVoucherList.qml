pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Stories
import Velmora.Final.CustomerKit
import Velmora.Final.CustomerBills
import Velmora.Final.Shared

// The overdue bills of a payment speed answer: each bill's voucher line, amount, due basis, due-date journey
// link and the way to its journey or its voucher.
//   title, companyName, companyGuid, ledgerGuid, emptyText, rows (list or JSON text), scope (the four scope keys), rpc / call / api.
Rectangle {
    id: page
    objectName: "paymentSpeedVoucherList"
    property alias screenState: list
    property string title: "Overdue bills"
    property string companyName
    property string companyGuid
    property string ledgerGuid
    property string emptyText
    property var rows
    property var scope
    property var rpc
    property var call
    property var api
    readonly property var ctx: AppTypography.context
    readonly property real bodyWidth: Math.min(page.width, 720) - 32
    color: AppColors.page
    PaymentSpeedVoucherListState {
        id: list
        layoutWidth: page.width
        textScale: AppTypography.scale
    }
    PageDialogHost { page: page; screenState: list }
    Component.onCompleted: list.open({ title: title, companyName: companyName, companyGuid: companyGuid,
                                       ledgerGuid: ledgerGuid, emptyText: emptyText, rows: rows,
                                       scope: scope, rpc: rpc, call: call, api: api })
    Component.onDestruction: list.setShown(false)
    PageBar { id: bar; look: QbLooks.bar; title: list.title; titleName: "paymentSpeedOverdueTitle" }
    OnbEmpty {
        objectName: "payment-speed-overdue-empty"
        visible: entriesView.count === 0
        anchors.centerIn: parent
        width: page.bodyWidth
        horizontalAlignment: Text.AlignHCenter
        text: list.emptyText
    }
    ListView {
        id: entriesView
        objectName: "payment-speed-overdue-list"
        anchors.fill: parent
        anchors.topMargin: bar.height + 16
        anchors.leftMargin: (page.width - page.bodyWidth) / 2
        anchors.rightMargin: anchors.leftMargin
        clip: true
        model: list.entries
        delegate: Column {
            id: entry
            required property var model
            required property int index
            width: entriesView.width
            spacing: 4
            Rectangle { visible: entry.index > 0; width: parent.width; height: 1; color: AppColors.border }
            Item {
                objectName: entry.model.key
                width: parent.width
                height: tileColumn.implicitHeight + 16
                Column {
                    id: tileColumn
                    y: 8
                    width: list.narrow ? parent.width : parent.width - tileAmount.width - 12
                    spacing: 2
                    VText { width: parent.width; wrapMode: Text.Wrap; text: entry.model.title
                            font: AppTypography.rowName(page.ctx).font; color: AppColors.ink }
                    VText { width: parent.width; wrapMode: Text.Wrap; text: entry.model.caption
                            font: AppTypography.caption(page.ctx).font; color: AppTypography.caption(page.ctx).color }
                    VText { visible: list.narrow; text: entry.model.amount
                            font: AppTypography.metric(page.ctx).font; color: AppColors.ink }
                }
                VText { id: tileAmount; visible: !list.narrow; x: parent.width - width; y: 8; text: entry.model.amount
                        font: AppTypography.metric(page.ctx).font; color: AppColors.ink }
                VTapArea { enabled: entry.model.tappable; Accessible.name: entry.model.title; onTapped: list.tap(entry.model.key) }
            }
            BillDueDateJourneyLink {
                journey: entry.model.dueJourney.journey
                companyName: page.companyName
                party: entry.model.dueJourney.party
                reference: entry.model.dueJourney.reference
                asOn: entry.model.dueJourney.asOn
                amount: entry.model.dueJourney.amount
                call: page.rpc !== undefined ? page.rpc : page.call
            }
            VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: entry.model.basis
                    font: AppTypography.caption(page.ctx).font; color: AppTypography.caption(page.ctx).color }
            VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: entry.model.dueLine
                    font: AppTypography.caption(page.ctx).font; color: AppTypography.caption(page.ctx).color }
            VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: entry.model.overdueLine
                    font: AppTypography.caption(page.ctx).font; color: AppTypography.caption(page.ctx).color }
            VButton { objectName: "payment-speed-open-journey-" + entry.model.key; visible: entry.model.journey
                      role: VButton.Secondary; look: FinalLooks.boxAction
                      text: "Open Bill Journey"; onTapped: list.openJourney(entry.model.key) }
            VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: entry.model.unavailable
                    font: AppTypography.caption(page.ctx).font; color: AppTypography.caption(page.ctx).color }
            Item { width: 1; height: 8 }
        }
    }
}
