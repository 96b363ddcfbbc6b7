import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.Onboarding.mobile.account_steps
import Velmora.OnboardingKit

// The blue tile at the top of a phone step: a diagonal gradient with a white icon, at the start of the
// row it is given (or centred), with a soft blue glow below.
//   icon (a MobStepIcon name); tileSize; iconSize; radius; centred.
Item {
    id: tile
    property string icon: "mail"
    property real tileSize: 66
    property real iconSize: 30
    property real radius: 22
    property bool centred: false
    width: parent ? parent.width : tileSize
    implicitWidth: tileSize
    implicitHeight: tileSize + 6
    Item {
        id: face
        x: tile.centred ? (tile.width - tile.tileSize) / 2 : 0
        width: tile.tileSize
        height: tile.tileSize
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 8
            anchors.bottomMargin: -6
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            radius: tile.radius
            color: AppColors.phoneStepTileGlow
            opacity: 0.35
        }
        Rectangle {
            anchors.fill: parent
            radius: tile.radius
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: AppColors.brandDeep }
                GradientStop { position: 1; color: AppColors.accentBlue }
            }
        }
        MobStepIcon {
            anchors.centerIn: parent
            name: tile.icon
            size: tile.iconSize
            color: AppColors.white
        }
    }
}
