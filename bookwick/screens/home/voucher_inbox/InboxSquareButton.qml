import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit

// A 34 × 34 rounded button with a 17 icon and a tooltip.
AbstractButton {
    id: button
    property string glyph: ""
    property string tip: ""
    property var onTap: null
    width: 34 * AppTypography.scale
    height: 34 * AppTypography.scale
    focusPolicy: Qt.StrongFocus
    Accessible.name: tip
    opacity: enabled ? 1 : 0.45
    onClicked: if (onTap) onTap()
    Keys.onReturnPressed: clicked()
    background: Rectangle {
        radius: 9
        color: button.down ? AppColors.divider : button.hovered ? AppColors.background : "transparent"
        border.width: button.visualFocus ? 2 : 1
        border.color: button.visualFocus ? AppColors.brand : AppColors.divider
    }
    contentItem: Item {
        WsIcon { anchors.centerIn: parent; name: button.glyph; size: 17 * AppTypography.scale; color: AppColors.textPrimary }
    }
    VToolTip { text: button.tip; visible: button.hovered; delay: 500 }
}
