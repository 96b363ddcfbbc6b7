pragma Singleton
import QtQuick
import Velmora
import Velmora.WorkspaceKit

// The phone GST screens' button looks, held once: `VButton { role: VButton.Icon; look: GstPhoneLooks.info }`.
QtObject {
    // "What is this?": a 22 info outline in the text tone in a 44 square, the kit's round focus ring.
    readonly property VButtonLook info: VButtonLook {
        buttonName: "bvp-phone-info"
        color: AppColors.textPrimary
        fill: "transparent"
        borderWidth: 0
        radius: 22
        minWidth: 44
        minHeight: 44
        verticalPadding: 0
        iconSize: 22
        icon: Component { WsIcon {} }
    }
    // A row's or sheet's own action as a mark alone (close, more): a 20 outline in the secondary tone in a
    // 40 square, the tooltip naming it.
    readonly property VButtonLook mark: VButtonLook {
        color: AppColors.textSecondary
        fill: "transparent"
        borderWidth: 0
        radius: 20
        minWidth: 40
        minHeight: 40
        verticalPadding: 0
        iconSize: Math.round(20 * AppTypography.scale)
        icon: Component { WsIcon {} }
    }
}
