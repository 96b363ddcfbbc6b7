import QtQuick
import QtQuick.Controls
import Velmora

// The full-width button at the foot of a sheet: filled blue, 54 high, corners of 14, a white bold label.
// Without a function to run it is drawn disabled.
Button {
    id: button
    property var run: null
    readonly property real s: AppTypography.scale
    readonly property bool live: typeof run === "function"
    enabled: live
    implicitHeight: Math.max(54, label.implicitHeight + 20)
    focusPolicy: Qt.StrongFocus
    contentItem: VText {
        id: label
        text: button.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.pixelSize: 16.5 * button.s
        font.weight: Font.Bold
        color: button.live ? "white" : AppColors.textSecondary
    }
    background: Rectangle {
        radius: 14
        color: button.live ? AppColors.brand : AppColors.line
        border.width: button.visualFocus ? 2 : 0
        border.color: AppColors.focusRing
    }
    onClicked: if (live) run()
}
