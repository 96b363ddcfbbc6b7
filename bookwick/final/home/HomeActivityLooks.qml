pragma Singleton
import QtQuick
import Velmora

// The recent-activity views' button looks, held once: `VButton { look: HomeActivityLooks.glyph }` for the
// previous, next, play and back glyphs (44 square), `HomeActivityLooks.text` for "View all", "Retry", "Load
// more" (the brand's ink on the surface; a button on another ground gives its own colour). At least 44 px to
// tap; a press shows the pill tone, keyboard focus the focus ring's colour on the edge; taking no taps, the
// label is the secondary text at half strength.
QtObject {
    readonly property VButtonLook glyph: ActivityLook {
        font: Qt.font({ family: "DejaVu Sans", pixelSize: Math.round(18 * AppTypography.scale), weight: Font.DemiBold })
        color: AppColors.textPrimary
        padding: 0
        labelInset: 0
    }
    readonly property VButtonLook text: ActivityLook {
        font: Qt.font({ family: AppTypography.family, pixelSize: Math.round(14 * AppTypography.scale), weight: Font.DemiBold })
        color: AppColors.inkOn(AppColors.brand, AppColors.surface)
        padding: 10
        labelInset: 10
    }

    component ActivityLook: VButtonLook {
        // Only the label shows while it takes no taps (no press, no focus), so the whole button fades.
        inactiveColor: AppColors.textSecondary
        inactiveOpacity: 0.5
        fill: "transparent"
        pressFill: AppColors.pillBg
        borderWidth: 0
        radius: 8
        verticalPadding: 4
        minHeight: 44
        minWidth: 44
        labelFills: true
        horizontalAlignment: Text.AlignHCenter
        focusBorderColor: AppColors.focusRing
    }
}
