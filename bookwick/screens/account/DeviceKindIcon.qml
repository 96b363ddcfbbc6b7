import QtQuick
import QtQuick.Shapes
import Velmora

// The outline of a kind of device, drawn from a 24-unit path so it is sharp at any size.
//   name ("phone", "computer", "web" or "devices": the state picks it), size, color.
Item {
    id: icon
    property string name: "devices"
    property real size: 20
    property color color: AppColors.textSecondary
    implicitWidth: size
    implicitHeight: size
    layer.enabled: GraphicsInfo.api === GraphicsInfo.Software

    readonly property var outlines: ({
        "phone": "M8 2.5 L16 2.5 L16 21.5 L8 21.5 Z M11 18.5 L13 18.5",
        "computer": "M3.5 4.5 L20.5 4.5 L20.5 15.5 L3.5 15.5 Z M8.5 20 L15.5 20 M12 15.5 L12 20",
        "web": "M12 3 A 9 9 0 1 1 11.99 3 M3 12 L21 12 M12 3 C8.3 7 8.3 17 12 21 M12 3 C15.7 7 15.7 17 12 21",
        "devices": "M10 14.5 L2.5 14.5 L2.5 4.5 L17.5 4.5 L17.5 7.5 M5.5 19 L10 19 M13.5 9.5 L20.5 9.5 L20.5 20.5 L13.5 20.5 Z M16.5 17.8 L17.5 17.8"
    })

    Shape {
        width: 24
        height: 24
        scale: icon.size / 24
        transformOrigin: Item.TopLeft
        ShapePath {
            strokeColor: icon.color
            strokeWidth: 1.8
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: icon.outlines[icon.name] ?? icon.outlines["devices"] }
        }
    }
}
