pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Account

// "Team & roles": who can open the selected workspace's books, what each may do, and the invite, edit,
// resend and remove actions for a viewer who may manage them.
Item {
    id: screen
    objectName: "accountSettingsScreen"
    property alias screenState: viewState
    readonly property bool narrow: page.narrow
    readonly property real s: AppTypography.scale
    readonly property bool showsMembers: viewState.showsMembers

    AccountSettingsScreenState { id: viewState; narrow: page.narrow }
    // The state's dialogs open over this page, unless it was given a host of its own.
    PageDialogHost { page: screen; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }

    // A row's menu entries with what each does.
    function menuFor(email, menu) {
        const out = []
        for (let i = 0; i < menu.length; ++i) {
            const item = menu[i]
            out.push({ label: item.label, icon: item.icon, destructive: item.destructive,
                       onTap: viewState.busy ? null : () => viewState.act(email, item.action) })
        }
        return out
    }

    WsPage {
        id: page
        anchors.fill: parent
        spacing: 0
        identity: viewState.identity
        barTitle: "Team & roles"
        backActive: Navigator.depth > 1
        onBackTapped: Navigator.pop()
        eyebrow: viewState.eyebrow
        title: viewState.title
        subtitle: viewState.subtitle
        // Offered once: in the head when wide, in the bottom bar when narrow.
        actionLabel: viewState.actionLabel
        actionIcon: "person-add"
        actionActive: !(viewState.busy || viewState.loading)
        onActionTapped: viewState.invite()
        actionName: "inviteButton"

        // Below the list: the role guide and the note on removal.
        footer: Column {
            visible: screen.showsMembers
            spacing: 0
            Item { width: 1; height: 14 }
            WsDisclosure {
                objectName: "roleGuide"
                width: parent.width
                title: "Who can do what?"
                subtitle: viewState.roleGuideSubtitle
                icon: "info"
                Column {
                    width: parent ? parent.width : 0
                    spacing: 12
                    Repeater {
                        model: viewState.roleGuide
                        delegate: Row {
                            id: rowDelegate
                            required property var model
                            width: parent.width
                            spacing: 10
                            WsIcon {
                                name: rowDelegate.model.icon
                                size: 16
                                color: WsPaint.accentInk
                            }
                            Column {
                                width: parent.width - 26
                                spacing: 2
                                VText { width: parent.width; text: rowDelegate.model.label; font.pixelSize: 13 * screen.s; font.weight: 700 }
                                VText {
                                    objectName: "roleGuideText"
                                    width: parent.width
                                    text: rowDelegate.model.description
                                    color: AppColors.textSecondary
                                    font.pixelSize: 12 * screen.s
                                    lineHeight: 1.35
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: 14 }
            WsFooterNote {
                objectName: "teamFooter"
                width: parent.width
                text: "Removing someone ends their access to this workspace's cloud data the moment you confirm — which is why it sits in the row menu, not on the row."
            }
        }

        // The members: the page's own list, so only the rows in sight are made.
        model: screen.showsMembers ? viewState.memberRows : null
        delegate: WsCardRow {
            id: slot
            required property int index
            required property string email
            required property var chips
            required property string meta
            required property var menu
            required property bool tappable
            required property bool notice
            required property string trailing
            x: page.bodyX
            width: page.bodyWidth
            first: index === 0
            last: index === ListView.view.count - 1
            WsRow {
                id: memberRow
                objectName: "memberRow"
                title: slot.email
                subtitle: slot.meta
                chipData: slot.chips
                tapActive: slot.tappable
                onTapped: viewState.act(slot.email, "edit")
                menuData: screen.menuFor(slot.email, slot.menu)
                trailingText: slot.trailing
                busy: viewState.busy
                notice: slot.notice ? unsent : null
                WsRowNotice {
                    id: unsent
                    visible: slot.notice
                    title: "The invite email did not go out from here."
                    message: "Send them the app link yourself — they will see the invite the moment they sign in."
                    indent: 63
                    actions: [
                        VButton {
                            objectName: "copyInviteButton"
                            look: WsLooks.noticePrimary
                            text: "Copy invite message"
                            iconName: "mail"
                            active: !viewState.busy
                            onTapped: viewState.act(slot.email, "copy")
                        },
                        VButton {
                            objectName: "retryInviteButton"
                            look: WsLooks.notice
                            text: "Try email again"
                            iconName: "refresh"
                            active: !viewState.busy
                            onTapped: viewState.act(slot.email, "resend")
                        }
                    ]
                }
            }
        }

        // No workspace, or a viewer who may not manage.
        WsListCard {
            objectName: "messageCard"
            visible: !viewState.hasWorkspace || !viewState.mayManage
            implicitHeight: messageColumn.height + 2
            Column {
                id: messageColumn
                x: 16
                width: parent.width - 32
                topPadding: 24
                bottomPadding: 24
                spacing: 4
                VText {
                    objectName: "messageTitle"
                    width: parent.width
                    text: viewState.messageTitle
                    font.pixelSize: 13.5 * screen.s
                    font.weight: 700
                    wrapMode: Text.Wrap
                }
                VText {
                    objectName: "messageBody"
                    width: parent.width
                    text: viewState.messageBody
                    color: AppColors.textSecondary
                    font.pixelSize: 12 * screen.s
                    lineHeight: 1.4
                    wrapMode: Text.Wrap
                }
            }
        }

        Item {
            objectName: "teamLoading"
            visible: viewState.showsProgress
            height: visible ? busyMark.height + 120 : 0
            BusyIndicator { id: busyMark; anchors.centerIn: parent; running: parent.visible }
        }

        Column {
            objectName: "teamMembers"
            visible: screen.showsMembers
            spacing: 0

            // The toolbar: search beside the segments when wide, the pills below it when narrow.
            Item {
                width: parent.width
                height: screen.narrow ? search.height + 12 + pills.height : Math.max(search.height, segmented.height)
                WsSearchField {
                    id: search
                    objectName: "teamSearch"
                    width: screen.narrow ? parent.width : parent.width - 12 - segmented.width
                    hint: "Search people by email"
                    onEdited: function(text) { viewState.search = text }
                }
                WsSegmented {
                    id: segmented
                    objectName: "teamSegments"
                    visible: !screen.narrow
                    x: parent.width - width
                    anchors.verticalCenter: search.verticalCenter
                    segments: viewState.segments
                    selected: viewState.filter
                    onPicked: function(index) { viewState.filter = index }
                }
                WsFilterPills {
                    id: pills
                    objectName: "teamPills"
                    visible: screen.narrow
                    y: search.height + 12
                    width: parent.width
                    segments: viewState.segments
                    selected: viewState.filter
                    onPicked: function(index) { viewState.filter = index }
                }
            }
            Item { width: 1; height: 24 }
            WsSectionHeader {
                objectName: "teamHeading"
                width: parent.width
                title: viewState.heading
                trailing: viewState.headingTrailing
            }
            Item { width: 1; height: 11 }

            WsListCard {
                objectName: "teamEmpty"
                visible: viewState.listsNobody
                width: parent.width
                implicitHeight: emptyColumn.height + 2
                Column {
                    id: emptyColumn
                    x: 16
                    width: parent.width - 32
                    topPadding: 24
                    bottomPadding: 24
                    spacing: 4
                    VText {
                        objectName: viewState.hasMembers ? "teamNoMatchTitle" : "teamEmptyTitle"
                        width: parent.width
                        text: viewState.emptyTitle
                        font.pixelSize: 13.5 * screen.s
                        font.weight: 700
                        wrapMode: Text.Wrap
                    }
                    VText {
                        width: parent.width
                        text: viewState.emptyBody
                        color: AppColors.textSecondary
                        font.pixelSize: 12 * screen.s
                        lineHeight: 1.4
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }

    // Outcomes float above the page; a new one replaces the one showing.
    WsNoticeBar {
        id: snack
        objectName: "teamSnack"
        property bool showing: false
        textName: "teamSnackText"
        text: showing ? viewState.snackText : ""
        error: viewState.snackError
        lifted: screen.narrow && page.hasAction
        onExpired: showing = false
        Connections {
            target: viewState
            function onSnackChanged() { snack.showing = true; snack.restart() }
        }
    }

    Component.onCompleted: viewState.start()
}
