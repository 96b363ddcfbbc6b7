import QtQuick
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.OnboardingKit

// The show/hide button at the end of a password field.
//   icon (from the step's state); onTap.
Item {
    id: eye
    property string icon: "eye"
    property var onTap: null
    width: 30
    height: 30
    WsInkSurface {
        anchors.fill: parent
        radius: 15
        ink: Onb.ink
        enabled: typeof eye.onTap === "function"
        onClicked: eye.onTap()
    }
    WsIcon {
        anchors.centerIn: parent
        name: eye.icon
        size: 16
        color: Onb.faint
    }
}
