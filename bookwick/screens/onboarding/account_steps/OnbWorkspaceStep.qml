pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.Onboarding.AccountSteps
import Velmora.OnboardingKit

// The wizard's workspace page: the list of the user's workspaces (or the empty card), the error box with
// "Sign in again" after an expired session, the add button; beside them the pending invitations and what
// a workspace holds; "Back" and "Continue" in the action bar. On a narrow page the second column goes
// below the first and the page scrolls as a whole.
//   flow: the wizard's state.
OnbPage {
    id: step
    objectName: "onbWorkspaceStep"
    property var flow: null
    property alias screenState: viewState
    readonly property bool stacked: width - 120 < 330 + 26 + 340
    fill: !stacked

    OnbWorkspaceStepState { id: viewState }
    PageDialogHost { page: step; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }

    actions: OnbActions {
        back: VButton {
            role: VButton.Secondary
            look: OnbLooks.ghost
            objectName: "onbWorkspaceBack"
            text: "Back"
            iconName: "arrow-back"
            active: !viewState.busy
            onTapped: viewState.back()
        }
        actions: [
            VButton {
                role: VButton.Primary
                look: OnbLooks.primary
                objectName: "onbWorkspaceContinue"
                text: "Continue"
                iconName: "arrow-forward"
                busy: viewState.busy
                active: viewState.canContinue
                onTapped: viewState.continueOn()
            }
        ]
    }

    OnbHeader {
        id: header
        kicker: "STEP 2 OF 5"
        title: "Which workspace should this PC sync into?"
        subtitle: "A workspace holds one firm or one client group — its companies, its team and its cloud data stay together. Everyone you invite sees what this PC syncs."
    }
    Item { width: 1; height: 26 }
    Item {
        id: columns
        width: parent.width
        height: step.stacked ? leftColumn.height + 26 + rightContent.height
                             : Math.max(0, step.bodyHeight - header.height - 26)

        Column {
            id: leftColumn
            width: step.stacked ? columns.width : columns.width - 26 - 330
            spacing: 14
            OnbBox {
                objectName: "onbWorkspaceListCard"
                width: parent.width
                height: step.stacked ? listHead.height + 12 + (viewState.hasWorkspaces && !viewState.loading ? list.contentHeight : 180)
                                     : Math.max(180, columns.height - 14 - addSlot.height - (errorBox.visible ? errorBox.height + 14 : 0))
                decoration: Onb.card({ shadow: false })
                Item {
                    id: listHead
                    width: parent.width
                    height: Math.max(48, headText.implicitHeight + 24)
                    OnbText {
                        id: headText
                        x: 18
                        anchors.verticalCenter: parent.verticalCenter
                        text: "YOUR WORKSPACES"
                        textStyle: AppTypography.text(11, { color: AppColors.faint, weight: 700, spacing: 1.2 })
                    }
                    Rectangle {
                        objectName: "onbWorkspaceCount"
                        x: headText.x + headText.width + 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(22, countText.implicitWidth + 12)
                        height: countText.implicitHeight + 4
                        radius: height / 2
                        color: viewState.countBadgeBlue ? AppColors.brand : AppColors.disabledFill
                        border.width: viewState.countBadgeBlue ? 0 : 1
                        border.color: AppColors.onboardingBorder
                        OnbText {
                            id: countText
                            anchors.centerIn: parent
                            text: viewState.countBadge
                            textStyle: AppTypography.text(11, { color: viewState.countBadgeBlue ? AppColors.white : AppColors.onboardingMuted, weight: 700 })
                        }
                    }
                }
                WsSpinner {
                    objectName: "onbWorkspaceSpinner"
                    visible: viewState.loading
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: listHead.height + 40
                    color: AppColors.brand
                }
                ListView {
                    id: list
                    objectName: "onbWorkspaceList"
                    visible: !viewState.loading && viewState.hasWorkspaces
                    y: listHead.height
                    x: 1
                    width: parent.width - 2
                    height: parent.height - listHead.height - 1
                    clip: true
                    interactive: contentHeight > height
                    boundsBehavior: Flickable.StopAtBounds
                    model: viewState.rows
                    delegate: OnbWorkspaceRowView {
                        width: list.width
                        tapActive: !viewState.busy
                        onTapped: viewState.tick(accountId)
                    }
                }
                Column {
                    objectName: "onbWorkspaceEmpty"
                    visible: !viewState.loading && !viewState.hasWorkspaces
                    width: parent.width - 48
                    x: 24
                    y: listHead.height + Math.max(16, (parent.height - listHead.height - height) / 2)
                    spacing: 10
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 52
                        height: 52
                        radius: 14
                        color: AppColors.disabledFill
                        WsIcon {
                            anchors.centerIn: parent
                            name: "briefcase"
                            size: 22
                            color: AppColors.faint
                        }
                    }
                    OnbText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "No workspace found for this login."
                        textStyle: AppTypography.text(15, { weight: 700 })
                        wrapMode: Text.Wrap
                    }
                    OnbText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "Create one to hold this firm's companies, its team and its cloud data. You can fetch companies from Tally straight after."
                        textStyle: AppTypography.text(13, { color: AppColors.onboardingMuted, height: 1.45 })
                        wrapMode: Text.Wrap
                    }
                }
            }
            Rectangle {
                id: errorBox
                objectName: "onbWorkspaceErrorBox"
                visible: viewState.errorText !== ""
                width: parent.width
                height: errorColumn.height + 24
                radius: 11
                color: Onb.tone(OnbTone.Error).fill
                border.width: 1
                border.color: Onb.tone(OnbTone.Error).border
                Column {
                    id: errorColumn
                    x: 14
                    y: 12
                    width: parent.width - 28
                    spacing: 4
                    OnbText {
                        objectName: "onbWorkspaceError"
                        width: parent.width
                        text: viewState.errorText
                        textStyle: AppTypography.text(12.5, { color: Onb.tone(OnbTone.Error).ink, height: 1.45 })
                        wrapMode: Text.Wrap
                    }
                    OnbLink {
                        objectName: "sign-in-again"
                        visible: viewState.sessionExpired
                        x: -6
                        label: "Sign in again"
                        size: 12.5
                        color: Onb.tone(OnbTone.Error).ink
                        tapActive: !viewState.busy
                        onTapped: viewState.signInAgain()
                    }
                }
            }
            Item {
                id: addSlot
                width: parent.width
                height: addButton.height
                Rectangle {
                    id: addButton
                    objectName: "onbWorkspaceAdd"
                    width: parent.width
                    height: Math.max(viewState.hasWorkspaces ? 48 : 50, addRow.implicitHeight + 16)
                    radius: 11
                    color: viewState.hasWorkspaces ? AppColors.surface : (viewState.busy ? AppColors.disabledFill : AppColors.brand)
                    border.width: viewState.hasWorkspaces ? 1 : 0
                    border.color: viewState.busy ? AppColors.onboardingBorder : AppColors.brand
                    Row {
                        id: addRow
                        anchors.centerIn: parent
                        spacing: 8
                        WsIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "add"
                            size: 16
                            color: addLabel.color
                        }
                        OnbText {
                            id: addLabel
                            anchors.verticalCenter: parent.verticalCenter
                            text: viewState.addLabel
                            textStyle: AppTypography.text(14, { weight: 600, color: viewState.busy ? AppColors.faint
                                                                          : (viewState.hasWorkspaces ? AppColors.onboardingBrandInk : AppColors.white) })
                        }
                    }
                    WsInkSurface {
                        anchors.fill: parent
                        radius: 11
                        ink: viewState.hasWorkspaces ? AppColors.onboardingBrandInk : AppColors.white
                        enabled: !viewState.busy
                        onClicked: viewState.createWorkspace()
                    }
                }
            }
        }
        Flickable {
            id: rightScroll
            objectName: "onbWorkspaceSide"
            x: step.stacked ? 0 : columns.width - 330
            y: step.stacked ? leftColumn.height + 26 : 0
            width: step.stacked ? columns.width : 330
            height: step.stacked ? rightContent.height : columns.height
            contentHeight: rightContent.height
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: rightContent
                width: rightScroll.width
                spacing: 16
                // One card per pending invitation: a few at most, in a column that scrolls as a whole.
                Repeater {
                    model: viewState.invitations
                    Rectangle {
                        id: rectangleDelegate
                        required property var model
                        objectName: "onbInvitationCard"
                        width: rightContent.width
                        height: inviteColumn.height + 32
                        radius: 14
                        color: viewState.invitationLook.fill
                        border.width: 1
                        border.color: viewState.invitationLook.border
                        Column {
                            id: inviteColumn
                            x: 16
                            y: 16
                            width: parent.width - 32
                            spacing: 6
                            Row {
                                spacing: 6
                                WsIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "mail"
                                    size: 14
                                    color: viewState.invitationLook.ink
                                }
                                OnbText {
                                    objectName: "onbInvitationHead"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: viewState.invitationHead
                                    textStyle: AppTypography.text(10.5, { color: viewState.invitationLook.ink, weight: 700, spacing: 1.2 })
                                }
                            }
                            OnbText {
                                objectName: "onbInvitationName"
                                width: parent.width
                                text: rectangleDelegate.model.name
                                textStyle: AppTypography.text(15, { weight: 700 })
                                wrapMode: Text.Wrap
                            }
                            OnbText {
                                width: parent.width
                                text: rectangleDelegate.model.access
                                textStyle: AppTypography.text(12.5, { color: AppColors.textPrimary, weight: 600 })
                                wrapMode: Text.Wrap
                            }
                            OnbText {
                                width: parent.width
                                text: rectangleDelegate.model.summary
                                textStyle: AppTypography.text(12.5, { color: AppColors.onboardingMuted, height: 1.4 })
                                wrapMode: Text.Wrap
                            }
                            Item { width: 1; height: 4 }
                            Row {
                                width: parent.width
                                spacing: 10
                                Rectangle {
                                    objectName: "onbInvitationAccept"
                                    width: (parent.width - 10) / 2
                                    height: Math.max(38, acceptText.implicitHeight + 12)
                                    radius: 10
                                    color: viewState.busy ? AppColors.disabledFill : viewState.invitationLook.accept
                                    OnbText {
                                        id: acceptText
                                        anchors.centerIn: parent
                                        text: "Accept"
                                        textStyle: AppTypography.text(13.5, { color: viewState.busy ? AppColors.faint : AppColors.white, weight: 600 })
                                    }
                                    WsInkSurface {
                                        anchors.fill: parent
                                        radius: 10
                                        ink: AppColors.white
                                        enabled: !viewState.busy
                                        onClicked: viewState.accept(rectangleDelegate.model.accountId)
                                    }
                                }
                                Rectangle {
                                    objectName: "onbInvitationDecline"
                                    width: (parent.width - 10) / 2
                                    height: Math.max(38, declineText.implicitHeight + 12)
                                    radius: 10
                                    color: AppColors.white
                                    border.width: 1
                                    border.color: AppColors.onboardingBorder
                                    OnbText {
                                        id: declineText
                                        anchors.centerIn: parent
                                        text: "Decline"
                                        textStyle: AppTypography.text(13.5, { color: viewState.busy ? AppColors.faint : AppColors.onboardingMuted, weight: 600 })
                                    }
                                    WsInkSurface {
                                        anchors.fill: parent
                                        radius: 10
                                        ink: AppColors.textPrimary
                                        enabled: !viewState.busy
                                        onClicked: viewState.decline(rectangleDelegate.model.accountId)
                                    }
                                }
                            }
                        }
                    }
                }
                OnbBox {
                    objectName: "onbWorkspaceExplainer"
                    width: rightContent.width
                    height: explainer.height + 40
                    decoration: Onb.card({ shadow: false })
                    Column {
                        id: explainer
                        x: 20
                        y: 20
                        width: parent.width - 40
                        spacing: 12
                        OnbIconChip {
                            icon: "groups"
                            boxSize: 38
                            radius: 11
                            iconSize: 18
                        }
                        OnbText {
                            width: parent.width
                            text: "What a workspace holds"
                            textStyle: AppTypography.text(15, { weight: 700 })
                            wrapMode: Text.Wrap
                        }
                        Repeater {
                            // Three fixed lines.
                            model: [{ icon: "building", text: "Every company you sync from Tally" },
                                    { icon: "groups", text: "The team you invite, with a role each" },
                                    { icon: "cloud", text: "The cloud data those reports read" }]
                            Item {
                                id: itemDelegate
                                required property var modelData
                                width: explainer.width
                                height: Math.max(16, lineText.height)
                                WsIcon {
                                    y: 1
                                    name: itemDelegate.modelData.icon
                                    size: 15
                                    color: AppColors.faint
                                }
                                OnbText {
                                    id: lineText
                                    x: 25
                                    width: parent.width - 25
                                    text: itemDelegate.modelData.text
                                    textStyle: AppTypography.text(13, { color: AppColors.onboardingMuted })
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                        OnbText {
                            width: parent.width
                            text: "One workspace per firm or client group. You can rename it or add more later from Settings."
                            textStyle: AppTypography.text(12, { color: AppColors.faint, height: 1.45 })
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }

    Component.onCompleted: viewState.start(flow)
    Component.onDestruction: viewState.setShown(false)
}
