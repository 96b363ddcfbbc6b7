import QtQuick
import Velmora
import Velmora.Drilldown

// The head of the inventory lines: the title with the line count, the column heads and a rule. Full width;
// 16 above, the standard inset at the sides.
Item {
    id: head
    property VoucherSectionsState sections
    // The items' layout for the card's width and scale (read once by the section).
    property var lay: ({})
    readonly property var foot: sections ? sections.itemsFooter : ({})
    readonly property bool wide: lay.wide === true
    width: parent ? parent.width : 0
    implicitHeight: visible ? body.implicitHeight + 16 : 0

    component ColumnHead: VText {
        font.pixelSize: 10 * AppTypography.scale
        font.weight: Font.DemiBold
        font.letterSpacing: 0.6
        color: AppColors.voucherMuted
    }

    Column {
        id: body
        x: head.lay.padding || 0
        y: 16
        width: head.lay.content || 0

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, count.implicitHeight)
            VoucherSectionTitle { id: title; objectName: "vch:items"; text: "ITEMS" }
            VText {
                id: count
                anchors.right: parent.right
                rightPadding: head.lay.inset || 0
                text: head.foot.countText || ""
                font.pixelSize: 11 * AppTypography.scale
                font.weight: Font.Medium
                color: AppColors.voucherMuted
            }
        }
        Item { width: 1; height: 12 }
        Row {
            objectName: "vch:items:heads"
            Accessible.ignored: true
            ColumnHead { visible: head.wide; width: head.wide ? (head.lay.numWidth || 0) : 0; text: "#" }
            ColumnHead { width: head.lay.particularsWidth || 0; text: "Particulars" }
            VoucherMoneyHead { visible: head.wide; width: head.lay.qtyWidth || 0; text: "Qty"; size: head.lay.headSize || 10; inset: head.lay.inset || 0 }
            // The 12 between the figure columns is the leading space of the heading after it.
            VoucherMoneyHead { visible: head.wide; lead: 12; width: (head.lay.rateWidth || 0) + 12; text: "Rate"; size: head.lay.headSize || 10; inset: head.lay.inset || 0 }
            VoucherMoneyHead { lead: head.wide ? 12 : 0; width: (head.lay.amountWidth || 0) + lead; text: "Amount (\u20B9)"; size: head.lay.headSize || 10; inset: head.lay.inset || 0 }
        }
        Item { width: 1; height: 8 }
        Rectangle { width: parent.width; height: 1; color: AppColors.voucherHairline }
    }
}
