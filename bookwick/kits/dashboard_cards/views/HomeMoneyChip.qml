import QtQuick
import Velmora

// A rank or icon chip: a rounded square of the colour with its content centred.
Rectangle {
    id: chip
    objectName: "home-money-chip"
    property real size: 36
    default property alias content: holder.data
    width: size
    height: size
    radius: 10
    Item { id: holder; anchors.centerIn: parent; width: childrenRect.width; height: childrenRect.height }
}
