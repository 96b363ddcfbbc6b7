import QtQuick
import Velmora
import Velmora.Report

// A card of the sales pages: rounded, on the card colour, its children in a column.
Rectangle {
    id: card
    default property alias content: column.data
    property alias spacing: column.spacing
    width: parent ? parent.width : implicitWidth
    height: column.implicitHeight + 32
    radius: 14
    color: AppColors.card
    border.color: AppColors.border
    Column { id: column; x: 16; y: 16; width: card.width - 32; spacing: 8 }
}
