pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Stories
import Velmora.Final.CustomerPosition

// The vouchers behind one figure of the buying and payment trend, five at first and ten more a tap; a row
// opens its voucher after the server confirms it, and shows its bill's due-date journey where it has one.
//   title, companyName, companyGuid, ledgerGuid, note, rows (JSON text), rpc.
Rectangle {
    id: screen
    objectName: "buyingPaymentSupportScreen"
    property alias screenState: viewState
    property string title
    property string companyName
    property string companyGuid
    property string ledgerGuid
    property string note
    property string rows
    property var rpc
    readonly property real bodyWidth: Math.min(screen.width, 720) - 32
    readonly property real bodyX: (screen.width - bodyWidth) / 2
    color: AppColors.page

    BuyingPaymentSupportState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ title: title, companyName: companyName, companyGuid: companyGuid,
                                            ledgerGuid: ledgerGuid, note: note, rows: rows, rpc: rpc })
    Component.onDestruction: viewState.setShown(false)

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar { look: QbLooks.bar; title: viewState.title; titleName: "buying-payment-support-title"; titleLines: 2 }
        reportState: viewState
        inlineStates: true

        ListView {
            id: list
            objectName: "buying-payment-support-list"
            anchors.fill: parent
            clip: true
            model: viewState.rows
            ViewPart {
                id: listHead
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: listHeadRoot.height
                        Item {
                            id: listHeadRoot
                            width: screen.width
                            height: viewState.note !== "" ? noteText.implicitHeight + 28 : 8
                            StyledText {
                                id: noteText
                                objectName: "buying-payment-note"
                                visible: viewState.note !== ""
                                x: screen.bodyX; y: 16
                                width: screen.bodyWidth
                                role: "caption"; wrapMode: Text.Wrap
                                text: viewState.note
                            }
                        }
                    }
                }
            }
            header: listHead.component
            ViewPart {
                id: listFoot
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: listFootRoot.height
                        Item {
                            id: listFootRoot
                            width: screen.width
                            height: more.visible ? more.height + 24 : 24
                            VButton {
                                alignment: Qt.AlignHCenter; padding: 12; labelInset: 4; minHeight: 48
                                wrap: true; horizontalAlignment: Text.AlignHCenter
                                textStyle: AppTypography.style("labelStrong", AppTypography.context, undefined, undefined, undefined, Font.Normal)
                                color: AppColors.accent; inactiveColor: AppColors.muted
                                id: more
                                objectName: "buying-payment-load-more"
                                visible: viewState.moreLabel !== ""
                                x: screen.bodyX
                                y: 8
                                text: viewState.moreLabel
                                onTapped: viewState.loadMore()
                            }
                        }
                    }
                }
            }
            footer: listFoot.component
            delegate: Item {
                id: row
                required property string viewKey
                required property string title
                required property string amount
                required property string dateLine
                required property bool openable
                required property bool busy
                required property string journey
                required property string journeyAsOn
                required property string journeyAmount
                required property string party
                required property string billLabel
                required property string guid
                required property int index
                objectName: viewKey
                x: screen.bodyX
                width: screen.bodyWidth
                height: body.height + 24
                Rectangle { width: parent.width; height: 1; color: AppColors.border; visible: row.index > 0 || viewState.note !== "" }
                Column {
                    id: body
                    y: 12
                    width: parent.width
                    spacing: 4
                    Item {
                        width: parent.width
                        height: Math.max(titleText.implicitHeight, 20)
                        StyledText {
                            id: titleText
                            width: parent.width - amountText.width - 18
                            role: "rowName"; wrapMode: Text.Wrap
                            text: row.title
                        }
                        StyledText {
                            id: amountText
                            visible: !row.busy
                            anchors.right: parent.right
                            role: "metric"
                            text: row.amount
                        }
                        BusyIndicator {
                            visible: row.busy
                            running: row.busy
                            anchors.right: parent.right
                            width: 20; height: 20
                        }
                    }
                    StyledText { role: "caption"; width: parent.width; wrapMode: Text.Wrap; text: row.dateLine }
                    BillDueDateJourneyLink {
                        visible: row.journey !== ""
                        journey: row.journey
                        companyName: viewState.companyName
                        party: row.party
                        reference: row.billLabel
                        asOn: row.journeyAsOn
                        amount: row.journeyAmount
                        voucherGuid: row.openable ? row.guid : ""
                        call: viewState.route
                    }
                }
                VTapArea {
                    z: -1
                    enabled: row.openable
                    Accessible.name: row.title
                    onTapped: viewState.openRow(row.index)
                }
            }
        }
    }
}
