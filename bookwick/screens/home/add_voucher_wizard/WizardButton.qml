import QtQuick
import Velmora

// The wizard's buttons in the theme's colours: bordered (Back, Save draft) or filled blue (the main action).
Rectangle {
    id: button
    property string text
    property bool primary: false
    property bool muted: false
    signal clicked()
    readonly property real s: AppTypography.scale
    implicitWidth: label.implicitWidth + 28
    implicitHeight: Math.max(36, label.implicitHeight + 14)
    radius: 8
    color: primary ? AppColors.brand : AppColors.surface
    border.color: primary ? AppColors.brand : AppColors.line
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onSpacePressed: button.clicked()
    VFocusRing {}
    VText {
        id: label
        anchors.centerIn: parent
        text: button.text
        color: button.primary ? "white" : button.muted ? AppColors.mutedText : AppColors.textPrimary
        font.pixelSize: 13 * button.s
        font.weight: Font.DemiBold
    }
    TapHandler { onTapped: button.clicked() }
}
