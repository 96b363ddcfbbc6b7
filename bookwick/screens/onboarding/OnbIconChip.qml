import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.OnboardingKit

// A square of `boxSize` filled with `background`, corners `radius`, with the icon at `iconSize` in its centre.
Rectangle {
    id: chip
    objectName: "onbIconChip"
    property string icon: ""
    property color background: AppColors.blueTint
    property color iconColor: AppColors.onboardingBrandInk
    property real boxSize: 40
    property real iconSize: 20
    width: boxSize
    height: boxSize
    radius: 10
    color: background
    WsIcon {
        anchors.centerIn: parent
        name: chip.icon
        size: chip.iconSize
        color: chip.iconColor
    }
}
