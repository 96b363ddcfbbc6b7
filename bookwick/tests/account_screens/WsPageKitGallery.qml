import QtQuick
import Velmora
import Velmora.Account

// The workspace kit's page pieces, lists and rows on one page, for a person to look at; the page's
// main action notes its taps in `calls`.
WsPage {
    id: gallery
    property var calls: []
    function note(name) { calls = calls.concat([name]) }

    identity: "asha.krishnamurthy@example.com"
    barTitle: "Workspaces"
    backActive: true
    onBackTapped: gallery.note("back")
    eyebrow: "WORKSPACES"
    title: "Choose a workspace"
    subtitle: "A workspace is one firm or client group. It decides which companies, team roles and cloud data you see."
    actionLabel: "New workspace"
    actionIcon: "add"
    actionName: "newWorkspace"
    actionActive: true
    onActionTapped: gallery.note("new")

    WsResumeCard {
        eyebrow: "WHERE YOU LEFT OFF"
        name: "Gupta Traders & Sons"
        roleLabel: "Owner"
        meta: "Opened 2 hours ago · 3 companies"
        compact: gallery.narrow
        tapActive: true
        onTapped: {}
        menu: [ WsMenuItem { label: "Rename"; icon: "✎"; onTap: function() {} },
                WsMenuItem { label: "Delete workspace"; icon: "close"; destructive: true; onTap: function() {} } ]
    }
    WsResumeCard {
        eyebrow: "SAVED ON THIS DEVICE"
        name: "Sunrise Exports"
        roleLabel: "Viewer"
        meta: "Opening…"
        compact: gallery.narrow
        busy: true
    }

    WsSectionHeader { title: "ALL WORKSPACES · 5"; trailing: "Sorted by last opened" }
    WsListCard {
        WsRow {
            title: "Gupta Traders & Sons"
            subtitle: "Owner · 3 companies · opened 2 hours ago"
            chips: [ WsChip { label: "Owner"; fill: WsPaint.softFill; ink: WsPaint.accent },
                     WsChip { label: "Same name"; fill: WsPaint.flagFill; ink: WsPaint.flagText } ]
            tapActive: true
            onTapped: {}
            menu: [ WsMenuItem { label: "Rename"; icon: "✎"; onTap: function() {} },
                    WsMenuItem { label: "Manage team"; icon: "add"; onTap: function() {} },
                    WsMenuItem { label: "Delete workspace"; icon: "close"; destructive: true; onTap: function() {} } ]
        }
        WsRow {
            title: "<b>Mehta</b> & Co. Chartered Accountants, Western Region Client Group"
            subtitle: "Shared with you · Data Operator · a long line of detail that runs on past the width of a phone screen to show how it is cut"
            chipData: [ { label: "Shared with you", fill: AppColors.iconBgPurple, ink: "#8B5CF6" } ]
            tapActive: true
            onTapped: {}
        }
        WsRow {
            title: "ravi@example.com"
            subtitle: "Invited · waiting for them to accept"
            muted: true
            trailingText: "Pending"
        }
        WsRow {
            title: "Sunrise Exports"
            subtitle: "Viewer"
            busy: true
            menu: [ WsMenuItem { label: "Rename"; onTap: function() {} } ]
        }
        WsRow {
            title: "meera@example.com"
            subtitle: "Accountant · invited yesterday"
            menu: [ WsMenuItem { label: "Resend invite"; onTap: function() {} } ]
            notice: WsRowNotice {
                indent: 63
                title: "Invite e-mail not sent"
                message: "The invitation is saved, but the e-mail could not be delivered. Resend it or copy the link."
                actions: [ VButton { look: WsLooks.noticePrimary; text: "Resend"; iconName: "refresh"; onTapped: {} },
                           VButton { look: WsLooks.notice; text: "Copy invite"; onTapped: {} },
                           VButton { look: WsLooks.notice; text: "Not available"; active: false } ]
            }
        }
    }

    WsSectionHeader { title: "BUTTONS AND CHIPS" }
    Flow {
        spacing: 12
        VButton { look: WsLooks.primary; text: "Continue"; onTapped: {} }
        VButton { look: WsLooks.primary; text: "Delete"; fill: AppColors.dangerFg; onTapped: {} }
        VButton { look: WsLooks.primary; text: "Save changes"; active: false }
        VButton { look: WsLooks.primaryLarge; text: "Send invite"; iconName: "check"; onTapped: {} }
        WsChip { label: "Admin"; fill: WsPaint.softFill; ink: WsPaint.accent }
        WsChip { label: "Pending"; size: WsChipSize.Large; fill: WsPaint.flagFill; ink: WsPaint.flagText }
        WsIdentityChip { identity: "" }
        WsIdentityChip { identity: "ravi@example.com" }
        WsRowMenu {
            items: [ WsMenuItem { label: "Open"; onTap: function() {} } ]
            bordered: true
            size: 36
            radius: 10
        }
    }

    WsSectionHeader { title: "PAGE HEAD, STACKED" }
    WsPageHead {
        eyebrow: "TEAM"
        title: "Team & roles"
        subtitle: "Invite people to this workspace and decide what each of them can open and change."
        stacked: true
        action: VButton { look: WsLooks.primary; text: "Invite member"; iconName: "add"; onTapped: {} }
    }

    WsFooterNote { text: "Workspaces are kept in the cloud. Your books stay on this device until you sync them." }
}
