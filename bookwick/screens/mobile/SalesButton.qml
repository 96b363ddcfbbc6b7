import QtQuick
import QtQuick.Controls
import Velmora

// The sales pages' full-width actions: outlined, or filled in the brand colour; dimmed while disabled.
Button {
    id: button
    property bool filled: false
    readonly property real s: AppTypography.scale
    focusPolicy: Qt.StrongFocus
    implicitHeight: Math.max(44, label.implicitHeight + 20)
    implicitWidth: label.implicitWidth + 32
    opacity: enabled ? 1 : 0.6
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
        color: button.filled ? AppColors.background : AppColors.textPrimary
    }
    background: Rectangle {
        radius: 10
        color: button.filled ? (button.down ? Qt.darker(AppColors.brandInk, 1.1) : AppColors.brandInk)
                             : (button.down ? AppColors.pillBg : AppColors.surface)
        border.width: button.filled ? 0 : 1
        border.color: AppColors.divider
        VFocusRing { control: button }
    }
}
