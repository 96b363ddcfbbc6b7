import QtQuick
import QtQuick.Shapes
import Velmora
import Velmora.WorkspaceKit

// A line icon of the phone steps: the pictures the workspace kit lacks, drawn from a 24-unit outline,
// and every other name through the workspace kit's icon.
//   name, size, color.
Item {
    id: glyph
    property string name
    property real size: 16
    property color color: AppColors.textSecondary
    implicitWidth: size
    implicitHeight: size
    // The workspace kit's icon brings its own layer; nested in another it does not draw.
    layer.enabled: own && GraphicsInfo.api === GraphicsInfo.Software

    readonly property var outlines: ({
        "people": "M9 5 A 3.2 3.2 0 1 1 8.99 5 M2.5 19.5 C2.5 15.9 5.4 13.5 9 13.5 C12.6 13.5 15.5 15.9 15.5 19.5 M16 5.3 A 3 3 0 0 1 16 11.2 M18 13.8 C20.2 14.5 21.5 16.6 21.5 19.5",
        "lorry": "M2.5 6 L14 6 L14 16.5 L2.5 16.5 Z M14 9.5 L18.5 9.5 L21.5 13 L21.5 16.5 L14 16.5 M6.5 16.5 A 1.8 1.8 0 1 1 6.49 16.5 M17.5 16.5 A 1.8 1.8 0 1 1 17.49 16.5",
        "bank": "M3 9.5 L12 4 L21 9.5 Z M5.5 10 L5.5 17 M10 10 L10 17 M14 10 L14 17 M18.5 10 L18.5 17 M3 20 L21 20",
        "wallet": "M3.5 7 L18.5 7 C19.6 7 20.5 7.9 20.5 9 L20.5 18 C20.5 19.1 19.6 20 18.5 20 L5.5 20 C4.4 20 3.5 19.1 3.5 18 Z M3.5 7 L15.5 3.8 L16.3 7 M15.5 13.5 L17.5 13.5",
        "box": "M12 3 L20.5 7.5 L20.5 16.5 L12 21 L3.5 16.5 L3.5 7.5 Z M3.5 7.5 L12 12 L20.5 7.5 M12 12 L12 21",
        "trend-up": "M3 17 L9 11 L13 15 L21 7 M15 7 L21 7 L21 13",
        "cart": "M2.5 4 L5.5 4 L8 15.5 L18.5 15.5 L20.5 8 L6.5 8 M9 19.5 A 1.3 1.3 0 1 1 8.99 19.5 M17.5 19.5 A 1.3 1.3 0 1 1 17.49 19.5",
        "receipt": "M6 2.5 L18 2.5 L18 21.5 L15 19.5 L12 21.5 L9 19.5 L6 21.5 Z M9 7.5 L15 7.5 M9 11.5 L15 11.5 M9 15.5 L13 15.5",
        "person-check": "M9.5 4 A 3.5 3.5 0 1 1 9.49 4 M3 20 C3 16.4 5.9 14 9.5 14 C11 14 12.3 14.4 13.4 15.1 M15.5 18 L17.5 20 L21.5 15.5",
        "download": "M12 4 L12 15 M7 10.5 L12 15.5 L17 10.5 M4.5 19.5 L19.5 19.5",
        "arrow-down-left": "M18 6 L6 18 M6 9 L6 18 L15 18",
        "arrow-up-right": "M6 18 L18 6 M9 6 L18 6 L18 15",
        "verified": "M12 2.5 L14.6 4.6 L18 4.4 L18.9 7.7 L21.5 9.9 L20.2 13 L20.9 16.4 L17.7 17.6 L15.9 20.5 L12.5 19.9 L9.3 21.2 L7.3 18.4 L4 17.4 L4.3 14 L2.5 11 L4.7 8.4 L5.2 5 L8.6 4.9 Z M8.5 12 L11 14.5 L15.8 9.6",
        "chat": "M4 5 L20 5 L20 16 L10 16 L5.5 20 L5.5 16 L4 16 Z M8 9.5 L16 9.5 M8 12.5 L13 12.5",
        "dashboard": "M3.5 3.5 L10.5 3.5 L10.5 12 L3.5 12 Z M13.5 3.5 L20.5 3.5 L20.5 8.5 L13.5 8.5 Z M13.5 11.5 L20.5 11.5 L20.5 20.5 L13.5 20.5 Z M3.5 15 L10.5 15 L10.5 20.5 L3.5 20.5 Z",
        "rupee": "M6.5 4.5 L17.5 4.5 M6.5 9 L17.5 9 M9 4.5 C13.5 4.5 14.5 6.8 14.5 8.2 C14.5 10.8 12.3 12.5 9 12.5 L7 12.5 L15 20.5",
        "note-add": "M5 3 L14.5 3 L19 7.5 L19 21 L5 21 Z M14.5 3 L14.5 7.5 L19 7.5 M12 10.5 L12 17.5 M8.5 14 L15.5 14",
        "scanner": "M3.5 8 L3.5 3.5 L8 3.5 M16 3.5 L20.5 3.5 L20.5 8 M20.5 16 L20.5 20.5 L16 20.5 M8 20.5 L3.5 20.5 L3.5 16 M3 12 L21 12",
        "checklist": "M3.5 6 L5.5 8 L9 4.5 M3.5 14 L5.5 16 L9 12.5 M12 6.5 L20.5 6.5 M12 14.5 L20.5 14.5 M12 19.5 L20.5 19.5"
    })
    readonly property bool own: outlines[name] !== undefined

    Shape {
        visible: glyph.own
        width: 24
        height: 24
        scale: glyph.size / 24
        transformOrigin: Item.TopLeft
        ShapePath {
            strokeColor: glyph.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: glyph.own ? glyph.outlines[glyph.name] : "" }
        }
    }
    WsIcon {
        visible: !glyph.own
        anchors.fill: parent
        name: glyph.own ? "" : glyph.name
        size: glyph.size
        color: glyph.color
    }
}
