pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.Onboarding.mobile.account_steps
import Velmora.OnboardingKit

// The invite step: the e-mail of the person using the Tally PC, their role, the people invited so far,
// whether the invitation e-mails went out, and sharing the connector's set-up steps with them.
//   flow: the flow's state.
MobStepScaffold {
    id: step
    objectName: "mobInviteTeamStep"
    property var flow: null
    padLeft: 24
    padRight: 24
    padTop: 20
    padBottom: 18

    MobInviteTeamStepState { id: viewState }
    property alias screenState: viewState

    header: PageBar {
        look: OnbLooks.phoneBar
        title: "Invite team / accountant"
        backShown: !viewState.busy
        onBackTapped: viewState.back()
    }

    MobStepHeading {
        title: "Invite the person\nusing the Tally PC"
        subtitle: viewState.subtitle
        subtitleName: "inviteSubtitle"
    }
    Item { width: 1; height: 20 }

    Column {
        width: parent.width
        visible: viewState.formShown
        MobCaption { text: "STEP 1  ·  THEIR EMAIL" }
        Item { width: 1; height: 8 }
        MobCard {
            width: parent.width
            height: emailField.implicitHeight + 28
            MobField {
                id: emailField
                x: 14
                y: 14
                width: parent.width - 28
                label: "Their work email"
                icon: "mail"
                hint: "accounts@yourfirm.in"
                keyboardType: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                fieldName: "inviteEmail"
                enabled: !viewState.busy
                text: viewState.email
                onChanged: (text) => { viewState.email = text }
                onSubmit: (text) => { if (viewState.emailLooksValid && !viewState.busy) viewState.invite() }
            }
        }
        Item { width: 1; height: 18 }
        MobCaption { text: "STEP 2  ·  THEIR ROLE" }
        Item { width: 1; height: 8 }
        MobCard {
            objectName: "inviteRoleRow"
            width: parent.width
            height: roleText.implicitHeight + 28
            WsInkSurface {
                anchors.fill: parent
                radius: 18
                ink: AppColors.onboardingBrandInk
                enabled: !viewState.busy
                onClicked: viewState.selectRole(viewState.role.value)
            }
            Rectangle {
                x: 14
                y: 14
                width: 36
                height: 36
                radius: 11
                color: AppColors.brand
                MobStepIcon { anchors.centerIn: parent; name: viewState.role.icon; size: 18; color: AppColors.white }
            }
            Column {
                id: roleText
                x: 62
                y: 14
                width: parent.width - 62 - 44
                spacing: 4
                Flow {
                    width: parent.width
                    spacing: 8
                    OnbText {
                        text: viewState.role.label
                        textStyle: AppTypography.text(14, { weight: 600 })
                    }
                    Rectangle {
                        width: pillText.implicitWidth + 14
                        height: pillText.implicitHeight + 6
                        radius: 7
                        color: AppColors.phoneStepGreenTint
                        OnbText {
                            id: pillText
                            anchors.centerIn: parent
                            text: "FOR UPLOADING"
                            textStyle: AppTypography.text(9, { weight: 700, color: AppColors.phoneStepGreenInk, spacing: 0.6 })
                        }
                    }
                }
                OnbText {
                    width: parent.width
                    text: viewState.role.description
                    wrapMode: Text.Wrap
                    textStyle: AppTypography.text(12.5, { color: AppColors.onboardingMuted, height: 1.45 })
                }
            }
            WsIcon {
                anchors.right: parent.right
                anchors.rightMargin: 14
                y: 20
                name: "check-circle"
                size: 20
                color: AppColors.brand
            }
        }
        Item { width: 1; height: viewState.adding ? 6 : 0 }
        Item {
            visible: viewState.adding
            width: parent.width
            height: cancelLink.implicitHeight
            OnbLink {
                id: cancelLink
                objectName: "inviteCancel"
                anchors.horizontalCenter: parent.horizontalCenter
                label: "Cancel"
                tapActive: !viewState.busy
                onTapped: viewState.cancelAdding()
            }
        }
        Item { width: 1; height: 14 }
    }

    Column {
        width: parent.width
        visible: viewState.error !== ""
        OnbNotice { objectName: "inviteError"; tone: OnbTone.Error; text: viewState.error }
        Item { width: 1; height: 14 }
    }
    Column {
        width: parent.width
        visible: viewState.success !== ""
        OnbNotice { objectName: "inviteSuccess"; tone: OnbTone.Success; text: viewState.success }
        Item { width: 1; height: 14 }
    }

    Column {
        width: parent.width
        visible: viewState.hasInvited
        MobCaption { text: "INVITED" }
        Item { width: 1; height: 8 }
        MobCard {
            width: parent.width
            height: invitedColumn.implicitHeight
            Column {
                id: invitedColumn
                width: parent.width
                Repeater {
                    model: viewState.invitedRows
                    delegate: Item {
                        id: invitedRow
                        required property var model
                        required property int index
                        width: invitedColumn.width
                        height: Math.max(34, invitedText.implicitHeight) + 24
                        Rectangle {
                            visible: invitedRow.index > 0
                            x: 14
                            width: parent.width - 28
                            height: 1
                            color: AppColors.onboardingBorder
                        }
                        Rectangle {
                            x: 14
                            y: (parent.height - height) / 2
                            width: 34
                            height: 34
                            radius: 10
                            color: AppColors.phoneStepGreenTint
                            WsIcon { anchors.centerIn: parent; name: "check"; size: 16; color: AppColors.positiveGreen }
                        }
                        Column {
                            id: invitedText
                            x: 60
                            y: (parent.height - height) / 2
                            width: parent.width - 60 - 14
                            spacing: 2
                            OnbText {
                                objectName: "invitedEmail"
                                width: parent.width
                                text: invitedRow.model.email
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                textStyle: AppTypography.text(13.5, { weight: 600 })
                            }
                            OnbText {
                                objectName: "invitedLine"
                                width: parent.width
                                text: invitedRow.model.line
                                wrapMode: Text.Wrap
                                textStyle: AppTypography.text(12, { color: AppColors.onboardingMuted })
                            }
                        }
                    }
                }
            }
        }
        Item { width: 1; height: 12 }
        Column {
            width: parent.width
            visible: !viewState.adding
            VButton {
                role: VButton.Secondary
                look: OnbLooks.phoneOutline
                objectName: "inviteAddAnother"
                text: "Add another person"
                iconName: "person-add"
                active: !viewState.busy
                onTapped: viewState.addAnother()
            }
            Item { width: 1; height: 14 }
        }
    }

    MobHandoverCard { objectName: "inviteHandover"; card: viewState.handover }

    footer: [
        VButton {
            role: VButton.Primary
            look: OnbLooks.phone
            objectName: "inviteSend"
            visible: viewState.formShown
            text: viewState.sendLabel
            iconName: "send"
            busy: viewState.busy
            active: viewState.emailLooksValid && !viewState.busy
            onTapped: viewState.invite()
        },
        VButton {
            role: VButton.Primary
            look: OnbLooks.phone
            objectName: "inviteContinue"
            visible: !viewState.formShown
            text: "Continue"
            iconName: "arrow-forward"
            active: !viewState.busy
            onTapped: viewState.next()
        },
        Item { width: 1; height: 8 },
        VButton {
            role: VButton.Secondary
            look: OnbLooks.phoneOutline
            objectName: "inviteShare"
            visible: viewState.hasInvited
            text: "Share the setup steps"
            iconName: "send"
            active: !viewState.busy
            onTapped: viewState.shareSteps()
        },
        Item {
            visible: !viewState.hasInvited
            height: uploadLink.implicitHeight
            OnbLink {
                id: uploadLink
                objectName: "inviteUploadMyself"
                anchors.horizontalCenter: parent.horizontalCenter
                label: "I'll upload the data myself instead"
                tapActive: !viewState.busy
                onTapped: viewState.uploadMyself()
            }
        }
    ]

    Component.onCompleted: viewState.start(flow)
}
