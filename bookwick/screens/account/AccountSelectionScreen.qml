pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Account

// The workspace picker: the page head, then loading, the error card, or the one to resume, the
// invitations, the searched and filtered list with its row menus, and the notices of the actions.
// What it shows and every decision come from AccountSelectionScreenState. The page scrolls as one
// ListView over the workspace rows (only the rows in sight are built); what comes before the rows is its
// header, the cards after them its footer.
// Parameters (all optional): initialAccounts (membership objects the caller already loaded),
// initialError (the caller's failed load, shown when that list is empty), errorText (the start-up
// route's failure: an empty list with that error), selectedHandler / signOutHandler (the names of the
// callbacks to hand a chosen workspace to and to sign out with; "" for none).
Item {
    id: screen
    objectName: "accountSelectionScreen"
    property alias screenState: viewState
    property var initialAccounts: undefined
    property string initialError: ""
    property string errorText: ""
    property string selectedHandler: "openApp"
    property string signOutHandler: "signOut"

    AccountSelectionScreenState { id: viewState }
    PageDialogHost {
        page: screen
        screenState: viewState
        questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml"
    }

    WsPage {
        id: page
        anchors.fill: parent
        readonly property real s: AppTypography.scale
        // A reload keeps the list (and a menu open on a row) in place; only a first load shows the spinner.
        readonly property bool listShown: viewState.errorText === "" && (!viewState.loading || viewState.hasWorkspaces)

        identity: viewState.email
        barTitle: "Workspaces"
        backActive: Navigator.depth > 1
        onBackTapped: Navigator.pop()
        title: "Choose a workspace"
        subtitle: narrow ? "One firm or client group per workspace."
                         : "A workspace is one firm or client group. It decides which companies, team roles and cloud data you see."
        actionLabel: narrow && !listShown ? "" : "New workspace"
        actionIcon: "add"
        actionActive: !viewState.busy
        onActionTapped: viewState.createWorkspace()
        actionName: "newWorkspaceButton"

        function menuOf(id, entries) {
            return entries.map(e => ({
                label: e.label,
                icon: e.icon,
                destructive: e.destructive,
                onTap: function() { viewState.menuAction(id, e.action) }
            }))
        }

        // Phone: who is signed in, under the head.
        Item {
            objectName: "emailLine"
            visible: page.narrow && viewState.email.trim() !== ""
            implicitHeight: emailText.implicitHeight
            WsIcon {
                id: personIcon
                name: "person"
                size: 14
                anchors.verticalCenter: parent.verticalCenter
            }
            VText {
                id: emailText
                objectName: "emailText"
                x: personIcon.width + 6
                width: parent.width - x
                text: viewState.email.trim()
                color: AppColors.textSecondary
                font.pixelSize: 12.5 * page.s
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Item {
            visible: viewState.loading && !page.listShown
            height: visible ? 96 : 0
            BusyIndicator {
                objectName: "loadingIndicator"
                anchors.centerIn: parent
                running: parent.visible
            }
        }

        // The list could not refresh: the workspace saved on this device is still offered.
        Rectangle {
            objectName: "errorCard"
            visible: !viewState.loading && viewState.errorText !== ""
            height: visible ? errorColumn.implicitHeight + 2 * errorColumn.y : 0
            radius: 16
            color: AppColors.surface
            border.color: AppColors.dangerBg
            Column {
                id: errorColumn
                x: page.narrow ? 16 : 20
                y: page.narrow ? 16 : 20
                width: parent.width - 2 * x
                spacing: 14
                Item {
                    width: parent.width
                    height: Math.max(errorIcon.height, errorTexts.implicitHeight)
                    WsIcon {
                        id: errorIcon
                        name: "error"
                        size: 20
                        color: AppColors.dangerFg
                    }
                    Column {
                        id: errorTexts
                        x: errorIcon.width + 10
                        width: parent.width - x
                        spacing: 4
                        VText {
                            objectName: "errorTitle"
                            width: parent.width
                            text: "Workspace list could not refresh"
                            color: AppColors.textPrimary
                            font.pixelSize: 15 * page.s
                            font.weight: 700
                            wrapMode: Text.WordWrap
                        }
                        VText {
                            objectName: "errorText"
                            width: parent.width
                            text: viewState.errorText
                            color: AppColors.textSecondary
                            font.pixelSize: 13 * page.s
                            wrapMode: Text.WordWrap
                        }
                    }
                }
                VText {
                    objectName: "freshSignInText"
                    visible: !viewState.saved.shown
                    width: parent.width
                    text: "No previous workspace is saved on this device, so Velmora needs a fresh sign-in before opening cloud-scoped data."
                    color: AppColors.textSecondary
                    font.pixelSize: 13 * page.s
                    wrapMode: Text.WordWrap
                }
                // The compact saved-workspace panel.
                Rectangle {
                    objectName: "savedPanel"
                    visible: viewState.saved.shown
                    width: parent.width
                    height: visible ? Math.max(savedIcon.height, savedColumn.implicitHeight) + 24 : 0
                    radius: 12
                    color: AppColors.iconBgBlue
                    border.color: AppColors.infoBg
                    WsIcon {
                        id: savedIcon
                        x: 12; y: 12
                        name: "building"
                        size: 18
                        color: WsPaint.accentInk
                    }
                    Column {
                        id: savedColumn
                        x: savedIcon.x + savedIcon.width + 10
                        y: 12
                        width: parent.width - x - 12
                        spacing: 2
                        VText {
                            width: parent.width
                            text: "Saved workspace on this device"
                            color: AppColors.infoFg
                            font.pixelSize: 11.5 * page.s
                            font.weight: 700
                            wrapMode: Text.WordWrap
                        }
                        VText {
                            objectName: "savedName"
                            width: parent.width
                            text: viewState.saved.name ?? ""
                            color: AppColors.textPrimary
                            font.pixelSize: 14 * page.s
                            font.weight: 700
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        VText {
                            objectName: "savedAccess"
                            width: parent.width
                            text: viewState.saved.access ?? ""
                            color: AppColors.textBody
                            font.pixelSize: 12 * page.s
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }
                }
                WsWrap {
                    width: parent.width
                    height: implicitHeight
                    hGap: 10
                    vGap: 10
                    VButton {
                        objectName: "retryButton"
                        look: WsLooks.primary
                        text: "Retry"
                        iconName: "refresh"
                        active: !viewState.busy
                        onTapped: viewState.retry()
                    }
                    VButton {
                        look: AccountLooks.line
                        objectName: "continueButton"
                        tapName: "continueButtonTap"
                        visible: viewState.saved.shown
                        text: "Continue to app"
                        iconName: "login"
                        active: !viewState.busy
                        onTapped: viewState.continueSaved()
                    }
                    VButton {
                        look: AccountLooks.line
                        objectName: "signInAgainButton"
                        tapName: "signInAgainButtonTap"
                        visible: viewState.offersSignOut
                        borderWidth: 0
                        text: "Sign in again"
                        iconName: "person"
                        active: !viewState.busy
                        onTapped: viewState.signInAgain()
                    }
                }
            }
        }

        WsResumeCard {
            objectName: "resumeCard"
            visible: page.listShown && viewState.resume.shown
            eyebrow: "WHERE YOU LEFT OFF"
            name: viewState.resume.name ?? ""
            roleLabel: viewState.resume.roleLabel ?? ""
            meta: viewState.resume.meta ?? ""
            tapActive: !viewState.busy
            onTapped: viewState.selectWorkspace(viewState.resume.id)
            menuData: page.menuOf(viewState.resume.id, viewState.resume.menu ?? [])
            busy: viewState.busy
            compact: page.narrow
        }

        // The invitations could not be loaded; the workspaces still show.
        Rectangle {
            objectName: "invitationWarning"
            visible: page.listShown && viewState.invitationError !== ""
            height: visible ? Math.max(warnIcon.height, warnText.implicitHeight) + 24 : 0
            radius: 12
            color: AppColors.iconBgAmber
            border.color: AppColors.warningBg
            WsIcon {
                id: warnIcon
                x: 12; y: 12
                name: "info"
                size: 16
                color: AppColors.warningFg
            }
            VText {
                id: warnText
                objectName: "invitationWarningText"
                x: warnIcon.x + warnIcon.width + 10
                y: 12
                width: parent.width - x - 12
                text: viewState.invitationError
                color: AppColors.warningFg
                font.pixelSize: 12.5 * page.s
                wrapMode: Text.WordWrap
            }
        }

        WsListCard {
            objectName: "invitationSection"
            visible: page.listShown && viewState.invitations.count > 0
            Item {
                width: parent.width
                height: inviteHead.implicitHeight + 28
                Rectangle {
                    id: mailTile
                    x: 16; y: 14
                    width: 32; height: 32
                    radius: 10
                    color: WsPaint.softFill
                    WsIcon { anchors.centerIn: parent; name: "mail"; size: 16; color: WsPaint.accentInk }
                }
                Column {
                    id: inviteHead
                    x: mailTile.x + mailTile.width + 12
                    y: 14
                    width: parent.width - x - 16
                    spacing: 3
                    VText {
                        width: parent.width
                        text: "Workspace invitations"
                        color: AppColors.textPrimary
                        font.pixelSize: 13.5 * page.s
                        font.weight: 700
                        wrapMode: Text.WordWrap
                    }
                    VText {
                        width: parent.width
                        text: "Accept only if you want this workspace to appear in your account."
                        color: AppColors.textSecondary
                        font.pixelSize: 11.5 * page.s
                        wrapMode: Text.WordWrap
                    }
                }
            }
            // Pending invitations are few and sit above the list, in its header: a Repeater over the model.
            Repeater {
                model: viewState.invitations
                delegate: Item {
                    id: invite
                    objectName: "invitationCard"
                    required property string accountId
                    required property string name
                    required property string access
                    // From 520 the buttons sit at the end of the text; below they go under it.
                    readonly property bool beside: width >= 520
                    height: invite.beside ? Math.max(inviteText.implicitHeight, buttons.height) + 28
                                          : inviteText.implicitHeight + 12 + buttons.height + 28
                    Column {
                        id: inviteText
                        x: 16; y: 14
                        width: invite.beside ? parent.width - 32 - buttons.width - 16 : parent.width - 32
                        spacing: 3
                        VText {
                            objectName: "invitationName"
                            width: parent.width
                            text: invite.name
                            color: AppColors.textPrimary
                            font.pixelSize: 14 * page.s
                            font.weight: 700
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        VText {
                            objectName: "invitationAccess"
                            width: parent.width
                            text: invite.access
                            color: AppColors.textSecondary
                            font.pixelSize: 12 * page.s
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }
                    Row {
                        id: buttons
                        objectName: "invitationButtons"
                        x: invite.beside ? parent.width - 16 - width : 16
                        y: invite.beside ? (invite.height - height) / 2 : inviteText.y + inviteText.implicitHeight + 12
                        height: Math.max(declineButton.implicitHeight, acceptButton.implicitHeight)
                        spacing: 10
                        VButton {
                            look: AccountLooks.line
                            id: declineButton
                            objectName: "declineButton"
                            tapName: "declineButtonTap"
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Decline"
                            color: AppColors.dangerFg
                            borderColor: AppColors.dangerBg
                            active: !viewState.busy
                            onTapped: viewState.declineInvitation(invite.accountId)
                        }
                        VButton {
                            id: acceptButton
                            objectName: "acceptButton"
                            anchors.verticalCenter: parent.verticalCenter
                            look: WsLooks.primary
                            text: "Accept"
                            active: !viewState.busy
                            onTapped: viewState.acceptInvitation(invite.accountId)
                        }
                    }
                }
            }
        }

        // Search and subsets: a segmented control beside the search on a desktop, pills below it on a phone.
        Item {
            objectName: "toolbar"
            visible: page.listShown && viewState.hasWorkspaces
            height: visible ? (page.narrow ? search.height + 12 + pills.height : Math.max(search.height, segmented.height)) : 0
            WsSearchField {
                id: search
                width: page.narrow ? parent.width : parent.width - 12 - segmented.width
                hint: "Search workspaces"
                fieldName: "workspaceSearch"
                onEdited: function(text) { viewState.search = text }
            }
            WsSegmented {
                id: segmented
                visible: !page.narrow
                x: parent.width - width
                anchors.verticalCenter: search.verticalCenter
                segments: viewState.segments
                selected: viewState.filter
                onPicked: function(index) { viewState.filter = index }
            }
            WsFilterPills {
                id: pills
                visible: page.narrow
                y: search.height + 12
                width: parent.width
                segments: viewState.phoneSegments
                selected: viewState.filter
                onPicked: function(index) { viewState.filter = index }
            }
        }

        WsSectionHeader {
            objectName: "sectionHeading"
            visible: page.listShown && viewState.hasWorkspaces
            title: viewState.heading
            trailing: page.narrow ? "" : viewState.headingHint
        }

        model: page.listShown && viewState.hasWorkspaces ? viewState.rows : null
        delegate: Item {
            id: slot
            required property int index
            required property string accountId
            required property string name
            required property string subtitle
            required property var chips
            required property var menu
            required property bool muted
            // The body's 16 above the first row.
            readonly property real gap: index === 0 ? 16 : 0
            // The list keeps rows that leave it for the next ones; hidden meanwhile (as WsCardRow does).
            ListView.onPooled: visible = false
            ListView.onReused: visible = true
            x: page.bodyX
            width: page.bodyWidth
            height: gap + cardRow.height
            WsCardRow {
                id: cardRow
                y: slot.gap
                width: parent.width
                first: slot.index === 0
                last: slot.index === viewState.rows.count - 1
                WsRow {
                    objectName: "workspaceRow"
                    title: slot.name
                    subtitle: slot.subtitle
                    chipData: slot.chips
                    muted: slot.muted
                    busy: viewState.busy
                    tapActive: true
                    onTapped: viewState.selectWorkspace(slot.accountId)
                    menuData: page.menuOf(slot.accountId, slot.menu)
                }
            }
        }
        // After the rows: the cards 16 apart, 16 below what comes before them.
        footer: Column {
            id: footerColumn
            spacing: 16
            topPadding: page.bodyShown && (noMatchCard.visible || footerNote.visible || savedCard.visible || emptyCard.visible) ? 16 : 0
            WsListCard {
                id: noMatchCard
                objectName: "noMatchCard"
                width: footerColumn.width
                visible: page.listShown && viewState.hasWorkspaces && viewState.rows.count === 0
                Column {
                    padding: 18
                    spacing: 4
                    VText {
                        objectName: "noMatchTitle"
                        width: parent.width - 36
                        text: viewState.noMatchTitle
                        color: AppColors.textPrimary
                        font.pixelSize: 14 * page.s
                        font.weight: 700
                        wrapMode: Text.WordWrap
                    }
                    VText {
                        width: parent.width - 36
                        text: "Clear the search and the filter to see every workspace again."
                        color: AppColors.textSecondary
                        font.pixelSize: 12.5 * page.s
                        wrapMode: Text.WordWrap
                    }
                }
            }
            WsFooterNote {
                id: footerNote
                objectName: "footerNote"
                width: footerColumn.width
                visible: page.listShown && viewState.hasWorkspaces
                text: "Deleting a workspace removes its cloud data for everyone in it — that is why it sits in the row menu, not on the row itself."
            }
            WsResumeCard {
                id: savedCard
                objectName: "savedCard"
                width: footerColumn.width
                visible: page.listShown && !viewState.hasWorkspaces && viewState.saved.shown
                eyebrow: "SAVED ON THIS DEVICE"
                name: viewState.saved.name ?? ""
                roleLabel: viewState.saved.roleLabel ?? ""
                meta: viewState.saved.meta ?? ""
                tapActive: !viewState.busy
                onTapped: viewState.continueSaved()
                busy: viewState.busy
                compact: width < 720
            }
            WsListCard {
                id: emptyCard
                objectName: "emptyCard"
                width: footerColumn.width
                visible: page.listShown && !viewState.hasWorkspaces && !viewState.saved.shown
                Column {
                    padding: 18
                    spacing: 4
                    VText {
                        objectName: "emptyTitle"
                        width: parent.width - 36
                        text: "No workspace found for this login."
                        color: AppColors.textPrimary
                        font.pixelSize: 14 * page.s
                        font.weight: 700
                        wrapMode: Text.WordWrap
                    }
                    VText {
                        width: parent.width - 36
                        text: "Tap New workspace, then fetch companies from Tally."
                        color: AppColors.textSecondary
                        font.pixelSize: 12.5 * page.s
                        wrapMode: Text.WordWrap
                    }
                }
            }
        }
    }

    // The outcome of an action, floating over the page for a few seconds; a new one takes its place.
    WsNoticeBar {
        id: snack
        objectName: "pickerNotice"
        textName: "pickerNoticeText"
        text: viewState.notice
        error: viewState.noticeKind === AccountSelectionScreenState.NoticeKind.Error
        lifted: page.narrow && page.hasAction
        onExpired: viewState.dismissNotice()
        Connections {
            target: viewState
            function onNoticeChanged() { if (viewState.notice !== "") snack.restart() }
        }
    }

    WorkspaceNameDialog {
        dialogState: viewState.nameDialog
    }

    Component.onCompleted: {
        AppTheme.syncBrightness()
        viewState.useCallbacks(selectedHandler, signOutHandler)
        if (initialAccounts === undefined && errorText !== "")
            viewState.start([], errorText)
        else
            viewState.start(initialAccounts, initialError)
    }
}
