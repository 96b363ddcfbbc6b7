pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report

// How many rows a list shows: a quiet button ("Top 10" or "All") opening a menu of 10, 15, 25, 50 (those
// below the total) and "All". Shown only for lists longer than ten; "All" reports -1.
Item {
    id: root
    property int total: 0
    property int shown: 0
    signal selected(int rows)

    readonly property bool worthShowing: OnbKit.rowCountWorthShowing(total)
    readonly property var entries: OnbKit.rowCountEntries(total, shown)
    readonly property alias menuOpen: menu.opened

    function open() { menu.open() }

    visible: worthShowing
    implicitWidth: worthShowing ? button.implicitWidth : 0
    implicitHeight: worthShowing ? button.implicitHeight : 0

    Row {
        id: button
        objectName: "rowCountButton"
        spacing: 2
        StyledText {
            id: buttonText
            objectName: "rowCountLabel"
            role: "labelStrong"
            anchors.verticalCenter: parent.verticalCenter
            text: OnbKit.rowCountButton(root.total, root.shown)
            color: AppColors.muted
        }
        OnbGlyph {
            kind: "chevronDown"
            width: 16
            height: 16
            color: AppColors.muted
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    MouseArea {
        id: buttonArea
        anchors.fill: button
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: menu.open()
        VToolTip { text: "How many rows to show"; visible: buttonArea.containsMouse && !menu.opened }
        Accessible.role: Accessible.Button
        Accessible.name: buttonText.text
        Accessible.description: "How many rows to show"
    }

    // One count of the menu: apart from it, so nothing in the menu's deferred content has an id.
    component CountEntry: Rectangle {
        id: entry
        required property var modelData
        signal picked(int rows)
        objectName: "rowCountEntry"
        readonly property string label: modelData.label
        readonly property bool current: modelData.current
        readonly property int rows: modelData.value
        implicitWidth: entryText.implicitWidth + 32
        height: 48
        color: entryArea.containsMouse ? AppColors.fill : "transparent"
        VText {
            id: entryText
            objectName: "rowCountEntryText"
            readonly property var style: AppTypography.plain(AppTypography.context, 12.5, entry.modelData.current ? 700 : 500,
                                                          AppColors.ink)
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            text: entry.modelData.label
            font: style.font
            color: style.color
        }
        MouseArea {
            id: entryArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: entry.picked(entry.modelData.value)
        }
    }

    Popup {
        id: menu
        objectName: "rowCountMenu"
        // Under the button, right edges aligned, so it stays inside the list it sizes.
        x: button.width - width
        y: button.height + 4
        padding: 0
        topPadding: 6
        bottomPadding: 6
        width: Math.max(112, implicitContentWidth)
        background: Rectangle {
            color: AppColors.card
            border.width: 1
            border.color: AppColors.border
            radius: 8
        }
        contentItem: Column {
            Repeater {
                model: root.entries
                delegate: CountEntry {
                    width: menu.width
                    onPicked: rows => {
                        menu.close()
                        root.selected(rows)
                    }
                }
            }
        }
    }
}
