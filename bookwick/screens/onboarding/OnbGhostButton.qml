import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.OnboardingKit

// The set-up pages' secondary button: white with a grey edge, 46 high, corners 11, padded 22, as wide as
// its content: the icon when given, 9 of space, the label.
//   label; onTap (function, may be null: faint and deaf); icon (a WsIcon name, optional).
Item {
    id: button
    property string label: ""
    property var onTap: null
    property string icon: ""
    readonly property var look: Onb.outlineLook(typeof onTap === "function", icon !== "", Onb.muted)
    readonly property real lead: (look.icon ? 16 : 0) + 9

    implicitWidth: lead + Math.ceil(labelMetrics.advanceWidth) + 1 + 2 * 22
    implicitHeight: Math.max(46, labelText.implicitHeight + 16)
    width: implicitWidth

    TextMetrics {
        id: labelMetrics
        font: labelText.font
        text: button.label
    }
    Rectangle {
        id: face
        objectName: "onbGhostButtonFace"
        anchors.fill: parent
        radius: 11
        color: button.look.fill
        border.width: 1
        border.color: Onb.border

        Row {
            anchors.centerIn: parent
            WsIcon {
                objectName: "onbGhostButtonIcon"
                anchors.verticalCenter: parent.verticalCenter
                visible: button.look.icon
                width: visible ? 16 : 0
                name: button.icon
                size: 16
                color: button.look.ink
            }
            Item { width: 9; height: 1 }
            OnbText {
                id: labelText
                objectName: "onbGhostButtonLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(Math.ceil(labelMetrics.advanceWidth) + 1, Math.max(0, face.width - 44 - button.lead))
                text: button.label
                textStyle: Onb.text(14.5, { color: button.look.ink, weight: 600 })
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        WsInkSurface {
            objectName: "onbGhostButtonTap"
            anchors.fill: parent
            radius: 11
            ink: Onb.ink
            enabled: button.look.enabled
            onClicked: if (button.look.enabled) button.onTap()
        }
    }
}
