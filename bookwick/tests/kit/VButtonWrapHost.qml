import QtQuick
import Velmora

// Buttons whose label wraps beside a 16-px mark, the line from the left edge, 8 more on the box while it fits:
// a long label before and after the mark in a box capped at 200, and a short one.
Item {
    id: host
    width: 400
    height: 400
    VButtonLook {
        id: wrapLook
        labelName: "wrapLabel"
        padding: 4; labelLeft: 0; verticalPadding: 8; minHeight: 48; maxWidth: 200
        lineAtStart: true; lineWraps: true; snugLabel: true
        iconPlacement: Qt.AlignLeft; iconSize: 16; iconGap: 6
        icon: Component { Rectangle { objectName: "wrapIcon"; property string name } }
    }
    readonly property string longText: "Every customer report for the whole of this year at once"
    VButton { objectName: "before"; look: wrapLook; iconName: "mark"; text: host.longText }
    VButton { objectName: "after"; y: 150; look: wrapLook; iconName: "mark"; iconPlacement: Qt.AlignRight; text: host.longText }
    VButton { objectName: "short"; y: 300; look: wrapLook; iconName: "mark"; text: "Open" }
}
