import QtQuick
import Velmora
import Velmora.Drilldown

// A prose box at most 620 wide: an optional label upper-cased, then the text.
Column {
    id: box
    property string label: ""
    property string text: ""
    property real maxWidth: 620
    readonly property real s: AppTypography.scale
    width: Math.min(maxWidth, 620)
    VText {
        visible: box.label !== ""
        width: parent.width
        wrapMode: Text.Wrap
        text: box.label
        font.pixelSize: 10 * box.s
        font.weight: Font.Bold
        font.letterSpacing: 0.6
        color: AppColors.voucherMuted
    }
    Item { visible: box.label !== ""; width: 1; height: 8 }
    VText {
        width: parent.width
        wrapMode: Text.Wrap
        text: box.text
        font.pixelSize: 13 * box.s
        lineHeight: 1.3
        color: AppColors.voucherInk
    }
}
