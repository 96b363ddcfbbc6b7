import QtQuick
import QtQuick.Controls
import Velmora

// A text button in the prompt's blue, grey while disabled.
Button {
    id: link
    readonly property real s: AppTypography.scale
    property real size: 14
    property color tint: AppColors.brandInk
    focusPolicy: Qt.StrongFocus
    leftPadding: 4
    rightPadding: 4
    topPadding: 8
    bottomPadding: 8
    contentItem: VText {
        text: link.text
        wrapMode: Text.Wrap
        font.pixelSize: link.size * link.s
        font.weight: Font.DemiBold
        color: link.enabled ? link.tint : AppColors.textSecondary
    }
    background: Rectangle {
        radius: 8
        color: link.down ? AppColors.pillBg : "transparent"
        border.width: link.visualFocus ? 2 : 0
        border.color: AppColors.focusRing
    }
}
