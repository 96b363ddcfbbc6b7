import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.OnboardingKit

// The workspace step's "Create workspace" dialog: white, 470 wide (less on a narrow window), the name
// field focused at once. It answers the trimmed name, or nothing when closed with the cross, "Cancel",
// Escape or a tap outside.
//   stepState: the workspace step's state (it trims the name).
Popup {
    id: popup
    objectName: "onbCreateWorkspaceDialog"
    property var stepState: null
    readonly property string name: stepState ? stepState.workspaceName(nameField.text) : nameField.text.trim()
    signal answered(var name)

    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    padding: 0
    width: Math.min(470, (parent ? parent.width : 470) - 32)
    background: OnbBox {
        decoration: Onb.card({ radius: 18 })
    }
    onClosed: popup.answered(null)

    function submit() {
        if (popup.name === "") return
        popup.answered(popup.name)
        popup.close()
    }

    contentItem: Column {
        padding: 26
        spacing: 18
        Item {
            width: popup.width - 52
            height: Math.max(40, titleText.height)
            OnbIconChip {
                anchors.verticalCenter: parent.verticalCenter
                icon: "briefcase"
                boxSize: 40
                radius: 12
                iconSize: 19
            }
            OnbText {
                id: titleText
                objectName: "onbCreateWorkspaceTitle"
                x: 40 + 12
                width: parent.width - x - 40
                anchors.verticalCenter: parent.verticalCenter
                text: "Create workspace"
                textStyle: AppTypography.text(18, { weight: 700 })
                wrapMode: Text.Wrap
            }
            Item {
                objectName: "onbCreateWorkspaceClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                WsInkSurface {
                    anchors.fill: parent
                    radius: 16
                    ink: AppColors.textPrimary
                    onClicked: popup.close()
                }
                WsIcon {
                    anchors.centerIn: parent
                    name: "close"
                    size: 16
                    color: AppColors.onboardingMuted
                }
            }
        }
        OnbText {
            width: popup.width - 52
            text: "Use one workspace for one firm or one client group. Companies, team members and cloud data stay together here."
            textStyle: AppTypography.onboardingBody
            wrapMode: Text.Wrap
        }
        OnbField {
            id: nameField
            width: popup.width - 52
            label: "Workspace name"
            icon: "briefcase"
            hint: "ABC & Co."
            fieldName: "onbCreateWorkspaceName"
            onSubmit: () => popup.submit()
        }
        Rectangle {
            width: popup.width - 52
            height: noteText.height + 24
            radius: 11
            color: AppColors.blueTint
            WsIcon {
                x: 12
                y: 13
                name: "info"
                size: 15
                color: AppColors.brand
            }
            OnbText {
                id: noteText
                x: 12 + 15 + 10
                y: 12
                width: parent.width - x - 12
                text: "You become the Owner — full access to team, company data, sync and review. Invite the rest of your team once it exists."
                textStyle: AppTypography.text(12.5, { color: AppColors.deepBlue, height: 1.45 })
                wrapMode: Text.Wrap
            }
        }
        Flow {
            width: popup.width - 52
            layoutDirection: Qt.RightToLeft
            spacing: 12
            VButton {
                role: VButton.Primary
                look: OnbLooks.primary
                objectName: "onbCreateWorkspaceConfirm"
                text: "Create workspace"
                iconName: "add"
                active: popup.name !== ""
                onTapped: popup.submit()
            }
            VButton {
                role: VButton.Secondary
                look: OnbLooks.ghost
                objectName: "onbCreateWorkspaceCancel"
                text: "Cancel"
                onTapped: popup.close()
            }
        }
    }
    Component.onCompleted: nameField.input.forceActiveFocus()
}
