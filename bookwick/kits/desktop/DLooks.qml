pragma Singleton
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets

// The desktop pages' button looks, held once for every button drawn in them:
// `VButton { look: DLooks.primary; text: "Sync now"; iconName: "refresh"; onTapped: ... }`.
// The icon (or a ring in its place while busy) goes before the label, 8 from it; the ink, the ring and the
// label share one colour. Without an action (active false) or while busy a button takes no taps.
QtObject {
    // The label at another size (before the text scale).
    function fontAt(size) { return Qt.font({ family: "Inter", pixelSize: Math.round(size * AppTypography.scale), weight: Font.DemiBold }) }

    // The filled button: white on the accent (a scope's accent and ink under an AccentScope), corners 10,
    // padded 16 by 10; the fill at half strength when it takes no taps.
    readonly property VButtonLook primary: DesktopLook {
        buttonName: "dPrimaryButton"
        faceName: "dPrimaryFace"
        tapName: "dPrimaryTap"
        accent: VButton.AccentFill
        color: "white"
        fill: DesktopUi.accent
        inactiveFillOpacity: 0.5
        padding: 16
    }

    // The outlined button: the text tone (a scope's accent under an AccentScope, or the colour its call site
    // gives) inside a line-tone border, corners 10, padded 14 by 10; it looks the same without an action.
    readonly property VButtonLook ghost: DesktopLook {
        buttonName: "dGhostButton"
        faceName: "dGhostFace"
        tapName: "dGhostTap"
        accent: VButton.AccentInk
        color: DesktopUi.text
        fill: "transparent"
        borderColor: DesktopUi.line
        borderWidth: 1
        padding: 14
    }

    component DesktopLook: VButtonLook {
        font: Qt.font({ family: "Inter", pixelSize: Math.round(13.5 * AppTypography.scale), weight: Font.DemiBold })
        inkFollowsColor: true
        radius: 10
        verticalPadding: 10
        minHeight: 0
        iconPlacement: Qt.AlignLeft
        iconSize: 16
        iconGap: 8
        keepIconHeight: true
        snugLabel: true
        labelName: "dButtonLabel"
        icon: Component { WsIcon { objectName: "dButtonIcon" } }
        spinner: Component { WsSpinner { objectName: "dButtonSpinner" } }
    }
}
