import QtQuick
import QtQuick.Shapes
import Velmora

// A line icon of the workspace kit, drawn from a 24-unit outline so it is sharp at any size.
// Properties: name (one of the outlines below, with "-" or "_" between words; a text of one or two
// characters is drawn as a glyph; any other name gets the info outline), size, color.
Item {
    id: icon
    property string name
    property real size: 16
    property color color: AppColors.textSecondary
    implicitWidth: size
    implicitHeight: size
    // The software renderer paints a shape past its ancestors' clip and leaves it behind on partial
    // redraws; drawn through a layer, it stays inside the clip.
    layer.enabled: GraphicsInfo.api === GraphicsInfo.Software

    readonly property var outlines: ({
        "search": "M10.5 4.5 A 6 6 0 1 1 10.49 4.5 M15 15 L20 20",
        "close": "M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5",
        "check": "M5 12.5 L10 17 L19 7.5",
        "chevron-down": "M6 9 L12 15 L18 9",
        "chevron-up": "M6 15 L12 9 L18 15",
        "report": "M8.3 3 L15.7 3 L21 8.3 L21 15.7 L15.7 21 L8.3 21 L3 15.7 L3 8.3 Z M12 7.5 L12 12.5 M12 16.2 L12 16.4",
        "info": "M12 3 A 9 9 0 1 1 11.99 3 M12 11 L12 16.5 M12 7.6 L12 7.8",
        "send": "M3.5 11.5 L20.5 3.5 L13 20.5 L11 13 Z M11 13 L20.5 3.5",
        "person-add": "M9 4 A 3.5 3.5 0 1 1 8.99 4 M2.5 20 C2.5 16.4 5.4 14 9 14 C12.6 14 15.5 16.4 15.5 20 M19 8 L19 14 M16 11 L22 11",
        "person-remove": "M9 4 A 3.5 3.5 0 1 1 8.99 4 M2.5 20 C2.5 16.4 5.4 14 9 14 C12.6 14 15.5 16.4 15.5 20 M16 11 L22 11",
        "tune": "M4 7 L7 7 M11 7 L20 7 M9 5 A 2 2 0 1 1 8.99 5 M4 17 L13 17 M17 17 L20 17 M15 15 A 2 2 0 1 1 14.99 15",
        "trash": "M5 7 L19 7 M10 7 L10 4.5 L14 4.5 L14 7 M7 7 L8 20 L16 20 L17 7",
        "shield": "M12 3 L19 6 L19 11.5 C19 16 16 19.5 12 21 C8 19.5 5 16 5 11.5 L5 6 Z",
        "warning": "M12 3.5 L21.5 20 L2.5 20 Z M12 9.5 L12 14 M12 17 L12 17.2",
        "mail": "M3.5 6 L20.5 6 L20.5 18 L3.5 18 Z M3.5 6.5 L12 13 L20.5 6.5",
        "block": "M12 3 A 9 9 0 1 1 11.99 3 M5.7 5.7 L18.3 18.3",
        "logout": "M10 4 L5 4 L5 20 L10 20 M15 8 L19 12 L15 16 M19 12 L9 12",
        "add": "M12 5 L12 19 M5 12 L19 12",
        "chevron-left": "M15 5 L8 12 L15 19",
        "chevron-right": "M9 5 L16 12 L9 19",
        "refresh": "M19 12 A 7 7 0 1 1 16.9 7 M17 3 L17 7.2 L12.8 7.2",
        "more": "M5 11 A 1 1 0 1 1 4.99 11 M12 11 A 1 1 0 1 1 11.99 11 M19 11 A 1 1 0 1 1 18.99 11",
        "person": "M12 4 A 3.8 3.8 0 1 1 11.99 4 M4.5 20.5 C4.5 16.6 7.8 14 12 14 C16.2 14 19.5 16.6 19.5 20.5",
        "building": "M5 20.5 L5 4 L14 4 L14 20.5 M14 9 L19 9 L19 20.5 M3 20.5 L21 20.5 M8 8 L11 8 M8 12 L11 12 M8 16 L11 16",
        "add-company": "M5 20.5 L5 4 L14 4 L14 20.5 M3 20.5 L14 20.5 M8 8 L11 8 M8 12 L11 12 M8 16 L11 16 M18.5 12.5 L18.5 20.5 M14.5 16.5 L22.5 16.5",
        "login": "M14 4 L19 4 L19 20 L14 20 M9 8 L13 12 L9 16 M13 12 L3 12",
        "error": "M12 3 A 9 9 0 1 1 11.99 3 M12 7.5 L12 13 M12 16.4 L12 16.6",
        "arrow-back": "M19 12 L5 12 M11 6 L5 12 L11 18",
        "arrow-forward": "M5 12 L19 12 M13 6 L19 12 L13 18",
        "check-circle": "M12 3 A 9 9 0 1 1 11.99 3 M8 12.2 L11 15 L16.2 9.5",
        "eye": "M2.5 12 C5 7.5 8.3 5.5 12 5.5 C15.7 5.5 19 7.5 21.5 12 C19 16.5 15.7 18.5 12 18.5 C8.3 18.5 5 16.5 2.5 12 Z M12 9 A 3 3 0 1 1 11.99 9",
        "eye-off": "M2.5 12 C5 7.5 8.3 5.5 12 5.5 C15.7 5.5 19 7.5 21.5 12 C19 16.5 15.7 18.5 12 18.5 C8.3 18.5 5 16.5 2.5 12 Z M12 9 A 3 3 0 1 1 11.99 9 M4 4 L20 20",
        "lock-open": "M5.5 11 L18.5 11 L18.5 20.5 L5.5 20.5 Z M8.5 11 L8.5 7.5 C8.5 5.5 10 4 12 4 C13.6 4 14.9 5 15.3 6.5",
        "edit": "M4 20 L4 16.5 L15.5 5 L19 8.5 L7.5 20 Z M13 7.5 L16.5 11",
        "lock": "M5.5 11 L18.5 11 L18.5 20.5 L5.5 20.5 Z M8.5 11 L8.5 7.5 C8.5 5.5 10 4 12 4 C14 4 15.5 5.5 15.5 7.5 L15.5 11",
        "phone": "M8 2.5 L16 2.5 L16 21.5 L8 21.5 Z M11 18.5 L13 18.5",
        "bolt": "M13.5 2.5 L5 13.5 L11.5 13.5 L10.5 21.5 L19 10.5 L12.5 10.5 Z",
        "restart": "M5 12 A 7 7 0 1 0 7.1 7 M7 3 L7 7.2 L11.2 7.2",
        "sweep": "M14.5 3 L10.5 11 M6 11 L15 11 L17 20.5 L4 20.5 Z M8 15.5 L7.5 20.5 M11 15.5 L11 20.5 M14 15.5 L14.5 20.5",
        "plug": "M9 3 L9 8 M15 3 L15 8 M6 8 L18 8 L18 11 C18 14.3 15.3 17 12 17 C8.7 17 6 14.3 6 11 Z M12 17 L12 21.5",
        "storage": "M4 5 L20 5 L20 10 L4 10 Z M4 14 L20 14 L20 19 L4 19 Z M7 7.5 L9 7.5 M7 16.5 L9 16.5",
        "briefcase": "M3.5 8 L20.5 8 L20.5 19.5 L3.5 19.5 Z M9 8 L9 5 L15 5 L15 8 M3.5 13 L20.5 13",
        "groups": "M9 5 A 3 3 0 1 1 8.99 5 M3 19.5 C3 16.2 5.7 14 9 14 C12.3 14 15 16.2 15 19.5 M16 5.5 A 2.5 2.5 0 1 1 15.99 5.5 M17 13.5 C19.4 13.8 21 15.6 21 18",
        "cloud": "M7 18.5 C4.5 18.5 3 16.8 3 14.8 C3 12.8 4.6 11.2 6.6 11.2 C7.2 8 9.4 6 12.3 6 C15.6 6 17.8 8.5 18 11.3 C19.8 11.6 21 13.1 21 14.9 C21 16.9 19.5 18.5 17.3 18.5 Z",
        "support": "M12 3 A 9 9 0 1 1 11.99 3 M12 8 A 4 4 0 1 1 11.99 8 M5.6 5.6 L9.2 9.2 M18.4 5.6 L14.8 9.2 M5.6 18.4 L9.2 14.8 M18.4 18.4 L14.8 14.8",
        "circle": "M12 3.5 A 8.5 8.5 0 1 1 11.99 3.5",
        "clock": "M12 3 A 9 9 0 1 1 11.99 3 M12 7 L12 12 L15.5 14",
        "rocket": "M12 2.5 C15.5 5 17 8.5 16 13.5 L8 13.5 C7 8.5 8.5 5 12 2.5 Z M12 7.5 A 1.6 1.6 0 1 1 11.99 7.5 M8 11.5 L5 15.5 L8.5 16 M16 11.5 L19 15.5 L15.5 16 M10 16.5 L10 19 M14 16.5 L14 19 M12 16.5 L12 21",
        "pulse": "M2.5 12.5 L7 12.5 L9 8 L12 17 L14.5 10 L16 12.5 L21.5 12.5",
        "network": "M9 3.5 L15 3.5 L15 8.5 L9 8.5 Z M3 15.5 L9 15.5 L9 20.5 L3 20.5 Z M15 15.5 L21 15.5 L21 20.5 L15 20.5 Z M12 8.5 L12 12 M6 15.5 L6 12 L18 12 L18 15.5",
        "robot": "M5 8 L19 8 L19 19 L5 19 Z M12 8 L12 4.5 M12 4 A 0.6 0.6 0 1 1 11.99 4 M9 12 L9 13.5 M15 12 L15 13.5 M9.5 16 L14.5 16 M2.5 12 L2.5 15 M21.5 12 L21.5 15",
        "remove-circle": "M12 3 A 9 9 0 1 1 11.99 3 M7.5 12 L16.5 12",
        "book": "M4 5 C6.5 4 9.5 4 12 5.5 C14.5 4 17.5 4 20 5 L20 19 C17.5 18 14.5 18 12 19.5 C9.5 18 6.5 18 4 19 Z M12 5.5 L12 19.5",
        "keyboard": "M3 6.5 L21 6.5 L21 17.5 L3 17.5 Z M6.5 10 L7 10 M10 10 L10.5 10 M13.5 10 L14 10 M17 10 L17.5 10 M6.5 13 L7 13 M17 13 L17.5 13 M9 14.5 L15 14.5",
        "unfold": "M12 3.5 L12 20.5 M8 7.5 L12 3.5 L16 7.5 M8 16.5 L12 20.5 L16 16.5",
        "keyboard-return": "M19.5 5 L19.5 13 L5 13 M9 9 L5 13 L9 17",
        "sync": "M5 11 A 7 7 0 0 1 17.5 7 M17.5 3.5 L17.5 7.2 L13.8 7.2 M19 13 A 7 7 0 0 1 6.5 17 M6.5 20.5 L6.5 16.8 L10.2 16.8",
        "timeline": "M3 17 L8.5 11 L13 14.5 L21 6.5 M8.5 11 A 1.4 1.4 0 1 1 8.49 11 M13 14.5 A 1.4 1.4 0 1 1 12.99 14.5",
        "help": "M12 3 A 9 9 0 1 1 11.99 3 M9.5 9.5 C9.5 6.8 14.5 6.8 14.5 9.5 C14.5 11.6 12 11.6 12 14 M12 17 L12 17.2",
        "copy": "M9 9 L20 9 L20 20 L9 20 Z M15 9 L15 4 L4 4 L4 15 L9 15",
        "inbox": "M3.5 13 L3.5 19.5 L20.5 19.5 L20.5 13 L16.5 4.5 L7.5 4.5 Z M3.5 13 L8.5 13 L9.5 15.5 L14.5 15.5 L15.5 13 L20.5 13",
        "swap": "M4 8 L19 8 M15 4 L19 8 L15 12 M20 16 L5 16 M9 12 L5 16 L9 20",
        "trending-up": "M3 17 L9 11 L13 15 L21 7 M15.5 7 L21 7 L21 12.5",
        "trending-down": "M3 7 L9 13 L13 9 L21 17 M15.5 17 L21 17 L21 11.5",
        "fact-check": "M4 4.5 L20 4.5 L20 19.5 L4 19.5 Z M7 9 L12.5 9 M7 13 L10.5 13 M12.5 14 L14.8 16.3 L18.5 11.8",
        "table-rows": "M4 5 L20 5 L20 19 L4 19 Z M4 9.7 L20 9.7 M4 14.3 L20 14.3",
        "download": "M12 3.5 L12 15 M7 10.5 L12 15.5 L17 10.5 M4.5 19.5 L19.5 19.5",
        "cloud-sync": "M7 18.5 C4.5 18.5 3 16.8 3 14.8 C3 12.8 4.6 11.2 6.6 11.2 C7.2 8 9.4 6 12.3 6 C15.6 6 17.8 8.5 18 11.3 C19.8 11.6 21 13.1 21 14.9 C21 16.9 19.5 18.5 17.3 18.5 Z M9.5 13.5 A 2.6 2.6 0 0 1 14 12.2 M14.5 15.5 A 2.6 2.6 0 0 1 10 16.8 M14.3 10.9 L14.2 12.4 L12.7 12.4 M9.7 18.1 L9.8 16.6 L11.3 16.6"
    })
    readonly property var aliases: ({
        "delete": "trash", "delete-outline": "trash", "person-remove-outline": "person-remove",
        "person-add-alt": "person-add", "report-outline": "report", "close-rounded": "close",
        "warning-amber": "warning", "mail-outline": "mail", "search-rounded": "search",
        "error-outline": "error", "check-circle-outline": "check-circle", "visibility": "eye",
        "visibility-off": "eye-off", "lock-outline": "lock", "arrow-back-ios": "arrow-back"
    })
    readonly property string key: name.replace(/_/g, "-")
    readonly property bool glyph: name.length > 0 && name.length <= 2
    readonly property string outline: glyph ? "" : (outlines[aliases[key] ?? key] ?? outlines["info"])

    Shape {
        visible: !icon.glyph && icon.name !== ""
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
            PathSvg { path: icon.outline }
        }
    }
    VText {
        visible: icon.glyph
        anchors.centerIn: parent
        text: icon.name
        color: icon.color
        font.pixelSize: icon.size * 0.9
        font.family: "DejaVu Sans"
    }
}
