pragma Singleton
import QtQuick
import Velmora
import Velmora.OnboardingKit
import Velmora.WorkspaceKit

// The set-up and phone pages' button looks, held once for every button drawn in them:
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
        color: AppColors.white
        inactiveColor: AppColors.faint
        fill: AppColors.brand
        inactiveFill: AppColors.disabledFill
        ink: AppColors.white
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
        spinner: Component { WsSpinner { objectName: "onbButtonSpinner"; color: AppColors.faint } }
    }

    // The secondary button: white with a grey edge, 46 high, corners 11, padded 22; the icon before the
    // label with 9 of space, kept without an icon; the label muted, faint when it takes no taps.
    readonly property VButtonLook ghost: VButtonLook {
        font: looks.labelFont
        color: AppColors.onboardingMuted
        inactiveColor: AppColors.faint
        fill: AppColors.surface
        ink: AppColors.textPrimary
        borderColor: AppColors.onboardingBorder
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

    // The phone kit's primary button: a brand pill under white, as wide as its parent, 56 high (46 under a
    // MobCompact, phoneCompact) growing with large text; the icon after the label, the spinner before it.
    readonly property VButtonLook phone: PhonePrimaryLook { compact: false }
    readonly property VButtonLook phoneCompact: PhonePrimaryLook { compact: true }
    component PhonePrimaryLook: VButtonLook {
        property bool compact: false
        readonly property var sizes: MobUi.sizes(compact)
        font: Qt.font({ family: "Inter", pixelSize: Math.round(sizes.buttonLabel * AppTypography.scale), weight: 600 })
        minHeight: sizes.buttonHeight
        color: AppColors.white
        inactiveColor: AppColors.faint
        fill: AppColors.brand
        inactiveFill: AppColors.disabledFill
        ink: AppColors.white
        fillDuration: 200
        pill: true
        fillsWidth: true
        padding: 20
        verticalPadding: 8
        elide: Text.ElideRight
        iconPlacement: Qt.AlignRight
        iconSize: 18
        iconGap: 8
        spinnerGap: 10
        labelName: "mobButtonLabel"
        tapName: "mobButtonTap"
        faceName: "mobButtonFace"
        icon: Component { WsIcon { objectName: "mobButtonIcon" } }
        spinner: Component { WsSpinner { objectName: "mobButtonSpinner"; color: AppColors.faint } }
    }

    // The phone kit's outlined button: white with a 1.5 grey edge, as wide as its parent, 54 high (more with
    // large text), ends round to 27; the icon before the label; ink, faint when it takes no taps.
    readonly property VButtonLook phoneOutline: VButtonLook {
        font: Qt.font({ family: "Inter", pixelSize: Math.round(15 * AppTypography.scale), weight: 600 })
        color: AppColors.textPrimary
        inactiveColor: AppColors.faint
        fill: AppColors.surface
        ink: AppColors.textPrimary
        fillDuration: 200
        borderColor: AppColors.onboardingBorder
        borderWidth: 1.5
        pill: true
        radius: 27
        fillsWidth: true
        padding: 20
        verticalPadding: 8
        minHeight: 54
        elide: Text.ElideRight
        iconPlacement: Qt.AlignLeft
        iconSize: 17
        iconGap: 9
        labelName: "mobOutlineButtonLabel"
        tapName: "mobOutlineButtonTap"
        faceName: "mobOutlineButtonFace"
        icon: Component { WsIcon { objectName: "mobOutlineButtonIcon" } }
    }

    // A sign-in provider's button on the sign-in pages: outlined on the surface, 46 high (more with large
    // text), corners 12, filling its slot; the provider's mark (iconName "google" or "apple") then the label
    // on one line, cut short when narrow; a faint shade of the text colour while pressed; at half strength
    // when it takes no taps.
    readonly property VButtonLook authSocial: VButtonLook {
        buttonName: "authSocialButton"
        labelName: "authSocialLabel"
        font: Qt.font({ family: "Inter", pixelSize: Math.round(14.5 * AppTypography.scale), weight: Font.DemiBold })
        color: AppColors.textPrimary
        fill: AppColors.surface
        borderColor: AppColors.divider
        borderWidth: 1
        ink: AppColors.textPrimary
        inkHoverOpacity: 0
        inkPressOpacity: 0.06
        inactiveOpacity: 0.5
        radius: 12
        padding: 12
        verticalPadding: 10
        minHeight: 46
        elide: Text.ElideRight
        iconPlacement: Qt.AlignLeft
        iconSize: 18
        iconGap: 10
        snugLabel: true
        icon: Component { AuthProviderMark { property string name; provider: name } }
    }

    // The phone pages' sign-in provider button: full width, a white pill 54 high (phoneSocialCompact: 44, under
    // a MobCompact) with a 1.5 border; the provider's mark (an icon component, any item in an 18 slot) before the
    // label (iconName "google" or "apple", or an icon of the call site's), a muted spinner in its place while busy; without taps only the mark and label fade.
    readonly property VButtonLook phoneSocial: PhoneSocialLook { compact: false }
    readonly property VButtonLook phoneSocialCompact: PhoneSocialLook { compact: true }
    component PhoneSocialLook: VButtonLook {
        property bool compact: false
        readonly property var sizes: MobUi.sizes(compact)
        font: Qt.font({ family: "Inter", pixelSize: Math.round(sizes.socialLabel * AppTypography.scale), weight: 600 })
        color: AppColors.textPrimary
        fill: AppColors.surface
        borderColor: AppColors.onboardingBorder
        borderWidth: 1.5
        ink: AppColors.textPrimary
        fillDuration: 200
        pill: true
        fillsWidth: true
        minHeight: sizes.socialHeight
        padding: 20
        verticalPadding: 8
        inactiveOpacity: 0.5
        fadesContent: true
        elide: Text.ElideRight
        snugLabel: true
        iconPlacement: Qt.AlignLeft
        namelessIcon: true
        iconSize: 18
        iconGap: 11
        spinnerColor: AppColors.onboardingMuted
        // The provider's mark by the button's iconName; the apple is 20 square from the slot's corner.
        icon: Component {
            Item {
                property string name
                AuthProviderMark { provider: parent.name; width: provider === "apple" ? 20 : 18; height: width }
            }
        }
        spinner: Component { WsSpinner { objectName: "mobSocialSpinner" } }
        labelName: "mobSocialLabel"
        tapName: "mobSocialButtonTap"
        faceName: "mobSocialButtonFace"
    }

    // The phone step's top bar: no fill and no line, padded 20 at both ends and 2 at the top; a round back
    // button (shown while the bar's backShown; a tap sends backTapped()), the title (14 semibold, one line)
    // after it and trailing items at the end. phoneBar draws in the set-up palette, themedPhoneBar in the
    // theme's (for phone pages that follow the brightness).
    readonly property PageBarLook phoneBar: PhoneBarLook { ink: AppColors.textPrimary; chipFill: AppColors.surface; chipEdge: AppColors.onboardingBorder }
    readonly property PageBarLook themedPhoneBar: PhoneBarLook {
        ink: AppColors.textPrimary; chipFill: AppColors.surface; chipEdge: AppColors.divider
    }
    component PhoneBarLook: PageBarLook {
        id: phoneLook
        property color ink
        property color chipFill
        property color chipEdge
        barName: ""
        accent: phoneLook.ink
        backFill: phoneLook.chipFill
        backEdge: phoneLook.chipEdge
        fill: "transparent"
        lineShown: false
        titleStyle: ({ font: Qt.font({ family: "Inter", pixelSize: Math.round(14 * AppTypography.scale), weight: 600 }), color: phoneLook.ink })
        titleName: "mobTopBarTitle"
        minHeight: 0
        titleRoom: 0
        topPad: 2
        backInset: 20
        backName: "mobTopBarBack"
        backShown: false
        backIcon: "arrow-back"
        titleGap: 10
        titleStart: 20
        titleEnd: 20
        endInset: 20
        wrapsOneLine: false
        fillsWidth: true
        backNavigates: false
        trailingName: "mobTopBarTrailing"
        backMark: Component {
            Rectangle {
                id: chip
                required property PageBar bar
                objectName: chip.bar.backName
                width: 34
                height: 34
                radius: 17
                color: chip.bar.look.backFill
                border.width: 1
                border.color: chip.bar.look.backEdge
                WsIcon {
                    anchors.centerIn: parent
                    name: chip.bar.backIcon
                    size: 16
                    color: chip.bar.accent
                }
                WsInkSurface {
                    objectName: "mobTopBarBackTap"
                    anchors.fill: parent
                    radius: 17
                    ink: chip.bar.accent
                    enabled: chip.bar.backShown
                    Accessible.name: chip.bar.backSpoken
                    onClicked: if (chip.bar.backShown) chip.bar.goBack()
                }
            }
        }
    }
}
