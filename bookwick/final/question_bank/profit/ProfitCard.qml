pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// A card of the profit pages: the card colour, rounded corners, its children in a column 16 in.
//   spacing; the children.
Rectangle {
    id: card
    default property alias content: column.data
    property alias spacing: column.spacing
    width: parent ? parent.width : 360
    height: column.implicitHeight + 32
    radius: 12
    color: AppColors.card
    border.color: AppColors.border
    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 8
    }
}
