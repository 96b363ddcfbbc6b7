pragma Singleton
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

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
    // The receivables overview's pill actions: the strong label in the selected ink on the selected fill, a
    // 16-px glyph 6 before it when given, 14 either side and 8 above and below in 40 at least; at half
    // strength while they take no taps.
    readonly property VButtonLook selectedPill: VButtonLook {
        font: OnbPalette.style("labelStrong", OnbPalette.context, undefined, undefined, undefined, Font.Normal).font
        color: OnbPalette.selectedInk
        fill: OnbPalette.selectedFill
        borderWidth: 0
        pill: true
        padding: 14
        verticalPadding: 8
        minHeight: 40
        inactiveOpacity: 0.5
        iconPlacement: Qt.AlignLeft
        iconSize: 16
        iconGap: 6
        snugLabel: true
        icon: Component {
            QbGlyph {
                property string name
                kind: name || "calendar"
            }
        }
    }
}
