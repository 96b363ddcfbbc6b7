import QtQuick
import Velmora
import Velmora.Drilldown

// The head of the accounting table: the title with the ledger count, the column heads and a rule.
Item {
    id: head
    property VoucherSectionsState sections
    property var lay: ({})
    readonly property var foot: sections ? sections.accountingFooter : ({})
    readonly property bool stacked: lay.stacked === true
    readonly property real m: lay.moneyWidth || 0
    width: parent ? parent.width : 0
    implicitHeight: visible ? body.implicitHeight + 16 : 0

    Column {
        id: body
        x: head.lay.padding || 0
        y: 16
        width: head.lay.content || 0

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, count.implicitHeight)
            VoucherSectionTitle { id: title; objectName: "vch:accounting"; text: "ACCOUNTING" }
            VText {
                id: count
                objectName: "vch:accounting:count"
                anchors.right: parent.right
                rightPadding: head.lay.inset || 0
                text: head.foot.ledgerCount || ""
                font.pixelSize: 11 * AppTypography.scale
                font.weight: Font.Medium
                color: AppColors.voucherMuted
            }
        }
        Item { width: 1; height: 12 }
        Row {
            spacing: 0
            Accessible.ignored: true
            VText {
                width: head.lay.particularsWidth || 0
                text: head.stacked ? "" : "Particulars"
                font.pixelSize: 10 * AppTypography.scale
                font.weight: Font.DemiBold
                font.letterSpacing: 0.6
                color: AppColors.voucherMuted
            }
            VoucherMoneyHead { width: head.m; text: "Debit (\u20B9)"; size: head.lay.headSize || 10; inset: head.lay.inset || 0 }
            Item { width: 16; height: 1 }
            VoucherMoneyHead { width: head.m; text: "Credit (\u20B9)"; size: head.lay.headSize || 10; inset: head.lay.inset || 0 }
        }
        Item { width: 1; height: 8 }
        Rectangle { width: parent.width; height: 1; color: AppColors.voucherHairline }
    }
}
