import QtQuick
import Velmora
import Velmora.WorkspaceKit

// A tick box with three values: unticked (-1 or 0), ticked (1), partial (2).
//   value.
Rectangle {
    id: tick
    property int value: 0
    width: 20 * AppTypography.scale
    height: width
    radius: 6
    color: value >= 1 ? AppColors.brand : "transparent"
    border.width: value >= 1 ? 0 : 1.5
    border.color: AppColors.textSecondary
    WsIcon {
        anchors.centerIn: parent
        visible: tick.value >= 1
        name: tick.value === 2 ? "remove" : "check"
        size: 14 * AppTypography.scale
        color: AppColors.surface
    }
}
