pragma Singleton
import QtQuick
import Velmora

// The desktop GST pages' own button looks, held once:
// `VButton { role: VButton.Text; look: GstLooks.link; color: frame.ink(5) }`. Their boxed buttons take the
// desktop kit's (DLooks.ghost outlined, DLooks.primary filled).
QtObject {
    // A text action in the bar, a card or a dialog's row: the label alone, 13, padded 8, 36 high at least
    // (the bar's height); the GST accent unless the call site gives the colour; a faint ink of it while
    // hovered or pressed.
    readonly property VButtonLook link: LinkLook {}
    // The same, its label bold (a warning the bar draws attention to).
    readonly property VButtonLook strongLink: LinkLook {
        font: Qt.font({ family: AppTypography.family, pixelSize: Math.round(13 * AppTypography.scale), weight: Font.Bold })
    }

    component LinkLook: VButtonLook {
        font: Qt.font({ family: AppTypography.family, pixelSize: Math.round(13 * AppTypography.scale) })
        accent: VButton.AccentInk
        inkFollowsColor: true
        radius: 6
        padding: 8
        verticalPadding: 6
        minHeight: 36
    }
}
