pragma Singleton
import QtQuick
import Velmora

// The voucher prompt's button looks, held once: `VButton { look: PromptLooks.sheet }`.
QtObject {
    // The full-width button at the foot of a sheet: filled blue, 54 high at least, corners of 14, a white
    // bold label centred; grey under a grey label while it takes no taps; keyboard focus rings its edge.
    readonly property VButtonLook sheet: VButtonLook {
        font: Qt.font({ family: "Inter", pixelSize: Math.round(16.5 * AppTypography.scale), weight: Font.Bold })
        color: "white"
        inactiveColor: AppColors.textSecondary
        fill: AppColors.brand
        inactiveFill: AppColors.line
        borderWidth: 0
        radius: 14
        padding: 4
        verticalPadding: 10
        minHeight: 54
        labelFills: true
        labelInset: 4
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        focusBorderColor: AppColors.focusRing
    }
}
