import QtQuick
import QtQuick.Shapes
import Velmora

// The picker's own line icons (person, building, sign-in, error), drawn like the kit's outlines.
// Properties: name, size, color.
Item {
    id: icon
    property string name
    property real size: 16
    property color color: AppColors.textSecondary
    implicitWidth: size
    implicitHeight: size

    readonly property var outlines: ({
        "person": "M12 4 A 3.8 3.8 0 1 1 11.99 4 M4.5 20.5 C4.5 16.6 7.8 14 12 14 C16.2 14 19.5 16.6 19.5 20.5",
        "building": "M5 20.5 L5 4 L14 4 L14 20.5 M14 9 L19 9 L19 20.5 M3 20.5 L21 20.5 M8 8 L11 8 M8 12 L11 12 M8 16 L11 16",
        "login": "M14 4 L19 4 L19 20 L14 20 M9 8 L13 12 L9 16 M13 12 L3 12",
        "error": "M12 3 A 9 9 0 1 1 11.99 3 M12 7.5 L12 13 M12 16.4 L12 16.6"
    })

    Shape {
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
