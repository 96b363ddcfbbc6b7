import QtQuick
import Velmora
import Velmora.Report

// The detail card of the dashboards' pencil designs and the stock pages: as wide as its parent, corners of 14
// unless told, a soft border and one soft shadow (0x0A000000, 2 px down), its content in a column inside the
// padding (16 unless told).
//   content: the column's children; spacing between them (12 unless told); padX, padY; radius; fill, edge (the
//   theme's card and border unless told: a page that stays light passes its own).
Item {
    id: card
    default property alias content: column.data
    property alias spacing: column.spacing
    property real padX: 16
    property real padY: 16
    property real radius: 14
    property color fill: AppColors.card
    property color edge: AppColors.border
    width: parent ? parent.width : implicitWidth
    implicitHeight: column.implicitHeight + 2 * padY
    height: implicitHeight
    Rectangle { y: 2; width: parent.width; height: parent.height; radius: card.radius; color: AppColors.cardShadow }
    Rectangle {
        anchors.fill: parent
        radius: card.radius
        color: card.fill
        border.width: 1
        border.color: card.edge
    }
    Column {
        id: column
        x: card.padX
        y: card.padY
        width: Math.max(0, card.width - 2 * card.padX)
        spacing: 12
    }
}
