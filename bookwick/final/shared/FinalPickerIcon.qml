import QtQuick
import QtQuick.Shapes
import Velmora.Final.Shared

// A line icon of the period picker, drawn from a 24-unit outline so it is sharp at any size.
//   name ("chevron-left", "chevron-right", "chevron-down", "calendar", "date-range", "edit-calendar"),
//   size, color.
Item {
    id: icon
    property string name
    property real size: 20
    property color color: FinalPickerLook.accent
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
        "edit-calendar": "M11 20 L4 20 L4 6 L20 6 L20 11 M4 10 L20 10 M8 3.5 L8 7.5 M16 3.5 L16 7.5 M13.5 20.5 L13.5 18 L19 12.5 L21.5 15 L16 20.5 Z"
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
