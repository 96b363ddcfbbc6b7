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
    readonly property bool showsMembers: viewState.hasWorkspace && viewState.mayManage && !viewState.loading

    AccountSettingsScreenState { id: viewState; host: screen; narrow: page.narrow }

    // The rows as last shown: replaced only when what they show changed, so a redraw for another reason
    // (busy, loading) keeps the row views and their open menus.
    property var shownRows: []
    property int rowSlots: 0
    function syncRows() {
        // A plain copy: the list read from the state would follow it, and nothing would notice a change.
        const text = JSON.stringify(viewState.rows)
        if (text === JSON.stringify(shownRows)) return
        const next = JSON.parse(text)
        shownRows = next
        rowSlots = Math.max(rowSlots, next.length)
    }
    Connections {
        target: viewState
        function onChanged() { screen.syncRows() }
    }

    function menuFor(row) {
        const out = []
        for (let i = 0; i < row.menu.length; ++i) {
            const item = row.menu[i]
            out.push({ label: item.label, icon: item.icon, destructive: item.destructive,
                       onTap: viewState.busy ? null : () => viewState.act(row.email, item.action) })
        }
        return out
    }

    WsPage {
        id: page
        anchors.fill: parent
        spacing: 0
        identity: viewState.identity
        barTitle: "Team & roles"
        onBack: Navigator.depth > 1 ? function() { Navigator.pop() } : null
        eyebrow: viewState.eyebrow
        title: viewState.title
        subtitle: viewState.subtitle
        // Offered once: in the head when wide, in the bottom bar when narrow.
        actionLabel: viewState.actionLabel
        actionIcon: "person-add"
        onActionTap: viewState.busy || viewState.loading ? null : function() { viewState.invite() }
        actionName: "inviteButton"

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
            visible: viewState.hasWorkspace && viewState.mayManage && viewState.loading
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
                    onChanged: function(text) { viewState.search = text }
                }
                WsSegmented {
                    id: segmented
                    objectName: "teamSegments"
                    visible: !screen.narrow
                    x: parent.width - width
                    anchors.verticalCenter: search.verticalCenter
                    segments: viewState.segments
                    selected: viewState.filter
                    onChanged: function(index) { viewState.filter = index }
                }
                WsFilterPills {
                    id: pills
                    objectName: "teamPills"
                    visible: screen.narrow
                    y: search.height + 12
                    width: parent.width
                    segments: viewState.segments
                    selected: viewState.filter
                    onChanged: function(index) { viewState.filter = index }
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
                visible: !viewState.hasMembers || viewState.rows.length === 0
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

            WsListCard {
                objectName: "teamList"
                visible: screen.shownRows.length > 0
                width: parent.width
                // Row views are kept and refilled rather than made anew: a list that only grows by slots,
                // each slot showing the row at its place, hidden when there is none.
                Repeater {
                    model: screen.rowSlots
                    delegate: WsRow {
                        id: memberRow
                        required property int index
                        readonly property var entry: index < screen.shownRows.length ? screen.shownRows[index] : null
                        readonly property string email: entry ? entry.email : ""
                        objectName: "memberRow"
                        visible: entry !== null
                        title: email
                        subtitle: entry ? entry.meta : ""
                        chipData: entry ? entry.chips : []
                        onTap: entry && entry.tappable ? () => viewState.act(memberRow.email, "edit") : null
                        menuData: entry ? screen.menuFor(entry) : []
                        trailingText: entry ? entry.trailing : ""
                        busy: viewState.busy
                        notice: entry && entry.notice ? unsent : null
                        WsRowNotice {
                            id: unsent
                            visible: memberRow.entry !== null && memberRow.entry.notice
                            title: "The invite email did not go out from here."
                            message: "Send them the app link yourself — they will see the invite the moment they sign in."
                            indent: 63
                            actions: [
                                WsNoticeButton {
                                    objectName: "copyInviteButton"
                                    label: "Copy invite message"
                                    icon: "mail"
                                    primary: true
                                    onTap: viewState.busy ? null : () => viewState.act(memberRow.email, "copy")
                                },
                                WsNoticeButton {
                                    objectName: "retryInviteButton"
                                    label: "Try email again"
                                    icon: "refresh"
                                    onTap: viewState.busy ? null : () => viewState.act(memberRow.email, "resend")
                                }
                            ]
                        }
                    }
                }
            }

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
                            required property var modelData
                            width: parent.width
                            spacing: 10
                            WsIcon {
                                name: modelData.icon
                                size: 16
                                color: WsPaint.accentInk
                            }
                            Column {
                                width: parent.width - 26
                                spacing: 2
                                VText { width: parent.width; text: modelData.label; font.pixelSize: 13 * screen.s; font.weight: 700 }
                                VText {
                                    objectName: "roleGuideText"
                                    width: parent.width
                                    text: modelData.description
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
    // Rows let go while the page is still whole, not piecemeal as it is torn down.
    Component.onDestruction: { rowSlots = 0; shownRows = [] }
}
