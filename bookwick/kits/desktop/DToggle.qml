import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets

// A switch: the white knob at the right on the on tone when `value`, at the left on the line tone when not,
// sliding in 140 ms. A tap reports the negation of `value` to onChanged and moves nothing itself: the
// caller draws it again with the new value. Without onChanged a tap does nothing.
//   value; onChanged (function or null).
Item {
    id: toggle
    objectName: "dToggle"
    property bool value: false
    property var onChanged: null

    implicitWidth: 40
    implicitHeight: 22

    Rectangle {
        id: track
        objectName: "dToggleTrack"
        anchors.fill: parent
        radius: height / 2
        color: toggle.value ? DesktopUi.on : DesktopUi.line
        Behavior on color { ColorAnimation { duration: 140 } }
        Rectangle {
            id: knob
            objectName: "dToggleKnob"
            width: track.height - 4
            height: width
            radius: width / 2
            y: 2
            x: toggle.value ? track.width - width - 2 : 2
            color: "white"
            border.width: toggle.value ? 0 : 1
            border.color: Qt.rgba(0, 0, 0, 0.08)
            Behavior on x { NumberAnimation { duration: 140; easing.type: Easing.OutCubic } }
        }
        WsInkSurface {
            objectName: "dToggleTap"
            anchors.fill: parent
            radius: track.radius
            ink: DesktopUi.text
            enabled: DesktopUi.toggleTakesTaps(toggle.onChanged)
            Accessible.role: Accessible.CheckBox
            Accessible.checked: toggle.value
            onClicked: {
                const next = DesktopUi.toggleTap(toggle.value, toggle.onChanged)
                if (next !== undefined) toggle.onChanged(next)
            }
        }
    }
}
