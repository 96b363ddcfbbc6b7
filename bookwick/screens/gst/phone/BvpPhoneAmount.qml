import QtQuick
import Velmora

// A small muted capital label over a money figure in digits of equal width; `alignEnd` puts both at the
// trailing edge (the portal side of a pair).
//   label; value; alignEnd.
Column {
    id: amount
    property string label
    property string value
    property bool alignEnd: false
    readonly property real s: AppTypography.scale
    readonly property int align: alignEnd ? Text.AlignRight : Text.AlignLeft
    // The figure's own width, so a caller can stack two amounts that would not fit side by side.
    readonly property real valueWidth: valueText.implicitWidth
    spacing: 2
    VText {
        objectName: "bvp-phone-amount-label"
        width: amount.width
        text: amount.label
        horizontalAlignment: amount.align
        elide: Text.ElideRight
        font.pixelSize: 10.5 * amount.s
        font.weight: Font.DemiBold
        font.letterSpacing: 0.6
        font.capitalization: Font.AllUppercase
        color: AppColors.textSecondary
    }
    VText {
        id: valueText
        objectName: "bvp-phone-amount-value"
        width: amount.width
        text: amount.value
        horizontalAlignment: amount.align
        wrapMode: Text.Wrap
        font.family: AppTypography.monoFamily
        font.pixelSize: 13.5 * amount.s
        font.weight: Font.DemiBold
        color: AppColors.textPrimary
    }
}
