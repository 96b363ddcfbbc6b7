import QtQuick
import Velmora
import Velmora.OnboardingKit
import Velmora.SignIn

// A provider button: outlined, 46 high (more with large text), filling its slot, the provider's mark
// then the label on one line. Drawn disabled and deaf without an action.
//   provider ("google" or "apple": the mark); label; onTap (function, may be null).
Rectangle {
    id: button
    objectName: "authSocialButton"
    property string provider: "google"
    property string label
    property var onTap: null
    readonly property bool active: typeof onTap === "function"
    implicitHeight: Math.max(46, words.implicitHeight + 20)
    height: implicitHeight
    radius: 12
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.divider
    opacity: active ? 1 : 0.5
    activeFocusOnTab: active
    Accessible.role: Accessible.Button
    Accessible.name: label

    Row {
        id: content
        anchors.centerIn: parent
        width: Math.min(implicitWidth, button.width - 24)
        spacing: 10
        AuthProviderMark {
            id: logo
            provider: button.provider
            width: 18
            height: 18
            anchors.verticalCenter: parent.verticalCenter
        }
        VText {
            id: words
            objectName: "authSocialLabel"
            width: Math.min(implicitWidth, button.width - 24 - logo.width - content.spacing)
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 14.5 * AppTypography.scale
            font.weight: Font.DemiBold
            color: AppColors.textPrimary
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: AppColors.textPrimary
        opacity: tap.pressed ? 0.06 : 0
    }
    VFocusRing {}
    TapHandler {
        id: tap
        enabled: button.active
        onTapped: button.onTap()
    }
    Keys.onSpacePressed: if (active) onTap()
    Keys.onReturnPressed: if (active) onTap()
}
