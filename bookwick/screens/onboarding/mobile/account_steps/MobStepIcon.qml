import QtQuick
import QtQuick.Shapes
import Velmora
import Velmora.WorkspaceKit

// The few line icons the phone steps draw beyond the workspace kit's: share, copy, download, a desktop
// computer, sync, a work case, a badge, a scheduled send. Any other name is the workspace kit's icon.
//   name, size, color.
Item {
    id: icon
    property string name
    property real size: 16
    property color color: AppColors.textSecondary
    implicitWidth: size
    implicitHeight: size

    readonly property var outlines: ({
        "share": "M18 3.5 A 2.5 2.5 0 1 1 17.99 3.5 M6 9.5 A 2.5 2.5 0 1 1 5.99 9.5 M18 15.5 A 2.5 2.5 0 1 1 17.99 15.5 M8.2 10.8 L15.8 6.7 M8.2 13.2 L15.8 17.3",
        "copy": "M9 8 L19 8 L19 20 L9 20 Z M15 8 L15 4 L5 4 L5 16 L9 16",
        "download": "M12 3.5 L12 15 M7 10.5 L12 15.5 L17 10.5 M4.5 19.5 L19.5 19.5",
        "desktop": "M3.5 4.5 L20.5 4.5 L20.5 16 L3.5 16 Z M9 20 L15 20 M12 16 L12 20",
        "sync": "M19 8 A 7.5 7.5 0 0 0 5.2 9.5 M5 16 A 7.5 7.5 0 0 0 18.8 14.5 M19 3.5 L19 8 L14.5 8 M5 20.5 L5 16 L9.5 16",
        "work": "M3.5 8 L20.5 8 L20.5 19.5 L3.5 19.5 Z M9 8 L9 5 L15 5 L15 8 M3.5 13 L20.5 13",
        "badge": "M4 6.5 L20 6.5 L20 19 L4 19 Z M9.5 11 A 1.8 1.8 0 1 1 9.49 11 M6.8 16 C7.3 14.3 11.7 14.3 12.2 16 M14.5 11 L17.5 11 M14.5 14 L17.5 14",
        "schedule-send": "M3.5 5 L20.5 12 L3.5 19 L6 12 Z M6 12 L11 12",
        "group-add": "M9 5 A 3 3 0 1 1 8.99 5 M3 19.5 C3 16.2 5.7 14 9 14 C12.3 14 15 16.2 15 19.5 M19 8 L19 14 M16 11 L22 11"
    })
    readonly property bool own: outlines[name] !== undefined

    Item {
        visible: icon.own
        width: icon.size
        height: icon.size
        // The software renderer paints a shape past its clip; drawn through a layer, it stays inside.
        layer.enabled: GraphicsInfo.api === GraphicsInfo.Software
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
                PathSvg { path: icon.own ? icon.outlines[icon.name] : "" }
            }
        }
    }
    WsIcon {
        visible: !icon.own
        name: icon.own ? "" : icon.name
        size: icon.size
        color: icon.color
    }
}
