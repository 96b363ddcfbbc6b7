import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets

// The outlined button: icon and label in `color`, else the text tone, inside a line-tone border. It looks
// the same with or without an action; a tap runs the action unless busy, and while busy a ring in the
// content colour stands in place of the icon.
//   label; icon; onTap (function or null); color (optional); padding ({h: 14, v: 10}); fontSize (13.5);
//   iconSize (16); busy.
Item {
    id: button
    objectName: "dGhostButton"
    property string label: ""
    property string icon: ""
    property var onTap: null
    property var color: null
    property var padding: ({ h: 14, v: 10 })
    property real fontSize: 13.5
    property real iconSize: 16
    property bool busy: false
    readonly property var look: DesktopUi.ghostButton(onTap, busy)
    readonly property var insets: DesktopUi.insets(padding, 10)
    readonly property color ink: color !== null && color !== undefined ? color
                                 : AccentScope.scoped ? AccentScope.color : DesktopUi.text

    implicitWidth: content.implicitWidth + insets.left + insets.right
    implicitHeight: Math.max(content.implicitHeight, iconSize) + insets.top + insets.bottom

    Rectangle {
        id: face
        objectName: "dGhostFace"
        anchors.fill: parent
        radius: 10
        color: "transparent"
        border.width: 1
        border.color: DesktopUi.line
        DButtonContent {
            id: content
            anchors.centerIn: parent
            label: button.label
            icon: button.icon
            spinner: button.look.spinner
            iconSize: button.iconSize
            fontSize: button.fontSize
            ink: button.ink
        }
        WsInkSurface {
            objectName: "dGhostTap"
            anchors.fill: parent
            radius: face.radius
            ink: button.ink
            enabled: button.look.takesTaps
            Accessible.name: button.label
            onClicked: button.onTap()
        }
    }
}
