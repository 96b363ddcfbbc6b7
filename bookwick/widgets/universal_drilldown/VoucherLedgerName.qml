import QtQuick
import Velmora
import Velmora.Drilldown

// A ledger's name with its Dr / Cr tag, and its group under it.
Column {
    id: block
    property string name
    property string group
    property string tag
    property real tagWidth: 0
    VoucherTextRow {
        width: block.width
        name: block.name
        tag: block.tag
        tagWidth: block.tagWidth
    }
    VText {
        visible: block.group.length > 0
        width: block.width
        text: block.group
        wrapMode: Text.Wrap
        font.pixelSize: 10 * AppTypography.scale
        font.weight: Font.Medium
        color: AppColors.voucherMuted
    }
}
