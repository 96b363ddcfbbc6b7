pragma Singleton
import QtQuick
import Velmora
import Velmora.OnboardingKit
import Velmora.WorkspaceKit

// The set-up pages' button looks, held once for every button drawn in them:
// `VButton { look: OnbLooks.primary; text: "Continue"; iconName: "arrow-forward"; onTapped: ... }`.
// Without an action (active false) or while busy a button takes no taps and shows its faint look.
QtObject {
    id: looks
    // The label of both: 14.5 semibold in the house face, at the app's text scale.
    readonly property font labelFont: Qt.font({ family: "Inter", pixelSize: Math.round(14.5 * AppTypography.scale), weight: 600 })

    // The primary button: brand blue under white, 46 high (more with large text), corners 11, padded 26;
    // grey under faint when it takes no taps. The icon goes after the label, the spinner before it.
    readonly property VButtonLook primary: VButtonLook {
        font: looks.labelFont
        color: Onb.white
        inactiveColor: Onb.faint
        fill: Onb.brand
        inactiveFill: Onb.disabledFill
        ink: Onb.white
        fillDuration: 200
        radius: 11
        padding: 26
        verticalPadding: 8
        minHeight: 46
        elide: Text.ElideRight
        iconPlacement: Qt.AlignRight
        iconSize: 16
        iconGap: 9
        spinnerGap: 10
        labelName: "onbButtonLabel"
        tapName: "onbButtonTap"
        faceName: "onbButtonFace"
        icon: Component { WsIcon { objectName: "onbButtonIcon" } }
        spinner: Component { WsSpinner { objectName: "onbButtonSpinner"; color: Onb.faint } }
    }

    // The secondary button: white with a grey edge, 46 high, corners 11, padded 22; the icon before the
    // label with 9 of space, kept without an icon; the label muted, faint when it takes no taps.
    readonly property VButtonLook ghost: VButtonLook {
        font: looks.labelFont
        color: Onb.muted
        inactiveColor: Onb.faint
        fill: Onb.surface
        ink: Onb.ink
        borderColor: Onb.border
        borderWidth: 1
        radius: 11
        padding: 22
        verticalPadding: 8
        minHeight: 46
        elide: Text.ElideRight
        iconPlacement: Qt.AlignLeft
        iconSize: 16
        iconGap: 9
        keepIconGap: true
        labelName: "onbGhostButtonLabel"
        tapName: "onbGhostButtonTap"
        faceName: "onbGhostButtonFace"
        icon: Component { WsIcon { objectName: "onbGhostButtonIcon" } }
    }
}
