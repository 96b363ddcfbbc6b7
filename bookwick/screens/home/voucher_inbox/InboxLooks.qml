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
    // A tab of the segmented track: no box of its own, corners 8, keyboard focus a brand border of 2;
    // segmentChosen: the chosen one on the surface inside a divider-tone border. The call site draws the
    // label and count (two colours) inside it.
    readonly property VButtonLook segment: SegmentLook {
        fill: "transparent"
        borderWidth: 0
    }
    readonly property VButtonLook segmentChosen: SegmentLook {
        fill: AppColors.surface
        borderColor: AppColors.divider
        borderWidth: 1
    }

    component SegmentLook: VButtonLook {
        radius: 8
        padding: 0
        verticalPadding: 0
        minHeight: 0
        focusBorderColor: AppColors.brand
    }
}
