import QtQuick
import Velmora

// A rounded choice: filled in the accent colour while selected.
Rectangle {
    id: pill
    property string text
    property bool selected: false
    signal tapped()
    readonly property real s: AppTypography.scale
    radius: height / 2
    width: label.implicitWidth + 24
    height: label.implicitHeight + 12
    color: selected ? AppColors.infoBg : AppColors.surface
    border.color: selected ? AppColors.infoFg : AppColors.line
    activeFocusOnTab: true
    Keys.onSpacePressed: pill.tapped()
    VFocusRing {}
    VText {
        id: label
        anchors.centerIn: parent
        text: pill.text
        color: pill.selected ? AppColors.infoFg : AppColors.textPrimary
        font.pixelSize: 12 * pill.s
        font.weight: pill.selected ? Font.DemiBold : Font.Medium
    }
    TapHandler { onTapped: pill.tapped() }
}
