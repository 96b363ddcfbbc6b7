import QtQuick
import Velmora

// A white, rounded, bordered box that a step stacks its sections in; its children go in one column.
Rectangle {
    id: card
    default property alias content: column.data
    property real padding: 14
    implicitHeight: column.implicitHeight + 2 * padding
    radius: 14
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.divider
    Column {
        id: column
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        spacing: 12
    }
}
