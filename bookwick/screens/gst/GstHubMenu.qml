pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// A short menu of the hub's header: the place in the header that opens it, and its entries under it.
//   label; icon (before the label; "" none); trailing ("" or an icon after the label); tooltip;
//   entries (list of {label, icon, danger, checked, onTap}), or choices (a list model with the roles label and
//   selected, the selected one in bold) and chosen(index) on a tap; enabled.
Item {
    id: button
    property string label
    property string icon
    property string trailing
    property string tooltip
    property var entries: []
    property var choices: null
    signal chosen(int index)
    property real fontSize: 12.5
    readonly property real s: AppTypography.scale
    readonly property bool menuOpen: menu.visible
    implicitWidth: row.implicitWidth + 20
    implicitHeight: Math.max(34, row.implicitHeight + 12)
    opacity: enabled ? 1 : 0.45

    Rectangle {
        anchors.fill: parent
        radius: 9
        color: hover.hovered || menu.visible ? AppColors.pillBg : "transparent"
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        WsIcon {
            visible: button.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: button.icon
            size: 16 * button.s
            color: AppColors.textPrimary
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.label !== ""
            text: button.label
            color: AppColors.textPrimary
            font.pixelSize: button.fontSize * button.s
            font.weight: Font.DemiBold
        }
        WsIcon {
            visible: button.trailing !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: button.trailing
            size: 14 * button.s
            color: AppColors.gstMutedText
        }
    }
    HoverHandler { id: hover }
    TapHandler { enabled: button.enabled; onTapped: menu.visible ? menu.close() : menu.open() }
    VToolTip { text: button.tooltip; visible: hover.hovered && button.tooltip !== "" && !menu.visible }

    Popup {
        id: menu
        objectName: button.objectName + "Menu"
        y: button.height + 6
        x: Math.min(0, button.width - width)
        padding: 6
        width: Math.max(200, entryColumn.implicitWidth + 12)
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        background: Rectangle {
            radius: 12
            color: AppColors.surface
            border.width: 1
            border.color: AppColors.divider
        }
        contentItem: Column {
            id: entryColumn
            // A handful of entries, all in sight.
            Repeater {
                model: menu.visible ? button.entries : []
                delegate: MenuEntry {
                    required property var modelData
                    s: button.s
                    text: modelData.label
                    icon: modelData.icon || ""
                    danger: modelData.danger || false
                    checked: modelData.checked || false
                    onTapped: {
                        const run = modelData.onTap
                        menu.close()
                        run()
                    }
                }
            }
            Repeater {
                model: menu.visible ? button.choices : null
                delegate: MenuEntry {
                    required property string label
                    required property bool selected
                    required property int index
                    s: button.s
                    text: label
                    checked: selected
                    // Closing the menu takes this entry away: what the tap reports is read first.
                    onTapped: {
                        const which = index
                        const from = button
                        menu.close()
                        from.chosen(which)
                    }
                }
            }
        }
    }

    // One line of the menu: its icon, its text (bold when checked), red when it destroys; at text scale `s`.
    component MenuEntry: Rectangle {
        id: entry
        property real s: 1
        property string text
        property string icon
        property bool danger: false
        property bool checked: false
        signal tapped()
        readonly property color ink: danger ? AppColors.dangerFg : AppColors.textPrimary
        objectName: "gstHubMenuEntry"
        width: Math.max(188, entryRow.implicitWidth + 24)
        height: entryRow.implicitHeight + 16
        radius: 8
        color: entryHover.hovered ? AppColors.pillBg : "transparent"
        Row {
            id: entryRow
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            WsIcon {
                visible: entry.icon !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: entry.icon
                size: 15 * entry.s
                color: entry.ink
            }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: entry.text
                color: entry.ink
                font.pixelSize: 13 * entry.s
                font.weight: entry.checked ? Font.Bold : Font.Normal
            }
        }
        HoverHandler { id: entryHover }
        TapHandler { onTapped: entry.tapped() }
    }
}
