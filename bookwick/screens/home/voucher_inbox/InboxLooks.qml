pragma Singleton
import QtQuick
import Velmora
import Velmora.WorkspaceKit

// The inbox page's button looks, held once: `VButton { role: VButton.Icon; look: InboxLooks.square }`.
QtObject {
    // A 34 square with corners of 9 in a divider-tone border and a 17 line icon in the text tone; the page
    // ground under the pointer, the divider tone pressed; keyboard focus a brand border of 2; faded to 0.45
    // while it takes no taps.
    readonly property VButtonLook square: VButtonLook {
        color: AppColors.textPrimary
        fill: "transparent"
        hoverFill: AppColors.background
        pressFill: AppColors.divider
        borderColor: AppColors.divider
        borderWidth: 1
        radius: 9
        minWidth: 34 * AppTypography.scale
        minHeight: 34 * AppTypography.scale
        verticalPadding: 0
        iconSize: 17 * AppTypography.scale
        inactiveOpacity: 0.45
        focusBorderColor: AppColors.brand
        icon: Component { WsIcon {} }
    }
}
