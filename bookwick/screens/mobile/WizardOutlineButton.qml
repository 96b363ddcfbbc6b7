import QtQuick
import QtQuick.Controls
import Velmora

// A box with a grey border and its label centred in dark semibold type.
Button {
    id: button
    readonly property real s: AppTypography.scale
    focusPolicy: Qt.StrongFocus
    implicitHeight: Math.max(44, label.implicitHeight + 20)
    implicitWidth: label.implicitWidth + 32
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
    contentItem: VText {
        id: label
        text: button.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.pixelSize: 14 * button.s
        font.weight: Font.DemiBold
        color: AppColors.textPrimary
    }
    background: Rectangle {
        radius: 10
        color: button.down ? AppColors.pillBg : AppColors.surface
        border.width: 1
        border.color: AppColors.divider
        VFocusRing { control: button }
    }
}
