pragma Singleton
import QtQuick
import Velmora
import Velmora.WorkspaceKit

// The workspace pages' button looks, held once for every button drawn in them:
// `VButton { look: WsLooks.primary; text: "Continue"; iconName: "check"; onTapped: ... }`.
// Without an action (active false) a button takes no taps and shows its quiet look.
QtObject {
    // The filled button: the accent (a scope's under an AccentScope, or the fill its call site gives, e.g.
    // the danger ink) under a label white or dark, whichever reads on it, with a soft glow of the fill below;
    // grey under the secondary text, without a glow, when it takes no taps. The icon goes before the label,
    // 8 from it; the label is cut short only when a parent makes the button narrower than its content.
    // primaryLarge: the bottom-bar and narrow-dialog size.
    readonly property VButtonLook primary: PrimaryLook { large: false }
    readonly property VButtonLook primaryLarge: PrimaryLook { large: true }
    component PrimaryLook: VButtonLook {
        property bool large: false
        readonly property int labelSize: Math.round((large ? 14.5 : 13.5) * AppTypography.scale)
        font: Qt.font({ family: "Inter", pixelSize: labelSize, weight: 700 })
        accent: VButton.AccentFill
        fill: WsPaint.accent
        inactiveFill: AppColors.pillBg
        colorOnFill: fill => WsDecor.buttonLabel(fill)
        inactiveColor: AppColors.textSecondary
        ink: WsPaint.onAccent
        fillDuration: 200
        radius: large ? 12 : 11
        padding: large ? 22 : 18
        verticalPadding: large ? 13 : 11
        // At least the label's size and a quarter: a line that is short of it is not cut.
        minHeight: labelSize * 1.25 + 2 * (large ? 13 : 11)
        elide: Text.ElideRight
        iconPlacement: Qt.AlignLeft
        iconSize: 16
        iconGap: 8
        labelName: "wsButtonLabel"
        tapName: "wsButtonTap"
        faceName: "wsButtonFace"
        icon: Component { WsIcon {} }
        glow: Component {
            WsGlow {
                objectName: "wsButtonGlow"
                property VButton button: null
                shadow: button && button.live ? WsDecor.buttonGlow(button.fill) : null
            }
        }
    }

    // The three-dot button that opens a row's menu: the mark 16 in the secondary text, centred; the fill,
    // the edge's width and the corners are the menu's (its call site gives them), the edge in the divider.
    readonly property VButtonLook more: VButtonLook {
        color: AppColors.textSecondary
        ink: AppColors.textPrimary
        fillDuration: 200
        borderColor: AppColors.divider
        iconSize: 16
        padding: 0
        verticalPadding: 0
        minHeight: 0
        minWidth: 0
        faceName: "wsMoreFace"
        tapName: "wsMoreTap"
        icon: Component { WsIcon { name: "more"; size: 16; color: AppColors.textSecondary } }
    }

    // A button of a row notice: the label (and an icon before it, 7 from it) in the flag ink, corners 9,
    // the flag ink's highlight; at half strength when it takes no taps. noticePrimary: on the surface with a
    // faint flag-ink edge and a bold label.
    readonly property VButtonLook notice: NoticeLook { primary: false }
    readonly property VButtonLook noticePrimary: NoticeLook { primary: true }
    component NoticeLook: VButtonLook {
        property bool primary: false
        readonly property color flagInk: WsPaint.flagText
        buttonName: "wsNoticeButton"
        font: Qt.font({ family: "Inter", pixelSize: Math.round(12.5 * AppTypography.scale), weight: primary ? 700 : 600 })
        color: flagInk
        fill: primary ? AppColors.surface : "transparent"
        borderColor: Qt.rgba(flagInk.r, flagInk.g, flagInk.b, 0.45)
        borderWidth: primary ? 1 : 0
        ink: flagInk
        inactiveOpacity: 0.5
        radius: 9
        padding: primary ? 13 : 11
        verticalPadding: 8
        minHeight: 0
        iconPlacement: Qt.AlignLeft
        iconSize: 14
        iconGap: 7
        snugLabel: true
        labelName: "wsNoticeButtonLabel"
        tapName: "wsNoticeTap"
        icon: Component { WsIcon {} }
    }
}
