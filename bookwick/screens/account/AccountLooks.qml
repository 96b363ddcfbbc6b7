pragma Singleton
import QtQuick
import Velmora
import Velmora.WorkspaceKit

// The workspace screens' button looks, held once: `VButton { look: AccountLooks.line }`.
QtObject {
    // A line action: a 16-px icon 8 before the bold 13.5 label, both in the accent ink (a call site gives
    // its own colour and edge), 16 either side and 11 above and below in 40 at least, inside a line of the
    // divider in corners of 11 (none when borderWidth is 0); the kit's ink under the pointer and the press;
    // at half strength while it takes no taps.
    readonly property VButtonLook line: VButtonLook {
        font: Qt.font({ family: "Inter", pixelSize: Math.round(13.5 * AppTypography.scale), weight: 700 })
        color: WsPaint.accentInk
        fill: "transparent"
        borderColor: AppColors.divider
        borderWidth: 1
        radius: 11
        padding: 16
        verticalPadding: 11
        minHeight: 40
        inactiveOpacity: 0.5
        ink: AppColors.textPrimary
        iconPlacement: Qt.AlignLeft
        iconSize: 16
        iconGap: 8
        snugLabel: true
        icon: Component { WsIcon {} }
    }
}
