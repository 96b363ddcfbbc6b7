import QtQuick
import Velmora
import Velmora.Account

// Kit controls in reading order, for the keyboard tests; every callback notes its name in `calls`.
Rectangle {
    id: host
    color: AppColors.background
    property var calls: []
    function note(name) { calls = calls.concat([name]) }

    Column {
        x: 24
        y: 24
        width: 600
        spacing: 12
        PageBar {
            look: WsBarLook {}
            objectName: "bar"
            width: 600
            identity: "asha@example.com"
            title: "Workspaces"
            backShown: true
            onBackTapped: host.note("back")
        }
        VButton { objectName: "create"; look: WsLooks.primary; text: "New workspace"; onTapped: host.note("create") }
        VButton { objectName: "inert"; look: WsLooks.primary; text: "Not now"; active: false }
        WsSearchField { objectName: "search"; width: 400; hint: "Search workspaces" }
        WsSegmented {
            objectName: "segments"
            segments: ListModel {
                ListElement { label: "All"; count: 3 }
                ListElement { label: "Mine"; count: 1 }
            }
            onPicked: function(i) { host.note("segment " + i) }
        }
        WsFilterPills {
            objectName: "pills"
            width: 600
            segments: ListModel {
                ListElement { label: "All"; count: 3 }
                ListElement { label: "Shared"; count: 2 }
            }
            onPicked: function(i) { host.note("pill " + i) }
        }
        WsRow {
            objectName: "row"
            width: 600
            title: "Sharma Traders"
            subtitle: "3 companies"
            tapActive: true
            onTapped: host.note("row")
            menuData: [{ label: "Rename", icon: "tune", onTap: function() { host.note("rename") } },
                       { label: "Delete", icon: "trash", destructive: true, onTap: function() { host.note("delete") } }]
        }
        WsDialogActions {
            objectName: "actions"
            width: 500
            confirmLabel: "Save"
            confirmActive: true
            onConfirmed: host.note("confirm")
            onCancelled: host.note("cancel")
            destructiveLink: WsDialogDestructiveLink { label: "Remove"; onTapped: host.note("remove") }
        }
    }
}
