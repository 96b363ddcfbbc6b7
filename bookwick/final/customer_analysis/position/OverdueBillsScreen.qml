pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Stories
import Velmora.Final.CustomerPosition

// The bills behind one overdue figure: each bill with its due-date journeys, why it moved and the vouchers that
// reduced or added to it. A tap opens a voucher; nothing else is asked of the server.
//   title, asOnYmd, companyGuid, companyName, customerName, bills (JSON text), rpc.
Rectangle {
    id: screen
    objectName: "overdueBillsScreen"
    property alias screenState: viewState
    property string title
    property string asOnYmd
    property string companyGuid
    property string companyName
    property string customerName
    property string bills
    property var rpc
    readonly property real bodyWidth: Math.min(screen.width, 720) - 32
    readonly property real bodyX: (screen.width - bodyWidth) / 2
    color: AppColors.page

    OverdueBillsScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ title: title, asOnYmd: asOnYmd, companyGuid: companyGuid,
                                            companyName: companyName, customerName: customerName, bills: bills,
                                            rpc: rpc })
    Component.onDestruction: viewState.setShown(false)

    PageBar { id: bar; look: QbLooks.bar; title: viewState.title; titleName: "overdue-bills-title"; titleLines: 2 }

    ListView {
        id: list
        objectName: "overdue-bills-list"
        anchors.fill: parent
        anchors.topMargin: bar.height
        clip: true
        model: viewState.items
        ViewPart {
            id: listHead
            sourceComponent: Component {
                Item {
                    width: list.width
                    height: listHeadRoot.height
                    Column {
                        id: listHeadRoot
                        x: screen.bodyX
                        width: screen.bodyWidth
                        topPadding: 16
                        bottomPadding: 12
                        StyledText { objectName: "overdue-bills-as-on"; role: "caption"; text: viewState.asOnLine }
                        OnbEmpty {
                            objectName: "overdue-bills-empty"
                            visible: viewState.noBills
                            width: parent.width
                            text: "No supporting bills."
                        }
                    }
                }
            }
        }
        header: listHead.component
        ViewPart {
            id: listFoot
            sourceComponent: Component { Item { width: 1; height: 24 } }
        }
        footer: listFoot.component
        delegate: Rectangle {
            id: entry
            required property int index
            required property string viewKey
            required property int kind
            required property string title
            required property string subtitle
            required property string amount
            required property string voucherGuid
            required property bool gapAfter
            required property bool lastOfBill
            required property string journey
            required property string asOn
            required property string journeyAmount
            required property string linkText
            required property string party
            required property string reference
            readonly property bool firstOfBill: kind === OverdueBillsScreenState.Bill
            objectName: viewKey
            x: screen.bodyX
            width: screen.bodyWidth
            height: content.height + (gapAfter ? 12 : 0)
            color: AppColors.card
            Rectangle {
                visible: entry.firstOfBill && entry.index > 0
                width: parent.width; height: 1; color: AppColors.border
            }
            Item {
                id: content
                width: parent.width
                height: entry.kind === OverdueBillsScreenState.Bill ? billRow.height
                      : entry.kind === OverdueBillsScreenState.Journey ? link.height + 4
                      : entry.kind === OverdueBillsScreenState.Reason ? reason.height + 8 : evidence.height

                // the bill
                Item {
                    id: billRow
                    visible: entry.kind === OverdueBillsScreenState.Bill
                    width: parent.width
                    height: visible ? Math.max(56, billText.height + 20) : 0
                    Column {
                        id: billText
                        x: 16
                        width: parent.width - 32 - billAmount.width - 12
                        anchors.verticalCenter: parent.verticalCenter
                        StyledText { role: "rowName"; width: parent.width; wrapMode: Text.Wrap; text: entry.title }
                        StyledText {
                            visible: text !== ""
                            role: "caption"; width: parent.width; wrapMode: Text.Wrap
                            text: entry.subtitle
                        }
                    }
                    StyledText {
                        id: billAmount
                        anchors.right: parent.right; anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        role: "labelStrong"
                        text: entry.amount
                    }
                    VTapArea {
                        enabled: entry.voucherGuid !== "" && !viewState.busy
                        Accessible.name: entry.title
                        onTapped: viewState.openVoucher(entry.voucherGuid)
                    }
                }
                // a due-date journey
                BillDueDateJourneyLink {
                    id: link
                    visible: entry.kind === OverdueBillsScreenState.Journey
                    x: 8
                    y: 2
                    height: visible ? implicitHeight : 0
                    journey: entry.journey
                    companyName: viewState.companyName
                    party: entry.party
                    reference: entry.reference
                    asOn: entry.asOn
                    amount: entry.journeyAmount
                    voucherGuid: entry.voucherGuid
                    call: viewState.route
                    label: entry.linkText
                }
                StyledText {
                    id: reason
                    visible: entry.kind === OverdueBillsScreenState.Reason
                    x: 16; y: 4
                    width: parent.width - 32
                    height: visible ? implicitHeight : 0
                    role: "caption"
                    wrapMode: Text.Wrap
                    text: entry.title
                }
                // a voucher that reduced or added to the bill
                Item {
                    id: evidence
                    visible: entry.kind === OverdueBillsScreenState.Evidence
                    width: parent.width
                    height: visible ? Math.max(48, evidenceText.implicitHeight + 12) : 0
                    StyledText {
                        id: arrow
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        role: "caption"; size: 18
                        text: "↳"
                    }
                    StyledText {
                        id: evidenceText
                        x: arrow.x + arrow.width + 12
                        width: parent.width - x - evidenceAmount.width - 28
                        anchors.verticalCenter: parent.verticalCenter
                        role: "caption"
                        wrapMode: Text.Wrap
                        text: entry.title
                    }
                    Row {
                        id: evidenceAmount
                        anchors.right: parent.right; anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        StyledText { role: "labelStrong"; text: entry.amount }
                        StyledText { visible: entry.voucherGuid !== ""; role: "caption"; size: 18; text: "›" }
                    }
                    VTapArea {
                        enabled: entry.voucherGuid !== "" && !viewState.busy
                        Accessible.name: entry.title
                        onTapped: viewState.openVoucher(entry.voucherGuid)
                    }
                }
            }
        }
    }
}
