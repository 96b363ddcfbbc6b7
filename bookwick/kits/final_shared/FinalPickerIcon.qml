import QtQuick
import Velmora
import QtQuick.Shapes

// A line icon of the period picker, drawn from a 24-unit outline so it is sharp at any size.
//   name ("chevron-left", "chevron-right", "chevron-down", "calendar", "date-range", "edit-calendar", "swap",
//   "error", "add", "close", "check"), size, color.
Item {
    id: icon
    property string name
    property real size: 20
    property color color: AppColors.accent
    implicitWidth: size
    implicitHeight: size
    // The software renderer paints a shape past its ancestors' clip; drawn through a layer, it stays inside.
    layer.enabled: GraphicsInfo.api === GraphicsInfo.Software

    readonly property var outlines: ({
        "chevron-left": "M15 5 L8 12 L15 19",
        "chevron-right": "M9 5 L16 12 L9 19",
        "chevron-down": "M6 9 L12 15 L18 9",
        "calendar": "M4 6 L20 6 L20 20 L4 20 Z M4 10 L20 10 M8 3.5 L8 7.5 M16 3.5 L16 7.5",
        "date-range": "M4 6 L20 6 L20 20 L4 20 Z M4 10 L20 10 M8 3.5 L8 7.5 M16 3.5 L16 7.5 M7.5 14 L16.5 14 M7.5 17 L12 17",
        "edit-calendar": "M11 20 L4 20 L4 6 L20 6 L20 11 M4 10 L20 10 M8 3.5 L8 7.5 M16 3.5 L16 7.5 M13.5 20.5 L13.5 18 L19 12.5 L21.5 15 L16 20.5 Z",
        "swap": "M4 8 L19 8 M15 4 L19 8 L15 12 M20 16 L5 16 M9 12 L5 16 L9 20",
        "error": "M12 3 A9 9 0 1 1 11.99 3 Z M12 7.5 L12 13 M12 16 L12 16.5",
        "add": "M12 5 L12 19 M5 12 L19 12",
        "close": "M6 6 L18 18 M18 6 L6 18",
        "check": "M5 12.5 L10 17.5 L19 7"
    })

    Shape {
        visible: icon.name !== ""
        width: 24
        height: 24
        scale: icon.size / 24
        transformOrigin: Item.TopLeft
        ShapePath {
            strokeColor: icon.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: icon.outlines[icon.name] ?? "" }
        }
    }
}
