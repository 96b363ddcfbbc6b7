pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.Onboarding.mobile.account_steps
import Velmora.OnboardingKit

// The workspace step: the workspace to work in (or the first one's name), pending invitations, and who
// uploads the books from the Tally PC.
//   flow: the flow's state.
MobStepScaffold {
    id: step
    objectName: "mobWorkspaceStep"
    property var flow: null
    padLeft: 24
    padRight: 24
    padTop: 20
    padBottom: 18

    MobWorkspaceStepState {
        id: viewState
        layoutWidth: Math.max(0, step.width - step.padLeft - step.padRight)
        textScale: AppTypography.scale
    }
    property alias screenState: viewState

    header: PageBar {
        look: OnbLooks.phoneBar
        title: "Workspace"
        backShown: !viewState.busy
        onBackTapped: viewState.back()
    }

    MobStepHeading {
        title: viewState.heading
        titleName: "workspaceHeading"
        subtitle: "A workspace holds one firm or client group — its companies, its team and its synced data."
    }
    Item { width: 1; height: 18 }

    MobCard {
        visible: viewState.loadingList
        height: 150
        BusyIndicator { anchors.centerIn: parent; running: parent.visible; width: 32; height: 32 }
    }
    MobCard {
        objectName: "workspaceList"
        visible: !viewState.loadingList && viewState.hasWorkspaces
        height: listColumn.implicitHeight
        Column {
            id: listColumn
            width: parent.width
            Repeater {
                model: viewState.rows
                delegate: Item {
                    id: row
                    required property var model
                    required property int index
                    objectName: "workspaceRow"
                    width: listColumn.width
                    height: Math.max(24, rowText.implicitHeight) + 26
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 1
                        radius: 17
                        color: row.model.selected ? AppColors.blueTint : "transparent"
                    }
                    Rectangle {
                        visible: row.index > 0
                        x: 14
                        width: parent.width - 28
                        height: 1
                        color: AppColors.onboardingBorder
                    }
                    WsInkSurface {
                        objectName: "workspaceRowTap"
                        anchors.fill: parent
                        radius: 17
                        ink: AppColors.onboardingBrandInk
                        enabled: !viewState.busy
                        onClicked: viewState.selectRow(row.model.accountId)
                    }
                    Rectangle {
                        x: 14
                        y: (parent.height - height) / 2
                        width: 22
                        height: 22
                        radius: 11
                        color: row.model.selected ? AppColors.brand : "transparent"
                        border.width: row.model.selected ? 0 : 1.5
                        border.color: AppColors.faint
                        WsIcon { visible: row.model.selected; anchors.centerIn: parent; name: "check"; size: 14; color: AppColors.white }
                    }
                    Column {
                        id: rowText
                        x: 48
                        y: (parent.height - height) / 2
                        width: parent.width - 48 - 14
                        spacing: 3
                        Item {
                            width: parent.width
                            height: Math.max(nameText.implicitHeight, roleChip.height)
                            OnbText {
                                id: nameText
                                objectName: "workspaceRowName"
                                width: parent.width - roleChip.width - 8
                                text: row.model.name
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                textStyle: AppTypography.text(14.5, { weight: 600, color: row.model.selected ? AppColors.deepBlue : AppColors.textPrimary })
                            }
                            Rectangle {
                                id: roleChip
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                width: chipText.implicitWidth + 14
                                height: chipText.implicitHeight + 6
                                radius: 8
                                color: AppColors.disabledFill
                                OnbText {
                                    id: chipText
                                    anchors.centerIn: parent
                                    text: row.model.role
                                    textStyle: AppTypography.text(10.5, { weight: 600, color: AppColors.onboardingMuted })
                                }
                            }
                        }
                        OnbText {
                            width: parent.width
                            text: row.model.access
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            textStyle: AppTypography.text(11.5, { color: AppColors.onboardingMuted })
                        }
                    }
                }
            }
            Rectangle {
                visible: viewState.hasMore
                x: 14
                width: parent.width - 28
                height: 1
                color: AppColors.onboardingBorder
            }
            Item {
                objectName: "workspaceMore"
                visible: viewState.hasMore
                width: parent.width
                height: moreRow.implicitHeight + 24
                WsInkSurface {
                    anchors.fill: parent
                    radius: 17
                    ink: AppColors.onboardingBrandInk
                    enabled: !viewState.busy
                    onClicked: viewState.toggleMore()
                }
                Row {
                    id: moreRow
                    anchors.centerIn: parent
                    spacing: 6
                    OnbText {
                        objectName: "workspaceMoreLabel"
                        text: viewState.moreLabel
                        textStyle: AppTypography.text(13, { weight: 600, color: AppColors.onboardingBrandInk })
                    }
                    WsIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: viewState.showAll ? "chevron-up" : "chevron-down"
                        size: 16
                        color: AppColors.brand
                    }
                }
            }
        }
    }
    MobCard {
        objectName: "workspaceNameCard"
        visible: !viewState.loadingList && !viewState.hasWorkspaces
        height: nameColumn.implicitHeight + 32
        Column {
            id: nameColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 14
            Row {
                spacing: 10
                Rectangle {
                    width: 34
                    height: 34
                    radius: 10
                    color: AppColors.blueTint
                    MobStepIcon { anchors.centerIn: parent; name: "work"; size: 17; color: AppColors.onboardingBrandInk }
                }
                OnbText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Your first workspace"
                    textStyle: AppTypography.text(15, { weight: 700 })
                }
            }
            MobField {
                width: parent.width
                label: "Workspace name"
                icon: "building"
                hint: "Main workspace"
                fieldName: "workspaceName"
                enabled: !viewState.busy
                text: viewState.name
                onChanged: (text) => { viewState.name = text }
                onSubmit: (text) => { if (viewState.canContinue) viewState.proceed() }
            }
            Row {
                width: parent.width
                spacing: 8
                WsIcon { name: "info"; size: 14; color: AppColors.onboardingMuted }
                OnbText {
                    width: parent.width - 22
                    wrapMode: Text.Wrap
                    text: "You become the Owner — full access to the team, the company data, sync and review."
                    textStyle: AppTypography.text(12, { color: AppColors.onboardingMuted, height: 1.4 })
                }
            }
        }
    }

    Column {
        visible: viewState.error !== ""
        Item { width: 1; height: 14 }
        OnbNotice { objectName: "workspaceError"; tone: OnbTone.Error; text: viewState.error }
        Item {
            visible: viewState.sessionExpired
            width: parent.width
            height: signInAgainLink.implicitHeight
            OnbLink {
                id: signInAgainLink
                objectName: "sign-in-again"
                x: -6
                label: "Sign in again"
                tapActive: !viewState.busy
                onTapped: viewState.signInAgain()
            }
        }
    }

    Column {
        visible: viewState.invitations.count > 0
        Repeater {
            model: viewState.invitations
            delegate: Column {
                id: invitation
                required property var model
                width: parent ? parent.width : 0
                Item { width: 1; height: 14 }
                Rectangle {
                    objectName: "workspaceInvitation"
                    width: parent.width
                    height: invitationColumn.implicitHeight + 28
                    radius: 16
                    color: AppColors.phoneStepAmberTint
                    border.width: 1
                    border.color: AppColors.phoneStepAmberEdge
                    Column {
                        id: invitationColumn
                        x: 14
                        y: 14
                        width: parent.width - 28
                        spacing: 8
                        Row {
                            spacing: 6
                            WsIcon { name: "mail"; size: 14; color: AppColors.phoneStepAmberInk }
                            OnbText { text: "PENDING INVITATION"; textStyle: AppTypography.text(10, { weight: 700, color: AppColors.phoneStepAmberInk, spacing: 1.0 }) }
                        }
                        OnbText {
                            objectName: "invitationTitle"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: invitation.model.title
                            textStyle: AppTypography.text(14, { weight: 700 })
                        }
                        OnbText {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: invitation.model.summary
                            textStyle: AppTypography.text(12.5, { color: AppColors.onboardingMuted, height: 1.4 })
                        }
                        Row {
                            width: parent.width
                            spacing: 10
                            VButton {
                                role: VButton.Primary
                                look: OnbLooks.primary
                                objectName: "invitationAccept"
                                width: (parent.width - 10) / 2
                                text: "Accept"
                                fill: AppColors.positiveGreen
                                active: !viewState.busy
                                onTapped: viewState.accept(invitation.model.accountId)
                            }
                            VButton {
                                role: VButton.Secondary
                                look: OnbLooks.ghost
                                objectName: "invitationDecline"
                                width: (parent.width - 10) / 2
                                text: "Decline"
                                active: !viewState.busy
                                onTapped: viewState.decline(invitation.model.accountId)
                            }
                        }
                    }
                }
            }
        }
    }

    Item { width: 1; height: 22 }
    OnbText {
        wrapMode: Text.Wrap
        text: "Will you use the same Velmora email on the Tally PC?"
        textStyle: AppTypography.text(15, { weight: 700 })
    }
    Item { width: 1; height: 12 }
    Item {
        objectName: "uploaderChoices"
        height: viewState.sideBySide ? sideRow.height + 10 + sideDetail.implicitHeight : stackColumn.implicitHeight
        Row {
            id: sideRow
            visible: viewState.sideBySide
            width: parent.width
            spacing: 8
            // The taller of the two tiles, measured on the hidden pair below.
            height: {
                let tallest = 0
                for (let i = 0; i < measured.count; ++i) {
                    const tile = measured.itemAt(i)
                    if (tile) tallest = Math.max(tallest, tile.implicitHeight)
                }
                return tallest
            }
            Repeater {
                model: viewState.sideBySide ? viewState.options : null
                delegate: MobUploaderTile {
                    required property var model
                    required property int index
                    objectName: "uploaderTile" + index
                    width: (sideRow.width - 8) / 2
                    height: sideRow.height
                    option: model
                    tapActive: !viewState.busy
                    onTapped: viewState.setUploader(model.value)
                }
            }
            // What the row's height is measured from.
            Repeater {
                id: measured
                model: viewState.options
                delegate: MobUploaderTile {
                    required property var model
                    visible: false
                    width: (sideRow.width - 8) / 2
                    option: model
                }
            }
        }
        MobUploaderDetail {
            id: sideDetail
            visible: viewState.sideBySide
            y: sideRow.height + 10
            width: parent.width
            height: implicitHeight
            detail: viewState.detail
        }
        Column {
            id: stackColumn
            visible: !viewState.sideBySide
            width: parent.width
            spacing: 8
            // Each tile with its detail under it while it is the one chosen.
            Repeater {
                model: viewState.options
                delegate: Column {
                    required property var model
                    required property int index
                    width: stackColumn.width
                    spacing: 8
                    MobUploaderTile {
                        objectName: "uploaderStacked" + parent.index
                        width: parent.width
                        option: parent.model
                        tapActive: !viewState.busy
                        onTapped: viewState.setUploader(parent.model.value)
                    }
                    MobUploaderDetail {
                        visible: viewState.uploader === parent.model.value
                        width: parent.width
                        detail: viewState.detail
                    }
                }
            }
        }
    }
    Item { width: 1; height: 18 }
    OnbText {
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        text: "You can switch workspace or change the team any time from Profile."
        textStyle: AppTypography.text(12, { color: AppColors.faint, height: 1.4 })
    }

    footer: [
        VButton {
            role: VButton.Primary
            look: OnbLooks.phone
            objectName: "workspaceContinue"
            text: viewState.footerLabel
            iconName: "arrow-forward"
            busy: viewState.busy
            active: viewState.canContinue
            onTapped: viewState.proceed()
        }
    ]

    Component.onCompleted: viewState.start(flow)
}
