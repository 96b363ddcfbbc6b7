pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora

// A small button of the recent-activity views: a text ("View all", "Retry", "Load more") or a glyph with a
// tooltip (previous, next, play and pause), at least 44 px to tap.
Button {
    id: button
    property string glyph: ""
    property string tip: ""
    property color ground: AppColors.surface
    focusPolicy: Qt.StrongFocus
    leftPadding: glyph ? 0 : 10
    rightPadding: glyph ? 0 : 10
    topPadding: 4
    bottomPadding: 4
    implicitWidth: glyph ? 44 : Math.max(44, label.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(44, label.implicitHeight + 8)
    Accessible.name: tip || text
    VToolTip { text: button.tip; visible: button.tip !== "" && button.hovered }
    contentItem: VText {
        id: label
        text: button.glyph || button.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.family: button.glyph ? "DejaVu Sans" : AppTypography.family
        font.pixelSize: (button.glyph ? 18 : 14) * AppTypography.scale
        font.weight: Font.DemiBold
        color: button.enabled ? (button.glyph ? AppColors.textPrimary : AppColors.inkOn(AppColors.brand, button.ground)) : AppColors.textSecondary
        opacity: button.enabled ? 1 : 0.5
    }
    background: Rectangle {
        radius: 8
        color: button.down ? AppColors.pillBg : "transparent"
        border.color: button.activeFocus ? AppColors.focusRing : "transparent"
        border.width: button.activeFocus ? 2 : 0
    }
}
