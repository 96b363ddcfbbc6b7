import QtQuick
import QtQuick.Controls
import Velmora

// A text button in the theme's colours: a retry, "Load next 5", "Search details".
Button {
    id: button
    focusPolicy: Qt.StrongFocus
    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 6
    Accessible.name: text
    contentItem: VText {
        text: button.text
        font.pixelSize: 14 * AppTypography.scale
        font.weight: Font.DemiBold
        color: button.enabled ? AppColors.textPrimary : AppColors.textSecondary
    }
    background: Rectangle {
        radius: 8
        color: button.down ? AppColors.pillBg : "transparent"
        border.color: button.activeFocus ? AppColors.focusRing : AppColors.line
        border.width: button.activeFocus ? 2 : 1
    }
}
