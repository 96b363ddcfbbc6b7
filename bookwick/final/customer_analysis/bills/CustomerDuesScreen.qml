pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Stories
import Velmora.Final.CustomerKit
import Velmora.Final.CustomerBills

// One customer's unpaid bills on a report date: recently overdue, due now and upcoming, from one read; the
// window chips read again, the tabs only switch the section.
//   companyGuid, companyName, customer / customerName, ledgerGuid, asOnYmd / toYmd, tab, api / rpc / call.
Rectangle {
    id: screen
    objectName: "customerDuesScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string customer
    property string customerName
    property string ledgerGuid
    property string asOnYmd
    property string toYmd
    property string fromYmd
    property string tab
    property var api
    property var rpc
    property var call
    readonly property var ctx: AppTypography.context
    readonly property real bodyWidth: Math.min(screen.width, 720) - 32
    readonly property real bodyX: (screen.width - bodyWidth) / 2
    color: AppColors.page

    CustomerDuesState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: {
        viewState.open({ companyGuid: companyGuid, companyName: companyName, customer: customer, customerName: customerName,
                         ledgerGuid: ledgerGuid, asOnYmd: asOnYmd, toYmd: toYmd, tab: tab, api: api, rpc: rpc, call: call })
        Later.call(viewState.startPicking)
    }
    Component.onDestruction: viewState.close()

    ListModel {
        id: barActions
        ListElement { name: "dues-change-customer"; label: "Change customer"; kind: "search" }
        ListElement { name: "dues-information"; label: "About these dues"; kind: "info" }
    }

    component Caption: VText {
        width: parent ? parent.width : implicitWidth
        wrapMode: Text.Wrap
        font: AppTypography.caption(screen.ctx).font
        color: AppTypography.caption(screen.ctx).color
    }
    component Card: Rectangle {
        default property alias content: cardColumn.data
        width: parent ? parent.width : 0
        height: cardColumn.implicitHeight + 32
        radius: 16
        color: AppColors.card
        border.color: AppColors.border
        Column { id: cardColumn; x: 16; y: 16; width: parent.width - 32; spacing: 8 }
    }
    component Detail: Item {
        property string label
        property string value
        width: parent ? parent.width : 0
        height: Math.max(dl.implicitHeight, dv.implicitHeight)
        VText { id: dl; width: parent.width - dv.width - 12; text: parent.label; wrapMode: Text.Wrap
                font: AppTypography.caption(screen.ctx).font; color: AppTypography.caption(screen.ctx).color }
        VText { id: dv; x: parent.width - width; width: Math.min(implicitWidth, parent.width * 0.6); text: parent.value
                wrapMode: Text.Wrap; horizontalAlignment: Text.AlignRight
                font: AppTypography.reportBody(screen.ctx).font; color: AppColors.ink }
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar {
            look: QbLooks.bar
            title: "Customer dues"
            titleName: "customerDuesTitle"
            actions: barActions
            onTriggered: (name) => name === "dues-change-customer" ? viewState.chooseCustomer() : viewState.toggleInformation()
        }
        reportState: viewState
        inlineStates: true

        Flickable {
            objectName: "dues-list"
            anchors.fill: parent
            contentHeight: column.implicitHeight + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: column
                x: screen.bodyX
                y: 16
                width: screen.bodyWidth
                spacing: 10
                VText {
                    width: parent.width
                    text: viewState.customerTitle
                    wrapMode: Text.Wrap
                    font: AppTypography.title(screen.ctx, 22).font
                    color: AppColors.ink
                }
                Caption { text: viewState.companyName }
                VButton {
                    role: VButton.Secondary; look: FinalLooks.boxAction
                    width: Math.min(implicitWidth, parent.width); wrap: true
                    objectName: "dues-change-date"
                    text: viewState.asOnLabel
                    onTapped: viewState.chooseAsOn()
                }
                Caption { text: "Including GST" }
                Row {
                    width: parent.width
                    Repeater {
                        model: [["recentlyOverdue", "Recently\noverdue", "Before report date"], ["dueNow", "Due\nnow", "Chase list basis"],
                                ["upcoming", "Upcoming\ndues", "After report date"]]
                        delegate: Item {
                            id: tabButton
                            required property var modelData
                            required property int index
                            readonly property bool selected: viewState.tab === index
                            objectName: "dues-tab-" + modelData[0]
                            width: column.width / 3
                            height: tabWords.implicitHeight + 16
                            Column {
                                id: tabWords
                                y: 6
                                width: parent.width
                                VText { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: tabButton.modelData[1]
                                        font: AppTypography.labelStrong(screen.ctx).font
                                        color: tabButton.selected ? AppColors.accent : AppColors.ink }
                                VText { width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                                        text: tabButton.modelData[2]; font: AppTypography.caption(screen.ctx).font
                                        color: AppTypography.caption(screen.ctx).color }
                            }
                            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 3
                                        color: tabButton.selected ? AppColors.accent : AppColors.border }
                            VTapArea { Accessible.name: tabButton.modelData[1]; onTapped: viewState.selectTab(tabButton.index) }
                        }
                    }
                }
                Card {
                    objectName: "dues-information-card"
                    visible: viewState.informationOpen
                    VText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Upcoming and recently overdue use recorded Tally terms. Due now uses the same timing and oldest-first credit setting as your Chase list. Upcoming starts the day after the report date. Some bills can appear in both Due now and Upcoming, so do not add the tab totals."
                        font: AppTypography.reportBody(screen.ctx).font
                        color: AppColors.ink
                    }
                }
                Flow {
                    visible: viewState.windowShown
                    width: parent.width
                    spacing: 8
                    // As tall as the chips beside it, its words level with theirs.
                    Caption { width: implicitWidth; height: Math.max(implicitHeight, windowChips.count > 0 ? windowChips.itemAt(0).height : 0)
                              verticalAlignment: Text.AlignVCenter; anchors.verticalCenter: undefined; text: viewState.windowCaption }
                    Repeater {
                        id: windowChips
                        model: viewState.chips
                        delegate: VButton {
                            required property int days
                            required property bool selected
                            role: VButton.Chip
                            look: selected ? FinalLooks.choiceChosen : FinalLooks.choice
                            objectName: "dues-window-" + days
                            text: days + " days"
                            Accessible.checkable: true
                            Accessible.checked: selected
                            onTapped: viewState.chooseWindow(days)
                        }
                    }
                }
                BusyIndicator { visible: viewState.busy; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
                Card {
                    visible: viewState.failed
                    VText { width: parent.width; wrapMode: Text.Wrap; text: "Customer dues could not be read."
                            font: AppTypography.rowName(screen.ctx).font; color: AppColors.ink }
                    RetryAction {
                        objectName: "dues-retry"
                        look: FinalLooks.retryBox
                        onRetried: viewState.retry()
                    }
                }
                Card {
                    objectName: "dues-hero"
                    visible: !viewState.busy && !viewState.failed
                    Caption { text: viewState.hero.heading || "" }
                    VText {
                        width: parent.width
                        text: viewState.hero.compact || ""
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 14
                        font: AppTypography.hero(screen.ctx, 34).font
                        color: AppColors.ink
                    }
                    Caption { objectName: "dues-exact-amount"; text: viewState.hero.exact || "" }
                    Caption { text: viewState.hero.period || "" }
                    VText {
                        objectName: "dues-badge"
                        text: viewState.hero.badge || ""
                        font: AppTypography.labelStrong(screen.ctx).font
                        color: viewState.hero.danger ? AppColors.dangerInk : AppColors.ink
                    }
                    Caption { visible: text !== ""; text: viewState.hero.reason || "" }
                }
                Card {
                    visible: !viewState.busy && !viewState.failed
                    VText { objectName: "dues-empty"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap
                            text: viewState.emptyText; font: AppTypography.rowName(screen.ctx).font; color: AppColors.ink }
                    Repeater {
                        model: viewState.bills
                        delegate: Column {
                            id: bill
                            required property var model
                            property bool expanded: false
                            objectName: "dues-bill-" + model.voucherGuid
                            width: parent.width
                            spacing: 4
                            Item {
                                width: parent.width
                                height: Math.max(44, billWords.implicitHeight + 8)
                                Column {
                                    id: billWords
                                    y: 4
                                    width: parent.width - billAmount.width - 12
                                    VText { width: parent.width; wrapMode: Text.Wrap; text: bill.model.title
                                            font: AppTypography.rowName(screen.ctx).font; color: AppColors.ink }
                                    Caption { text: bill.model.dueLine }
                                }
                                VText { id: billAmount; x: parent.width - width; y: 4; text: bill.model.amountText
                                        font: AppTypography.metric(screen.ctx, undefined, 12.5).font; color: AppColors.ink }
                                VTapArea { Accessible.name: bill.model.title; onTapped: bill.expanded = !bill.expanded }
                            }
                            Column {
                                visible: bill.expanded
                                width: parent.width
                                spacing: 4
                                Detail { label: "Bill date"; value: bill.model.billDate }
                                Detail { label: "Due date"; value: bill.model.dueDate }
                                Detail { label: "Amount unpaid"; value: bill.model.amountText }
                                Detail { label: "Basis"; value: bill.model.basis }
                                BillDueDateJourneyLink {
                                    journey: bill.model.journey
                                    companyName: viewState.companyName
                                    party: viewState.customerTitle
                                    reference: bill.model.title
                                    asOn: viewState.asOn
                                    amount: bill.model.amount
                                    call: viewState.route
                                    voucherAction: viewState.voucherAction(bill.model.voucherGuid)
                                }
                                VButton {
                                    role: VButton.Secondary; look: FinalLooks.boxAction
                                    objectName: "dues-open-voucher-" + bill.model.voucherGuid
                                    visible: bill.model.voucherGuid !== ""
                                    text: "Open voucher"
                                    onTapped: viewState.openVoucher(bill.model.voucherGuid)
                                }
                            }
                            Rectangle { width: parent.width; height: 1; color: AppColors.border }
                        }
                    }
                    VButton { objectName: "dues-load-more"; visible: viewState.moreLabel !== ""; text: viewState.moreLabel
                              role: VButton.Secondary; look: FinalLooks.boxAction
                              width: Math.min(implicitWidth, parent.width); wrap: true
                              onTapped: viewState.showMore() }
                }
                Caption { objectName: "dues-notice"; visible: !viewState.busy && !viewState.failed && text !== ""; text: viewState.notice }
            }
        }
    }
}
