import QtQuick
import Velmora
import Velmora.Final.Shared

// Rows stacked in a box with a 1-px border outline and corners of radius 14; the rows are written inside.
Rectangle {
    id: box
    default property alias rows: column.data
    implicitHeight: column.height + 2
    radius: 14
    color: AppColors.card
    border.width: 1
    border.color: AppColors.border
    clip: true

    Column {
        id: column
        x: 1
        y: 1
        width: parent.width - 2
    }
}
