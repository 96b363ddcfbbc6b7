import QtQuick
import QtQuick.Shapes
import Velmora.Support

// One outline icon of the support views, stroked in `color` at `size` (drawn on a 24 x 24 box).
//   name (a SupportIcons.icon name), color, size (24), lineWidth (1.8)
Item {
    id: icon
    property string name: ""
    property color color: "black"
    property real size: 24
    property real lineWidth: 1.8
    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    Shape {
        width: 24
        height: 24
        scale: icon.size / 24
        transformOrigin: Item.TopLeft
        ShapePath {
            strokeColor: icon.color
            strokeWidth: icon.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: SupportIcons.icon(icon.name) }
        }
    }
}
