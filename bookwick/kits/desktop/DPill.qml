import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets

// A fully rounded pill: a dot (when `dot`) or else the icon (when given) before a semi-bold label.
//   label; background; foreground; icon (optional); dot; padding ({h: 10, v: 4}); fontSize (12).
Rectangle {
    id: pill
    objectName: "dPill"
    property string label: ""
    property color background: DesktopUi.chip
    property color foreground: DesktopUi.muted
    property string icon: ""
    property bool dot: false
    property var padding: ({ h: 10, v: 4 })
    property real fontSize: 12
    readonly property string lead: DesktopUi.pillLead(dot, icon)
    readonly property var insets: DesktopUi.insets(padding, 6)

    implicitWidth: row.implicitWidth + insets.left + insets.right
    implicitHeight: Math.max(row.implicitHeight, 12) + insets.top + insets.bottom
    radius: height / 2
    color: background

    Row {
        id: row
        x: pill.insets.left
        anchors.verticalCenter: parent.verticalCenter
        spacing: pill.lead !== "" ? 6 : 0
        Rectangle {
            objectName: "dPillDot"
            visible: pill.lead === "dot"
            anchors.verticalCenter: parent.verticalCenter
            width: visible ? 7 : 0
            height: 7
            radius: 3.5
            color: pill.foreground
        }
        WsIcon {
            objectName: "dPillIcon"
            visible: pill.lead === "icon"
            anchors.verticalCenter: parent.verticalCenter
            name: pill.icon
            size: Math.round(pill.fontSize * AppTypography.scale + 1)
            width: visible ? size : 0
            color: pill.foreground
        }
        VText {
            objectName: "dPillLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.label
            color: pill.foreground
            font.pixelSize: pill.fontSize * AppTypography.scale
            font.weight: Font.DemiBold
            maximumLineCount: 1
        }
    }
}
