import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.OnboardingKit

// The show/hide button at the end of a password field: an open eye while hidden, a struck-out one while shown.
//   hidden; toggled() on a tap.
Item {
    id: eye
    property bool hidden: true
    signal toggled()
    implicitWidth: 40
    implicitHeight: 36
    WsInkSurface {
        anchors.fill: parent
        radius: 18
        ink: AppColors.onboardingBrandInk
        onClicked: eye.toggled()
    }
    WsIcon { anchors.centerIn: parent; name: eye.hidden ? "eye" : "eye-off"; size: 16; color: AppColors.faint }
}
