import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.OnboardingKit

// The set-up pages' primary button: brand blue, 46 high (more with large text), corners 11, padded 26.
//   label; onTap (function, may be null: grey and deaf); icon (a WsIcon name after the label, optional);
//   expand: as wide as the parent allows, else as wide as its content; busy: a spinner before the label,
//   no icon, taps ignored; liveFill: the face while it can be tapped, when not the brand blue.
Item {
    id: button
    property string label: ""
    property var onTap: null
    property string icon: ""
    property bool expand: false
    property bool busy: false
    property color liveFill: "transparent"
    readonly property var look: Onb.primaryLook(typeof onTap === "function", busy, icon !== "")
    readonly property real lead: look.spinner ? 16 + 10 : 0
    readonly property real trail: look.icon ? 9 + 16 : 0

    width: expand && parent ? parent.width : implicitWidth
    implicitWidth: lead + Math.ceil(labelMetrics.advanceWidth) + 1 + trail + 2 * 26
    implicitHeight: Math.max(46, labelText.implicitHeight + 16)

    TextMetrics {
        id: labelMetrics
        font: labelText.font
        text: button.label
    }
    Rectangle {
        id: face
        objectName: "onbButtonFace"
        anchors.fill: parent
        radius: 11
        color: button.look.enabled && button.liveFill.a > 0 ? button.liveFill : button.look.fill
        Behavior on color { ColorAnimation { duration: 200 } }

        Row {
            anchors.centerIn: parent
            WsSpinner {
                objectName: "onbButtonSpinner"
                anchors.verticalCenter: parent.verticalCenter
                visible: button.look.spinner
                width: visible ? 16 : 0
                height: 16
                color: button.look.ink
            }
            Item { width: button.look.spinner ? 10 : 0; height: 1 }
            OnbText {
                id: labelText
                objectName: "onbButtonLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(Math.ceil(labelMetrics.advanceWidth) + 1,
                                Math.max(0, face.width - 52 - button.lead - button.trail))
                text: button.label
                textStyle: Onb.text(14.5, { color: button.look.ink, weight: 600 })
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Item { width: button.look.icon ? 9 : 0; height: 1 }
            WsIcon {
                objectName: "onbButtonIcon"
                anchors.verticalCenter: parent.verticalCenter
                visible: button.look.icon
                width: visible ? 16 : 0
                name: button.icon
                size: 16
                color: button.look.ink
            }
        }
        WsInkSurface {
            objectName: "onbButtonTap"
            anchors.fill: parent
            radius: 11
            ink: Onb.white
            enabled: button.look.enabled
            onClicked: if (button.look.enabled) button.onTap()
        }
    }
}
