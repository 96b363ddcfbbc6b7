import QtQuick
import Velmora
import Velmora.Drilldown

// The foot of the inventory lines: the total of the lines under a heavy rule, then 16 below.
Item {
    id: foot
    property VoucherSectionsState sections
    property var lay: ({})
    readonly property var f: sections ? sections.itemsFooter : ({})
    readonly property bool wide: lay.wide === true
    readonly property real a: lay.amountWidth || 0
    width: parent ? parent.width : 0
    implicitHeight: visible ? body.implicitHeight + 16 : 0

    Column {
        id: body
        x: foot.lay.padding || 0
        width: foot.lay.content || 0
        Item {
            visible: foot.f.show === true
            width: parent.width; height: 18
            Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 2; color: AppColors.voucherInk }
        }
        Row {
            objectName: "vch:items:total"
            visible: foot.f.show === true
            Item { visible: foot.wide; width: foot.wide ? (foot.lay.numWidth || 0) : 0; height: 1 }
            Item {
                width: foot.lay.particularsWidth || 0
                height: totalLabel.implicitHeight
                VText {
                    id: totalLabel
                    objectName: "vch:items:totalLabel"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    width: Math.min(implicitWidth, Math.max(0, parent.width - 16))
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.Wrap
                    text: foot.f.label || ""
                    font.pixelSize: 13 * AppTypography.scale
                    font.weight: Font.Bold
                    font.letterSpacing: 0.6
                    color: AppColors.voucherInk
                }
            }
            // Under the quantity and rate columns: the amount cell's leading space.
            VoucherMoneyCell {
                lead: foot.wide ? (foot.lay.qtyWidth || 0) + 12 + (foot.lay.rateWidth || 0) + 12 : 0
                width: foot.a + lead
                value: foot.f.amount
                paren: foot.f.paren === true
                size: foot.lay.figureSize || 13
                inset: foot.lay.figureInset || 0
                bold: true
            }
        }
    }
}
