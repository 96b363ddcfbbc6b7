pragma Singleton
import QtQuick
import Velmora

// The home search's button looks, held once: `VButton { look: HomeSearchLooks.glyph }`.
//   glyph, backGlyph: a round 40 button with one glyph (20, or 24 for the back arrow) in the text tone;
//   text: a text button inside a line-tone border (a retry, "Load next 5", "Search details"), its label the
//   secondary tone while it takes no taps.
// A press shows the pill tone; keyboard focus shows as a border in the focus ring's colour.
QtObject {
    readonly property VButtonLook glyph: GlyphLook {
        font: Qt.font({ family: "DejaVu Sans", pixelSize: Math.round(20 * AppTypography.scale) })
    }
    readonly property VButtonLook backGlyph: GlyphLook {
        font: Qt.font({ family: "DejaVu Sans", pixelSize: Math.round(24 * AppTypography.scale) })
    }
    readonly property VButtonLook text: VButtonLook {
        font: Qt.font({ family: "Inter", pixelSize: Math.round(14 * AppTypography.scale), weight: Font.DemiBold })
        color: AppColors.textPrimary
        inactiveColor: AppColors.textSecondary
        fill: "transparent"
        pressFill: AppColors.pillBg
        borderColor: AppColors.line
        borderWidth: 1
        radius: 8
        padding: 12
        labelInset: 12
        verticalPadding: 6
        minHeight: 0
        labelFills: true
        horizontalAlignment: Text.AlignLeft
        focusBorderColor: AppColors.focusRing
    }

    component GlyphLook: VButtonLook {
        color: AppColors.textPrimary
        fill: "transparent"
        pressFill: AppColors.pillBg
        borderWidth: 0
        pill: true
        minWidth: 40
        minHeight: 40
        padding: 0
        labelInset: 0
        verticalPadding: 0
        labelFills: true
        horizontalAlignment: Text.AlignHCenter
        focusBorderColor: AppColors.focusRing
    }
}
