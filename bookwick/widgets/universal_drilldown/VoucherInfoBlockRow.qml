pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Drilldown

// The row blocks (money movement, GST and transport, bills, cost centres, bank): two columns when the
// content is at least 640 wide, else one; each block's key column as wide as its widest key (C++).
VoucherSection {
    id: infoRow
    objectName: "voucher-info-blocks"
    property var m: ({})
    readonly property real s: AppTypography.scale

    Grid {
        columns: infoRow.m.infoColumns || 1
        columnSpacing: 32
        rowSpacing: 20
        Repeater {
            model: infoRow.m.infoBlocks || []
            Column {
                id: block
                objectName: "voucher-info-block"
                required property var modelData
                width: infoRow.m.infoBlockWidth || 0
                VText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: block.modelData.title
                    font.pixelSize: 10 * infoRow.s
                    font.weight: Font.Bold
                    font.letterSpacing: 0.6
                    color: AppColors.voucherMuted
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Item { width: 1; height: 8 }
                Column {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: block.modelData.rows
                        Item {
                            id: itemDelegate
                            required property var modelData
                            width: block.width
                            height: Math.max(key.implicitHeight, value.implicitHeight)
                            VText {
                                id: key
                                width: block.modelData.keyWidth
                                wrapMode: Text.Wrap
                                text: itemDelegate.modelData.label
                                font.family: itemDelegate.modelData.monoKey ? AppTypography.monoFamily : AppTypography.family
                                font.pixelSize: 11 * infoRow.s
                                font.weight: itemDelegate.modelData.monoKey ? Font.Normal : Font.Medium
                                color: AppColors.voucherMuted
                            }
                            VText {
                                id: value
                                x: key.width
                                width: parent.width - key.width
                                wrapMode: Text.Wrap
                                text: itemDelegate.modelData.value
                                font.family: itemDelegate.modelData.mono ? AppTypography.monoFamily : AppTypography.family
                                font.pixelSize: 11 * infoRow.s
                                color: AppColors.voucherInk
                            }
                        }
                    }
                }
            }
        }
    }
}
