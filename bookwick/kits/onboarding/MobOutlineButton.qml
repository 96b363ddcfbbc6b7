import QtQuick
import Velmora
import Velmora.OnboardingKit
import Velmora.WorkspaceKit

// The phone kit's outlined button: full width, 54 high (more with large text), white with a 1.5 border.
//   label; onTap (function, may be null: faint and deaf); icon (a WsIcon name, optional, before the label).
Item {
    id: button
    property string label: ""
    property var onTap: null
    property string icon: ""
    readonly property var look: Onb.outlineLook(typeof onTap === "function", icon !== "", Onb.ink)
    readonly property real padX: 20
    readonly property real lead: look.icon ? 17 + 9 : 0

    width: parent ? parent.width : implicitWidth
    implicitWidth: lead + Math.ceil(labelMetrics.advanceWidth) + 1 + 2 * padX
    implicitHeight: Math.max(54, labelText.implicitHeight + 16)

    TextMetrics {
        id: labelMetrics
        font: labelText.font
        text: button.label
    }
    Rectangle {
        id: face
        objectName: "mobOutlineButtonFace"
        anchors.fill: parent
        radius: Math.min(27, height / 2)
        color: button.look.fill
        border.width: 1.5
        border.color: Onb.border
        Behavior on color { ColorAnimation { duration: 200 } }

        Row {
            anchors.centerIn: parent
            WsIcon {
                objectName: "mobOutlineButtonIcon"
                anchors.verticalCenter: parent.verticalCenter
                visible: button.look.icon
                width: visible ? 17 : 0
                name: button.icon
                size: 17
                color: button.look.ink
            }
            Item { width: button.look.icon ? 9 : 0; height: 1 }
            OnbText {
                id: labelText
                objectName: "mobOutlineButtonLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(Math.ceil(labelMetrics.advanceWidth) + 1,
                                Math.max(0, face.width - 2 * button.padX - button.lead))
                text: button.label
                textStyle: Onb.text(15, { color: button.look.ink, weight: 600 })
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        WsInkSurface {
            objectName: "mobOutlineButtonTap"
            anchors.fill: parent
            radius: face.radius
            ink: Onb.ink
            enabled: button.look.enabled
            onClicked: if (button.look.enabled) button.onTap()
        }
    }
}
