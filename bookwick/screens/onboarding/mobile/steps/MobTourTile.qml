import QtQuick
import Velmora
import Velmora.Onboarding

// A rounded panel around one row or column (its child takes the inside width), with a one-pixel border
// when `bordered`.
Rectangle {
    id: tile
    property real pad: 12
    property real padY: pad
    property color fillTone: AppColors.tourPanel
    property bool bordered: false
    property color borderTone: AppColors.tourBorder
    default property alias content: holder.data
    radius: 13
    color: fillTone
    border.width: bordered ? 1 : 0
    border.color: borderTone
    implicitHeight: holder.height + 2 * padY
    height: implicitHeight
    Item {
        id: holder
        x: tile.pad
        y: tile.padY
        width: tile.width - 2 * tile.pad
        height: childrenRect.height
        onChildrenChanged: { for (let i = 0; i < children.length; ++i) children[i].width = Qt.binding(() => holder.width) }
    }
}
