pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.OnboardingKit

// What brings the person to the app: six reasons, any number picked; "Continue" and "Skip" both go on to
// the account step.
//   flow: the flow's state.
MobStepScaffold {
    id: step
    objectName: "mobWhyVelmoraStep"
    property var flow: null
    padLeft: 24
    padRight: 24
    padTop: 10
    padBottom: 20

    MobWhyVelmoraStepState { id: viewState; flow: step.flow }

    header: PageBar {
        look: OnbLooks.phoneBar
        title: ""
        backShown: viewState.canGoBack
        onBackTapped: viewState.back()
        trailing: OnbLink {
            objectName: "why-velmora-skip"
            label: "Skip"
            size: 14
            color: AppColors.faint
            tapActive: !viewState.saving
            onTapped: viewState.skip()
        }
    }

    OnbText {
        objectName: "whyVelmoraHeading"
        text: "What brings you to Velmora?"
        textStyle: AppTypography.text(26, { weight: 700, color: AppColors.textPrimary, spacing: -0.5, height: 1.2 })
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Item { height: 8 }
    OnbText {
        text: "Pick one or more."
        textStyle: AppTypography.text(14.5, { color: AppColors.onboardingMuted })
        wrapMode: Text.Wrap
    }
    Item { height: 18 }
    Column {
        spacing: 10
        Repeater {
            model: viewState.reasons
            Rectangle {
                id: option
                required property string reasonId
                required property string icon
                required property string title
                required property string subtitle
                required property bool picked
                required property string key
                required property string spoken
                objectName: key
                width: parent ? parent.width : 0
                height: Math.max(34, texts.height) + 28
                radius: 14
                color: picked ? AppColors.tourBrandTint : AppColors.tourWhite
                border.width: picked ? 1.5 : 1
                border.color: picked ? AppColors.brand : AppColors.tourBorder
                Behavior on color { ColorAnimation { duration: 200 } }
                Accessible.role: Accessible.CheckBox
                Accessible.checkable: true
                Accessible.checked: picked
                Accessible.name: spoken

                MobTourIconTile {
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 11
                    icon: option.icon
                    fillTone: option.picked ? AppColors.brand : AppColors.tourPanel
                    iconTone: option.picked ? AppColors.tourWhite : AppColors.tourGrey
                }
                Column {
                    id: texts
                    x: 14 + 34 + 12
                    width: option.width - x - 14 - 20 - 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    OnbText {
                        width: parent.width
                        text: option.title
                        textStyle: AppTypography.text(15, { weight: 600, color: option.picked ? AppColors.brandDeep : AppColors.tourInk })
                        wrapMode: Text.Wrap
                        Accessible.ignored: true
                    }
                    OnbText {
                        width: parent.width
                        text: option.subtitle
                        textStyle: AppTypography.text(12.5, { color: AppColors.tourGrey })
                        wrapMode: Text.Wrap
                        Accessible.ignored: true
                    }
                }
                Rectangle {
                    objectName: "whyVelmoraCheck"
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    radius: 6
                    color: option.picked ? AppColors.brand : AppColors.tourWhite
                    border.width: option.picked ? 0 : 1.5
                    border.color: AppColors.tourBorder
                    MobGlyph { anchors.centerIn: parent; visible: option.picked; name: "check"; size: 14; color: AppColors.tourWhite }
                }
                WsInkSurface {
                    objectName: "whyVelmoraOptionTap"
                    anchors.fill: parent
                    radius: 14
                    ink: AppColors.brand
                    enabled: !viewState.saving
                    onClicked: viewState.toggle(option.reasonId)
                }
            }
        }
    }

    footer: VButton {
        role: VButton.Primary
        look: OnbLooks.phone
        objectName: "why-velmora-continue"
        text: viewState.continueLabel
        iconName: "arrow-forward"
        busy: viewState.saving
        active: viewState.canContinue
        onTapped: viewState.continueWithPicks()
    }

    Component.onCompleted: viewState.start()
    Component.onDestruction: viewState.setShown(false)
}
