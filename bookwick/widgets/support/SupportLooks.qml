pragma Singleton
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Support

// The support views' button looks, held once: `VButton { look: SupportLooks.filled }`. A full-width filled
// button at least 48 tall, corners 12, the label 15 semibold in white centred as one line with its icon (20,
// 8 before it) when it has one; the pill tone under a secondary label while it takes no taps. Busy, the label
// goes (its call site says so) and the kit's white spinner stands alone on the live fill.
//   filled: the label alone (the support blue unless the call site gives the fill); withIcon: a support
//   icon before the label.
QtObject {
    readonly property VButtonLook filled: FilledLook {
        iconPlacement: Qt.AlignRight
    }
    readonly property VButtonLook withIcon: FilledLook {
        iconPlacement: Qt.AlignLeft
    }

    component FilledLook: VButtonLook {
        font: Qt.font({ family: "Inter", pixelSize: Math.round(15 * AppTypography.scale), weight: Font.DemiBold })
        color: "white"
        inactiveColor: AppColors.textSecondary
        fill: AppColors.supportButtonBlue
        inactiveFill: AppColors.pillBg
        busyStaysLive: true
        borderWidth: 0
        radius: 12
        verticalPadding: 12
        minHeight: 48
        snugLabel: true
        iconSize: 20
        iconGap: 8
        spinnerSize: 18
        spinnerGap: 0
        // Made from its file when first drawn: named here as a type it would load this area, and this file, again.
        icon: Qt.createComponent("SupportIcon.qml")
        spinner: Component { WsSpinner { objectName: "supportButtonSpinner" } }
    }
}
