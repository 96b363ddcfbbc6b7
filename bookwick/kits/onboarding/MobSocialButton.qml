import QtQuick
import Velmora
import Velmora.OnboardingKit
import Velmora.WorkspaceKit

// A sign-in provider's button: full width, a white pill 54 high (44 under a MobCompact) with a 1.5 border.
//   logo (the provider's mark, any item); label; onTap (function, may be null: the content is drawn at half
//   strength and taps do nothing); busy: a spinner in place of the logo.
Item {
    id: button
    property alias logo: logoSlot.data
    property string label: ""
    property var onTap: null
    property bool busy: false
    readonly property bool active: typeof onTap === "function"
    readonly property bool compact: MobUi.compactAbove(button, button.parent)
    readonly property var sizes: MobUi.sizes(compact)

    width: parent ? parent.width : implicitWidth
    implicitWidth: content.implicitWidth + 40
    implicitHeight: Math.max(sizes.socialHeight, labelText.implicitHeight + 16)

    Rectangle {
        id: face
        objectName: "mobSocialButtonFace"
        anchors.fill: parent
        radius: height / 2
        color: Onb.surface
        border.width: 1.5
        border.color: Onb.border
        Behavior on color { ColorAnimation { duration: 200 } }

        Row {
            id: content
            anchors.centerIn: parent
            spacing: 11
            opacity: button.active ? 1 : 0.5
            Item {
                width: 18
                height: 18
                anchors.verticalCenter: parent.verticalCenter
                Item {
                    id: logoSlot
                    objectName: "mobSocialLogo"
                    anchors.fill: parent
                    visible: !button.busy
                }
                WsSpinner {
                    objectName: "mobSocialSpinner"
                    anchors.fill: parent
                    visible: button.busy
                    color: Onb.muted
                }
            }
            OnbText {
                id: labelText
                objectName: "mobSocialLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, Math.max(0, face.width - 40 - 18 - 11))
                text: button.label
                textStyle: Onb.text(button.sizes.socialLabel, { weight: 600 })
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        WsInkSurface {
            objectName: "mobSocialButtonTap"
            anchors.fill: parent
            radius: face.radius
            ink: Onb.ink
            enabled: button.active
            onClicked: if (button.active) button.onTap()
        }
    }
}
