import QtQuick
import Velmora
import Velmora.OnboardingKit
import Velmora.WorkspaceKit

// The phone kit's primary button, full width (of its parent unless given a width), a pill 56 high (46
// under a MobCompact) that grows with large text.
//   label; onTap (function, may be null: grey and deaf); icon (a WsIcon name, optional, after the label);
//   busy: a spinner before the label, no icon, taps ignored.
Item {
    id: button
    property string label: ""
    property var onTap: null
    property string icon: ""
    property bool busy: false
    readonly property bool compact: MobUi.compactAbove(button, button.parent)
    readonly property var sizes: MobUi.sizes(compact)
    readonly property var look: Onb.primaryLook(typeof onTap === "function", busy, icon !== "")
    readonly property real padX: 20
    readonly property real lead: look.spinner ? 18 + 10 : 0
    readonly property real trail: look.icon ? 8 + 18 : 0

    width: parent ? parent.width : implicitWidth
    implicitWidth: lead + Math.ceil(labelMetrics.advanceWidth) + 1 + trail + 2 * padX
    implicitHeight: Math.max(sizes.buttonHeight, labelText.implicitHeight + 16)
    activeFocusOnTab: false

    TextMetrics {
        id: labelMetrics
        font: labelText.font
        text: button.label
    }
    Rectangle {
        id: face
        objectName: "mobButtonFace"
        anchors.fill: parent
        radius: height / 2
        color: button.look.fill
        Behavior on color { ColorAnimation { duration: 200 } }

        Row {
            anchors.centerIn: parent
            WsSpinner {
                objectName: "mobButtonSpinner"
                anchors.verticalCenter: parent.verticalCenter
                visible: button.look.spinner
                width: visible ? 18 : 0
                height: 18
                color: button.look.ink
            }
            Item { width: button.look.spinner ? 10 : 0; height: 1 }
            OnbText {
                id: labelText
                objectName: "mobButtonLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(Math.ceil(labelMetrics.advanceWidth) + 1,
                                Math.max(0, face.width - 2 * button.padX - button.lead - button.trail))
                text: button.label
                textStyle: Onb.text(button.sizes.buttonLabel, { color: button.look.ink, weight: 600 })
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Item { width: button.look.icon ? 8 : 0; height: 1 }
            WsIcon {
                objectName: "mobButtonIcon"
                anchors.verticalCenter: parent.verticalCenter
                visible: button.look.icon
                width: visible ? 18 : 0
                name: button.icon
                size: 18
                color: button.look.ink
            }
        }
        WsInkSurface {
            objectName: "mobButtonTap"
            anchors.fill: parent
            radius: face.radius
            ink: Onb.white
            enabled: button.look.enabled
            onClicked: if (button.look.enabled) button.onTap()
        }
    }
}
