pragma Singleton
import QtQuick
import QtQuick.Controls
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
    // The prompt's action buttons, 54 high at least and corners of 14, the bold label at the left: the primary
    // filled blue under a white label (grey under a grey one while it takes no taps, kept blue while busy),
    // with the arrow mark (iconName "arrow") or, busy, the spinner after the label; the secondary outlined
    // on the surface. Keyboard focus rings the edge.
    readonly property VButtonLook primary: VButtonLook {
        font: Qt.font({ family: "Inter", pixelSize: Math.round(16.5 * AppTypography.scale), weight: Font.Bold })
        color: "white"
        inactiveColor: AppColors.textSecondary
        fill: AppColors.brand
        inactiveFill: AppColors.line
        borderWidth: 0
        busyStaysLive: true
        radius: 14
        padding: 14
        labelLeft: 14
        verticalPadding: 10
        minHeight: 54
        lineAtStart: true
        snugLabel: true
        elide: Text.ElideRight
        focusBorderColor: AppColors.focusRing
        iconPlacement: Qt.AlignRight
        iconSize: 20
        iconGap: 8
        icon: Component {
            Item {
                property string name
                property color color
                VText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "→"
                    font.family: "DejaVu Sans"
                    font.pixelSize: 20 * AppTypography.scale
                    color: parent.color
                }
            }
        }
        spinnerPlacement: Qt.AlignRight
        spinnerGap: 8
        // The spinner is 18 square in a slot of 20, as the arrow's.
        spinnerSize: 20
        spinner: Component {
            Item {
                BusyIndicator {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    running: visible
                }
            }
        }
    }
    readonly property VButtonLook secondary: VButtonLook {
        font: Qt.font({ family: "Inter", pixelSize: Math.round(15.5 * AppTypography.scale), weight: Font.Bold })
        color: AppColors.brandInk
        inactiveColor: AppColors.textSecondary
        fill: AppColors.surface
        borderColor: AppColors.infoBg
        inactiveBorderColor: AppColors.line
        borderWidth: 1.2
        radius: 14
        padding: 14
        labelLeft: 14
        verticalPadding: 10
        minHeight: 54
        lineAtStart: true
        snugLabel: true
        elide: Text.ElideRight
        focusBorderColor: AppColors.focusRing
        iconPlacement: Qt.AlignRight
    }
}
