pragma Singleton
import QtQuick
import Velmora

// The phone pages' button looks, held once: `VButton { look: MobileLooks.outline }`. All are 44 high at
// least (more with large text), corners 10, the label 14 semibold padded 16 and cut short at the right when
// the box is too narrow; a press shows the pill tone (the filled sale action a darker blue).
QtObject {
    // The wizard's box: the surface inside a grey border, the label in the text tone.
    readonly property VButtonLook outline: MobileLook {}
    // The sales pages' full-width actions: outlined, or filled in the brand ink; dimmed while they take no
    // taps.
    readonly property VButtonLook salesOutlined: MobileLook {
        inactiveOpacity: 0.6
    }
    readonly property VButtonLook salesFilled: MobileLook {
        color: AppColors.background
        fill: AppColors.brandInk
        pressFill: Qt.darker(AppColors.brandInk, 1.1)
        borderWidth: 0
        inactiveOpacity: 0.6
    }

    component MobileLook: VButtonLook {
        font: Qt.font({ family: "Inter", pixelSize: Math.round(14 * AppTypography.scale), weight: Font.DemiBold })
        color: AppColors.textPrimary
        fill: AppColors.surface
        pressFill: AppColors.pillBg
        borderColor: AppColors.divider
        borderWidth: 1
        radius: 10
        padding: 16
        verticalPadding: 10
        minHeight: 44
        elide: Text.ElideRight
        labelInset: 4
        horizontalAlignment: Text.AlignHCenter
        labelFills: true
    }
}
