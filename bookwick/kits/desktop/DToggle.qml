import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets

// A switch: the white knob at the right on the on tone when `value`, at the left on the line tone when not,
// sliding in 140 ms. While changeActive a tap sends toggled() with the negation of `value` and moves nothing
// itself: the caller draws it again with the new value. Else a tap does nothing.
//   value; changeActive, toggled(value).
Item {
    id: toggle
    objectName: "dToggle"
    property bool value: false
    property bool changeActive: false
    signal toggled(bool value)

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
            enabled: DesktopUi.toggleTakesTaps(toggle.changeActive)
            Accessible.role: Accessible.CheckBox
            Accessible.checked: toggle.value
            onClicked: {
                const next = DesktopUi.toggleTap(toggle.value, toggle.changeActive)
                if (next !== undefined) toggle.toggled(next)
            }
        }
    }
}
