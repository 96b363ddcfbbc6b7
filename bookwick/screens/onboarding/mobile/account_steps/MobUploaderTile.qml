import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.Onboarding.mobile.account_steps
import Velmora.OnboardingKit

// One answer to "who uploads": an icon tile, a radio mark, the title and the hint; blue when chosen.
//   option: {value, icon, title, hint, chosen, label}; tapActive (false: inert); tapped() on a tap.
Rectangle {
    id: tile
    property var option: ({})
    property bool tapActive: false
    signal tapped()
    readonly property bool chosen: option.chosen === true
    implicitHeight: body.implicitHeight + 28
    radius: 14
    color: chosen ? AppColors.blueTint : AppColors.surface
    border.width: chosen ? 1.5 : 1
    border.color: chosen ? AppColors.brand : AppColors.onboardingBorder
    Accessible.role: Accessible.RadioButton
    Accessible.name: option.label || ""
    Accessible.checkable: true
    Accessible.checked: chosen

    WsInkSurface {
        anchors.fill: parent
        radius: tile.radius
        ink: AppColors.onboardingBrandInk
        enabled: tile.tapActive
        onClicked: if (tile.tapActive) tile.tapped()
    }
    Column {
        id: body
        x: 14
        y: 14
        width: tile.width - 28
        spacing: 8
        Item {
            width: parent.width
            height: 34
            Rectangle {
                width: 34
                height: 34
                radius: 10
                color: tile.chosen ? AppColors.brand : AppColors.phoneStepGreyTile
                MobStepIcon {
                    anchors.centerIn: parent
                    name: tile.option.icon || "person"
                    size: 17
                    color: tile.chosen ? AppColors.white : AppColors.onboardingMuted
                }
            }
            WsIcon {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: tile.chosen ? "check-circle" : "circle"
                size: 20
                color: tile.chosen ? AppColors.brand : AppColors.faint
                visible: tile.chosen
            }
            Rectangle {
                visible: !tile.chosen
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                radius: 9
                color: "transparent"
                border.width: 1.5
                border.color: AppColors.faint
            }
        }
        OnbText {
            objectName: "uploaderTitle"
            width: parent.width
            text: tile.option.title || ""
            wrapMode: Text.Wrap
            textStyle: AppTypography.text(14, { weight: tile.chosen ? 700 : 600, color: tile.chosen ? AppColors.deepBlue : AppColors.textPrimary })
        }
        OnbText {
            width: parent.width
            text: tile.option.hint || ""
            wrapMode: Text.Wrap
            textStyle: AppTypography.text(11.5, { weight: 500, color: AppColors.onboardingMuted })
        }
    }
}
