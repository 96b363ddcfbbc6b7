pragma Singleton
import QtQuick
import Velmora

// The wizard's button looks, held once for every button drawn in it: `VButton { look: WizardLooks.main }`
// for the main action, `WizardLooks.bordered` for the others (Back, Save draft). 36 high at least (more with
// large text), corners 8, the label 13 semibold padded 14; no hover or press look of their own.
QtObject {
    // Filled blue under white.
    readonly property VButtonLook main: WizardLook {
        color: "white"
        fill: AppColors.brand
        borderColor: AppColors.brand
    }
    // The surface inside a line-tone border, the label in the text tone.
    readonly property VButtonLook bordered: WizardLook {
        color: AppColors.textPrimary
        fill: AppColors.surface
        borderColor: AppColors.line
    }

    // A text action (Retry): the label alone in the brand ink, padded 8, 36 high at least.
    readonly property VButtonLook link: VButtonLook {
        font: Qt.font({ family: "Inter", pixelSize: Math.round(13 * AppTypography.scale), weight: Font.DemiBold })
        color: AppColors.brandInk
        padding: 8
        verticalPadding: 7
        minHeight: 36
    }

    component WizardLook: VButtonLook {
        font: Qt.font({ family: "Inter", pixelSize: Math.round(13 * AppTypography.scale), weight: Font.DemiBold })
        borderWidth: 1
        radius: 8
        padding: 14
        verticalPadding: 7
        minHeight: 36
    }
}
