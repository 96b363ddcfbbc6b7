import QtQuick
import Velmora

// The small capitals above a dialog's field or list. Properties: label (callers pass capitals), color.
VText {
    property string label
    text: label
    color: AppColors.textSecondary
    font.pixelSize: 11 * AppTypography.scale
    font.weight: Font.ExtraBold
    font.letterSpacing: 0.6
    elide: Text.ElideRight
}
