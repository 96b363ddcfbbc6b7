import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets

// The filled button: white icon and label on the accent. Without an action, or while busy, the fill is the
// accent at half opacity and taps are ignored; while busy a white ring stands in place of the icon.
//   label; icon; onTap (function or null); padding ({h: 16, v: 10}); fontSize (13.5); iconSize (16); busy.
Item {
    id: button
    objectName: "dPrimaryButton"
    property string label: ""
    property string icon: ""
    property var onTap: null
    property var padding: ({ h: 16, v: 10 })
    property real fontSize: 13.5
    property real iconSize: 16
    property bool busy: false
    readonly property var look: DesktopUi.primaryButton(onTap, busy)
    readonly property var insets: DesktopUi.insets(padding, 10)
    // Under an accent scope (a screen's own theme) the fill and the ink are the scope's.
    readonly property color accent: AccentScope.scoped ? AccentScope.color : DesktopUi.accent
    readonly property color accentInk: AccentScope.scoped ? AccentScope.inkColor : "white"

    implicitWidth: content.implicitWidth + insets.left + insets.right
    implicitHeight: Math.max(content.implicitHeight, iconSize) + insets.top + insets.bottom

    Rectangle {
        id: face
        objectName: "dPrimaryFace"
        anchors.fill: parent
        radius: 10
        color: Qt.rgba(button.accent.r, button.accent.g, button.accent.b, button.look.fillOpacity)
        DButtonContent {
            id: content
            anchors.centerIn: parent
            label: button.label
            icon: button.icon
            spinner: button.look.spinner
            iconSize: button.iconSize
            fontSize: button.fontSize
            ink: button.accentInk
            // Inactive (no action, or busy): what the half-transparent fill says, also to assistive tools.
            enabled: button.look.takesTaps
        }
        WsInkSurface {
            objectName: "dPrimaryTap"
            anchors.fill: parent
            radius: face.radius
            ink: button.accentInk
            enabled: button.look.takesTaps
            Accessible.name: button.label
            onClicked: button.onTap()
        }
    }
}
