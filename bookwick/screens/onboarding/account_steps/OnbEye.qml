import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.OnboardingKit

// The show/hide button at the end of a password field.
//   icon (from the step's state); tapped() on a tap.
Item {
    id: eye
    property string icon: "eye"
    signal tapped()
    width: 30
    height: 30
    WsInkSurface {
        anchors.fill: parent
        radius: 15
        ink: AppColors.textPrimary
        onClicked: eye.tapped()
    }
    WsIcon {
        anchors.centerIn: parent
        name: eye.icon
        size: 16
        color: AppColors.faint
    }
}
