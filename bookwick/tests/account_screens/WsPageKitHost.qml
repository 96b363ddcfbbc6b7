import QtQuick
import Velmora
import Velmora.Account

// The kit's pieces in the states the kit tests drive; every callback notes its name in `calls`.
Rectangle {
    id: host
    color: AppColors.background
    property real barWidth: 1200
    property string identity: "asha@example.com"
    property real rowWidth: 1000
    property bool rowBusy: false
    property bool headStacked: false
    property var calls: []
    function note(name) { calls = calls.concat([name]) }

    Column {
        width: host.width
        spacing: 12

        PageBar {
            look: WsBarLook {}
            objectName: "bar"
            width: host.barWidth
            identity: host.identity
            title: "Workspaces"
            backShown: true
            onBackTapped: host.note("back")
        }
        Row {
            spacing: 12
            WsIdentityChip { objectName: "emptyChip"; identity: "" }
            WsIdentityChip { objectName: "namedChip"; identity: "ravi@example.com" }
        }
        Row {
            spacing: 12
            VButton { objectName: "offButton"; look: WsLooks.primary; text: "Save"; active: false }
            VButton {
                objectName: "dangerButton"
                look: WsLooks.primary
                text: "Delete"
                fill: AppColors.dangerFg
                onTapped: host.note("delete")
            }
        }
        WsPageHead {
            objectName: "plainHead"
            width: 900
            title: "Choose a workspace"
            subtitle: "One firm or client group per workspace."
            stacked: host.headStacked
        }
        WsPageHead {
            objectName: "actionHead"
            width: 900
            title: "Team & roles"
            subtitle: "Who can open this workspace."
            stacked: host.headStacked
            action: VButton { objectName: "headAction"; look: WsLooks.primary; text: "Invite member"; onTapped: host.note("invite") }
        }
        WsRow {
            id: menuRowItem
            objectName: "menuRow"
            width: host.rowWidth
            title: "Gupta Traders"
            subtitle: "Owner · 3 companies"
            busy: host.rowBusy
            tapActive: true
            onTapped: host.note("open")
            menu: [
                WsMenuItem { label: "Rename"; icon: "✎"; onTap: function() { host.note("rename:" + (host.findNamed(menuRowItem, "wsRowMore").menuOpen ? "open" : "closed")) } },
                WsMenuItem { label: "Manage team" },
                WsMenuItem { label: "Delete"; destructive: true; onTap: function() { host.note("deleteRow") } }
            ]
        }
        WsRow {
            objectName: "textRow"
            width: host.rowWidth
            title: "ravi@example.com"
            subtitle: "Invited"
            trailingText: "2 days ago"
            muted: true
            menu: [ WsMenuItem { label: "Resend"; onTap: function() { host.note("resend") } } ]
        }
        WsRow {
            objectName: "bareRow"
            width: host.rowWidth
            title: "Bare Books"
            subtitle: "Viewer"
        }
        WsRowMenu {
            objectName: "soloDestructive"
            items: [ WsMenuItem { label: "Remove"; destructive: true; onTap: function() { host.note("remove") } } ]
        }
        WsRowMenu { objectName: "emptyMore"; items: [] }
        WsRowNotice {
            objectName: "notice"
            width: host.rowWidth
            indent: 63
            title: "Invite e-mail not sent"
            message: "The invitation exists, but the e-mail did not go out."
            actions: [
                VButton { objectName: "retryNotice"; look: WsLooks.noticePrimary; text: "Resend"; onTapped: host.note("retry") },
                VButton { objectName: "copyNotice"; look: WsLooks.notice; text: "Copy invite"; active: false }
            ]
        }
        WsResumeCard {
            objectName: "resume"
            width: host.rowWidth
            eyebrow: "WHERE YOU LEFT OFF"
            name: "Gupta Traders"
            roleLabel: "Owner"
            meta: "3 companies"
            busy: host.rowBusy
            tapActive: true
            onTapped: host.note("resume")
        }
    }

    function findNamed(item, name) {
        const stack = [item]
        while (stack.length > 0) {
            const i = stack.pop()
            if (i.objectName === name) return i
            for (let k = 0; k < i.children.length; ++k) stack.push(i.children[k])
        }
        return null
    }
}
