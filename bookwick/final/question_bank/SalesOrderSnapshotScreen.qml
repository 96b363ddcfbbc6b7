pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.QuestionBank

// One sales order as its drill reply carried it: the party, number and date, the order total, one card per
// ordered item, the recorded ledger entries folded away, and Tally's voucher type. The state words it all.
//   snapshot: the order's map (a JSON text from C++, or a map).
Rectangle {
    id: screen
    objectName: "salesOrderSnapshotScreen"
    property alias screenState: viewState
    property var snapshot: ({})
    color: AppColors.page

    SalesOrderSnapshotScreenState { id: viewState }
    onSnapshotChanged: if (completed) viewState.open(snapshot)
    property bool completed: false
    Component.onCompleted: { completed = true; viewState.open(snapshot) }

    PageBar {
        look: QbLooks.bar
        id: bar
        title: viewState.title
        titleName: "salesOrderTitle"
    }

    Flickable {
        id: page
        objectName: "salesOrderBody"
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: body.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: body
            x: Math.max(16, (page.width - 760) / 2 + 16)
            y: 16
            width: Math.min(page.width, 760) - 32
            spacing: 12

            Column {
                width: parent.width
                spacing: 4
                OnbLedgerName {
                    objectName: "salesOrderCustomer"
                    width: parent.width
                    name: viewState.customer
                    style: AppTypography.reportTitle(AppTypography.context)
                }
                StyledText {
                    objectName: "salesOrderNumber"
                    role: "label"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: viewState.numberLine
                }
            }

            OnbCard {
                objectName: "salesOrderTotalCard"
                Column {
                    width: parent.width
                    spacing: 4
                    StyledText {
                        role: "caption"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Order total · incl. GST"
                    }
                    QbExactAmount {
                        objectName: "salesOrderTotal"
                        text: viewState.total
                        style: AppTypography.reportHero(AppTypography.context, QbKit.heroSize(screen.width))
                        wrap: true
                    }
                    StyledText {
                        objectName: "salesOrderTotalNote"
                        visible: viewState.totalNote !== ""
                        role: "caption"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: viewState.totalNote
                    }
                }
            }

            Repeater {
                model: viewState.items
                OnbCard {
                    id: itemCard
                    required property string name
                    required property string quantity
                    required property string value
                    required property int index
                    objectName: "salesOrderItem-" + index
                    Column {
                        width: parent.width
                        spacing: 4
                        OnbLedgerName {
                            objectName: "salesOrderItemName-" + itemCard.index
                            width: parent.width
                            name: itemCard.name
                        }
                        StyledText {
                            objectName: "salesOrderItemQuantity-" + itemCard.index
                            role: "metric"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: itemCard.quantity
                        }
                        StyledText {
                            objectName: "salesOrderItemValue-" + itemCard.index
                            role: "metric"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: itemCard.value
                        }
                        StyledText {
                            role: "caption"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: "Item value · excl. GST"
                        }
                    }
                }
            }

            QbFoldOut {
                name: "salesOrderLedgerEntries"
                title: "Recorded ledger entries"
                Repeater {
                    model: viewState.ledgerRows
                    Item {
                        id: ledgerLine
                        required property string name
                        required property string amount
                        required property int index
                        objectName: "salesOrderLedger-" + index
                        width: parent ? parent.width : 0
                        implicitHeight: Math.max(ledgerName.implicitHeight, ledgerAmount.implicitHeight) + 12
                        height: implicitHeight
                        OnbLedgerName {
                            id: ledgerName
                            y: 6
                            width: Math.max(0, ledgerLine.width - ledgerAmount.width - 12)
                            name: ledgerLine.name
                        }
                        StyledText {
                            id: ledgerAmount
                            objectName: "salesOrderLedgerAmount-" + ledgerLine.index
                            role: "metric"
                            y: 6
                            x: ledgerLine.width - width
                            width: Math.min(implicitWidth, ledgerLine.width * 0.55)
                            horizontalAlignment: Text.AlignRight
                            wrapMode: Text.Wrap
                            text: ledgerLine.amount
                        }
                    }
                }
            }

            StyledText {
                objectName: "salesOrderVoucherType"
                role: "caption"
                width: parent.width
                wrapMode: Text.Wrap
                text: viewState.voucherTypeLine
            }
        }
    }
}
