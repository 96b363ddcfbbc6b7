import QtQuick
import Velmora
import Velmora.Report

// One entry of the phone ledger sheet: the day, the counter-ledger (a link) over the voucher's kind and
// number, and the amount with its side. A tap elsewhere opens the voucher.
Item {
    id: row
    property string guid
    property string day
    property string dayRest
    property string particulars
    property string title
    property string amount
    property string side
    property bool stacked: false
    signal openVoucher()
    signal openLedger()
    implicitHeight: Math.max(dateColumn.implicitHeight, body.implicitHeight) + 24
    Accessible.role: Accessible.Button
    Accessible.name: (particulars.length > 0 ? particulars + ", " : "") + title + ", " + amount + " " + side

    // Under the texts: the counter-ledger's own area takes its taps first.
    MouseArea {
        anchors.fill: parent
        onClicked: row.openVoucher()
    }

    Column {
        id: dateColumn
        x: 0
        y: 12
        width: 43
        LedgerSheetText { text: row.day; size: 16; weight: Font.Medium }
        LedgerSheetText { visible: row.dayRest.length > 0; text: row.dayRest; size: 12; muted: true }
    }
    Item {
        id: body
        x: 43 + 8
        y: 12
        width: row.width - x
        implicitHeight: row.stacked ? texts.implicitHeight + 10 + money.implicitHeight
                                    : Math.max(texts.implicitHeight, money.implicitHeight)
        Column {
            id: texts
            width: row.stacked ? body.width : body.width - money.width - 10
            LedgerSheetText {
                id: name
                objectName: "ledger-row-name"
                width: parent.width
                visible: row.particulars.length > 0
                text: row.particulars
                size: 15
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Link
                Accessible.name: row.particulars
                MouseArea {
                    anchors.fill: parent
                    onClicked: row.openLedger()
                }
            }
            LedgerSheetText {
                width: parent.width
                text: row.title
                size: row.particulars.length > 0 ? 12 : 15
                muted: row.particulars.length > 0
                wrapMode: Text.Wrap
            }
        }
        Column {
            id: money
            readonly property real natural: Math.max(amountText.implicitWidth, sideText.implicitWidth)
            x: row.stacked ? 0 : body.width - width
            y: row.stacked ? texts.implicitHeight + 10 : 0
            width: row.stacked ? body.width : Math.min(natural, row.width * 0.52)
            LedgerSheetText {
                id: amountText
                objectName: "ledger-row-amount-" + row.guid
                width: parent.width
                horizontalAlignment: row.stacked ? Text.AlignLeft : Text.AlignRight
                text: row.amount
                size: 16
                weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            LedgerSheetText {
                id: sideText
                objectName: "ledger-row-side-" + row.guid
                width: parent.width
                horizontalAlignment: row.stacked ? Text.AlignLeft : Text.AlignRight
                text: row.side
                size: 12
                muted: true
            }
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: AppColors.border
    }
}
