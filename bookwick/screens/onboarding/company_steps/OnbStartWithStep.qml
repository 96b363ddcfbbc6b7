pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.Onboarding.CompanySteps
import Velmora.OnboardingKit

// Step 5 of the set-up wizard: what kind of business the books belong to. "Continue" stores it for the
// chosen company, makes sure of a workspace, starts the first sync if none runs and finishes set-up.
//   flow: the wizard's state.
OnbPage {
    id: step
    objectName: "onbStartWithStep"
    property var flow: null
    property alias screenState: viewState
    fill: true

    OnbStartWithStepState { id: viewState; flow: step.flow }

    OnbHeader {
        kicker: "STEP 5 OF 5"
        title: "Select your company type"
        subtitle: "Pick the closest match. Velmora uses this to decide which checks and reports lead for these books. You can change it later in Settings."
    }
    Item { width: 1; height: 28 }
    Rectangle {
        objectName: "startWithCard"
        width: parent.width
        height: typeColumn.height
        radius: 14
        color: AppColors.surface
        border.width: 1
        border.color: AppColors.onboardingBorder
        clip: true
        Column {
            id: typeColumn
            width: parent.width
            Repeater {
                model: viewState.rows
                delegate: Rectangle {
                    id: row
                    objectName: "startWithRow"
                    required property int index
                    required property string typeId
                    required property string label
                    required property bool ticked
                    width: typeColumn.width
                    height: Math.max(56, labelText.implicitHeight + 28)
                    color: ticked ? AppColors.blueTint : AppColors.surface
                    radius: 14
                    // Square off the corners a neighbour continues.
                    Rectangle { visible: row.index > 0; width: parent.width; height: parent.radius; color: parent.color }
                    Rectangle { visible: row.index < 2; y: parent.height - height; width: parent.width; height: parent.radius; color: parent.color }
                    Rectangle { visible: row.index > 0; width: parent.width; height: 1; color: AppColors.onboardingBorder }
                    Rectangle {
                        id: mark
                        x: 20
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        radius: 10
                        color: row.ticked ? AppColors.brand : AppColors.surface
                        border.width: row.ticked ? 0 : 1.5
                        border.color: AppColors.faint
                        WsIcon { visible: row.ticked; anchors.centerIn: parent; name: "check"; size: 13; color: AppColors.white }
                    }
                    OnbText {
                        id: labelText
                        objectName: "startWithLabel"
                        x: mark.x + mark.width + 14
                        width: parent.width - x - 20
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.label
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textStyle: AppTypography.text(15, { color: row.ticked ? AppColors.deepBlue : AppColors.textPrimary, weight: 700 })
                    }
                    MouseArea {
                        objectName: "startWithRowTap"
                        anchors.fill: parent
                        enabled: !viewState.busy
                        cursorShape: Qt.PointingHandCursor
                        onClicked: viewState.tick(row.typeId)
                    }
                }
            }
        }
    }

    actions: OnbActions {
        back: VButton {
            role: VButton.Secondary
            look: OnbLooks.ghost
            objectName: "startWithBack"
            text: "Back"
            iconName: "arrow-back"
            active: !viewState.busy
            onTapped: viewState.back()
        }
        actions: [
            VButton {
                role: VButton.Primary
                look: OnbLooks.primary
                objectName: "startWithContinue"
                text: "Continue"
                iconName: "arrow-forward"
                busy: viewState.busy
                active: viewState.continueEnabled
                onTapped: viewState.continueSetup()
            }
        ]
    }

    WsNoticeBar {
        id: snack
        objectName: "startWithSnack"
        property bool showing: false
        textName: "startWithSnackText"
        text: showing ? viewState.snackText : ""
        error: true
        lifted: true
        onExpired: { showing = false; viewState.clearSnack() }
        Connections {
            target: viewState
            function onSnackChanged() { if (viewState.snackText !== "") { snack.showing = true; snack.restart() } }
        }
    }

    Component.onCompleted: {
        if (step.flow) step.flow.prepareStep(viewState)
        viewState.start()
    }
}
