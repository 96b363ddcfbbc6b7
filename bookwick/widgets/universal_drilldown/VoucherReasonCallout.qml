import QtQuick
import Velmora
import Velmora.Drilldown

// Why the voucher is not in the books: the title after an ink rule, the body beside it from 520 wide
// or under it below.
VoucherSection {
    id: callout
    objectName: "voucher-reason-callout"
    property var m: ({})
    readonly property real s: AppTypography.scale
    title: m.reasonEyebrow || ""
    fill: m.reasonTint || "transparent"

    Item {
        width: callout.contentWidth
        height: callout.m.reasonStacks ? titleBlock.height + 8 + body.height : Math.max(titleBlock.height, body.height)
        Item {
            id: titleBlock
            width: callout.m.reasonStacks ? parent.width : reasonTitle.implicitWidth + 15
            height: reasonTitle.implicitHeight
            Rectangle { width: 3; height: parent.height; color: callout.m.reasonInk || AppColors.voucherInk }
            VText {
                id: reasonTitle
                x: 15
                text: callout.m.reasonTitle || ""
                font.pixelSize: 13 * callout.s
                font.weight: Font.Bold
                font.letterSpacing: 0.6
                color: AppColors.voucherInk
            }
        }
        VText {
            id: body
            objectName: "voucher-reason-body"
            x: callout.m.reasonStacks ? 0 : titleBlock.width + 12
            y: callout.m.reasonStacks ? titleBlock.height + 8 : 0
            width: Math.min(callout.m.reasonBodyWidth || 0, parent.width - x)
            wrapMode: Text.Wrap
            text: callout.m.reasonBody || ""
            font.pixelSize: 13 * callout.s
            color: AppColors.voucherInk
        }
    }
}
