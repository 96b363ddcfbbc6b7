import QtQuick
import Velmora
import Velmora.Drilldown

// A ledger or item name with its side tag 8 to its right on the same baseline; the name wraps first.
Item {
    id: row
    property string name
    property string tag
    property real tagWidth: 0
    readonly property real tagRoom: tag.length > 0 ? tagWidth + 8 : 0
    implicitHeight: nameText.implicitHeight
    height: implicitHeight

    VText {
        id: nameText
        width: Math.min(implicitWidth, Math.max(0, row.width - row.tagRoom))
        text: row.name
        wrapMode: Text.Wrap
        lineHeight: 1.35
        font.pixelSize: 13 * AppTypography.scale
        font.weight: Font.DemiBold
        color: AppColors.voucherInk
    }
    VText {
        visible: row.tag.length > 0
        x: nameText.width + 8
        width: row.tagWidth
        anchors.baseline: nameText.baseline
        text: row.tag
        font.pixelSize: 10 * AppTypography.scale
        font.weight: Font.Bold
        font.letterSpacing: 0.6
        color: AppColors.voucherMuted
    }
}
