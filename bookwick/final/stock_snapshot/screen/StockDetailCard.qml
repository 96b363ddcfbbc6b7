import QtQuick

// The stock pages' rounded card: the card colour, its border, the corner radius and one soft shadow
// (0x0A000000, 2 px down); the child sits inside the padding.
//   palette (the page's); padX, padY; radius; the content as children.
Item {
    id: card
    default property alias content: inner.data
    property var palette
    property real padX: 16
    property real padY: 14
    property real radius: 14
    width: parent ? parent.width : 0
    implicitHeight: inner.implicitHeight + 2 * padY
    Rectangle { y: 2; width: parent.width; height: parent.height; radius: card.radius; color: card.palette.shadow }
    Rectangle {
        anchors.fill: parent
        radius: card.radius
        color: card.palette.card
        border.width: 1
        border.color: card.palette.border
    }
    Column { id: inner; x: card.padX; y: card.padY; width: parent.width - 2 * card.padX; spacing: 12 }
}
