pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit

// A row's menu and the three-dot button that opens it (the kit button in WsLooks.more), 6 below the
// button's bottom-right corner: at least 216 wide, wider for a longer entry, never wider than the window
// (there a long entry wraps, it is never cut).
//   items (list of WsMenuItem) and itemData (list of {label, icon, onTap, destructive}, for menus made
//   from a model): the entries, items first; with none it shows nothing and takes no room;
//   size (side, 32), radius (9), bordered (bool): bordered is always surface with a line; unbordered is
//   clear while closed and quiet fill while open.
// Choosing an entry closes the menu first, then calls the entry's onTap. Read-only: menuOpen.
Item {
    id: more
    objectName: "wsRowMenu"
    property list<QtObject> items
    property var itemData: []
    readonly property var entries: {
        const out = []
        for (let i = 0; i < items.length; ++i) out.push(items[i])
        if (itemData) for (let k = 0; k < itemData.length; ++k) out.push(itemData[k])
        return out
    }
    property real size: 32
    property real radius: 9
    property bool bordered: false
    // The menu is made on the first open: a long list has a closed button on every row in sight.
    readonly property Popup menu: made.menu
    readonly property bool menuOpen: !!menu && (menu.opened || menu.visible)
    readonly property bool hasItems: entries.length > 0
    visible: hasItems
    implicitWidth: hasItems ? size : 0
    implicitHeight: hasItems ? size : 0

    // A row hidden (or pooled by its list) takes its menu with it.
    onVisibleChanged: if (!visible && menu) menu.close()

    function toggle() {
        if (!made.menu) made.menu = menuComponent.createObject(more)
        if (made.menu.visible) made.menu.close()
        else made.menu.open()
    }

    VButton {
        anchors.fill: parent
        role: VButton.Icon
        look: WsLooks.more
        radius: more.radius
        fill: more.bordered ? AppColors.surface : more.menuOpen ? AppColors.pillBg : "transparent"
        borderWidth: more.bordered ? 1 : 0
        active: more.hasItems
        onTapped: more.toggle()
    }

    QtObject {
        id: made
        property Popup menu: null
    }

    Component {
        id: menuComponent
        Popup {
            id: menu
            parent: more
            objectName: "wsMoreMenu"
            x: more.width - width
            y: more.height + 6
            readonly property real room: (more.Window.width > 0 ? more.Window.width : 1200) - 2 * margins
            width: Math.min(room, Math.max(216, entryColumn.implicitWidth + leftPadding + rightPadding))
            padding: 6
            // Near a window edge the menu is pushed back inside it.
            margins: 8
            modal: false
            focus: true
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
            background: Rectangle {
                radius: 14
                color: AppColors.raisedSurface
                border.width: 1
                border.color: AppColors.raisedBorder
            }
            contentItem: Column {
                id: entryColumn
                // Entries are made when the menu opens: a long list has a closed menu on every row in sight.
                Repeater {
                    model: menu.visible ? more.entries : []
                    delegate: Column {
                        id: entry
                        required property var modelData
                        required property int index
                        readonly property bool destructive: !!modelData.destructive
                        readonly property bool active: typeof modelData.onTap === "function"
                        readonly property color ink: destructive ? WsPaint.menuRed : AppColors.textPrimary
                        readonly property bool hasIcon: (modelData.icon ?? "") !== ""
                        readonly property real iconSize: 15 * AppTypography.scale
                        // Icon, gap and the whole label, 10 in from each side: the menu is as wide as its widest
                        // entry; the entry's parts span the menu.
                        width: 20 + (hasIcon ? iconSize + 10 : 0) + Math.ceil(labelMetrics.advanceWidth) + 1
                        TextMetrics {
                            id: labelMetrics
                            font: entryLabel.font
                            text: entryLabel.text
                        }
                        // A line sets a destructive entry apart from those above it.
                        Item {
                            visible: entry.destructive && entry.index > 0
                            width: entryColumn.width
                            height: 9
                            Rectangle {
                                objectName: "wsMenuSeparator"
                                y: 4
                                width: parent.width
                                height: 1
                                color: AppColors.divider
                            }
                        }
                        Item {
                            objectName: "wsMenuEntry"
                            property string label: entry.modelData.label ?? ""
                            property bool destructive: entry.destructive
                            property color labelColor: entry.ink
                            width: entryColumn.width
                            height: entryRow.implicitHeight + 18
                            opacity: entry.active ? 1 : 0.5
                            Row {
                                id: entryRow
                                x: 10
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: entry.hasIcon ? 10 : 0
                                WsIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: entry.modelData.icon ?? ""
                                    // No icon takes no room.
                                    visible: entry.hasIcon
                                    width: visible ? size : 0
                                    size: entry.iconSize
                                    color: entry.destructive ? WsPaint.menuRed : AppColors.textSecondary
                                }
                                VText {
                                    id: entryLabel
                                    objectName: "wsMenuLabel"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.max(0, Math.min(Math.ceil(labelMetrics.advanceWidth) + 1, entryColumn.width - 20 - x))
                                    text: entry.modelData.label ?? ""
                                    color: entry.ink
                                    font.pixelSize: 13 * AppTypography.scale
                                    font.weight: 600
                                    wrapMode: Text.Wrap
                                }
                            }
                            WsInkSurface {
                                anchors.fill: parent
                                objectName: "wsMenuTap"
                                radius: 9
                                enabled: entry.active
                                onClicked: {
                                    const onTap = entry.modelData.onTap
                                    menu.close()
                                    onTap()
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
