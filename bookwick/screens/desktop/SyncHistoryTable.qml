pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.DesktopWidgets
import Velmora.Desktop

// The sync page's history table: the head and the runs (six at most, all in sight), the columns as wide as
// the page's state says for the table's width.
Column {
    id: table
    objectName: "syncHistoryTable"
    property SyncProcessScreenState screenState: null
    property bool fillWidth: true
    visible: screenState !== null && screenState.historyNote === ""
    onWidthChanged: if (screenState) screenState.historyWidth = width
    Component.onCompleted: if (screenState) screenState.historyWidth = width
    // What the rows read, steady while the state comes or goes.
    readonly property bool wide: screenState ? screenState.historyWide : false
    readonly property real startedWidth: screenState ? screenState.historyStartedWidth : 0
    readonly property real companyWidth: screenState ? screenState.historyCompanyWidth : 0
    DTableHead {
        width: table.width
        columns: table.screenState ? table.screenState.historyColumns : null
    }
    Repeater {
        // At most six runs, all in sight.
        model: table.screenState ? table.screenState.historyRows : null
        delegate: DTableRow {
            id: row
            objectName: "syncHistoryRow"
            required property string started
            required property string company
            required property string vouchers
            required property string duration
            required property string statusLabel
            required property color statusFill
            required property color statusInk
            width: table.width
            DCell {
                objectName: "syncHistoryStarted"
                cellWidth: table.startedWidth
                text: row.started
                color: DesktopUi.text
            }
            DCell {
                cellWidth: table.wide ? table.companyWidth : null
                text: row.company
                color: DesktopUi.muted
            }
            DCell {
                visible: table.wide
                cellWidth: table.wide ? 120 : 0
                text: row.vouchers
                align: Text.AlignRight
                color: DesktopUi.text
            }
            DCell {
                visible: table.wide
                cellWidth: table.wide ? 150 : 0
                text: row.duration
                align: Text.AlignRight
                color: DesktopUi.muted
            }
            Item {
                id: statusCell
                // Sized by the row as its DCells are.
                property var cellWidth: table.wide ? null : 110
                readonly property int position: placeIn(parent)
                width: shareIn(parent)
                function placeIn(row) { return Array.from(row.children).indexOf(statusCell) }
                function shareIn(row) { return row.shares !== undefined && position >= 0 ? (row.shares[position] ?? 0) : implicitWidth }
                height: statusPill.implicitHeight
                implicitHeight: statusPill.implicitHeight
                DPill {
                    id: statusPill
                    objectName: "syncHistoryStatus"
                    anchors.right: parent.right
                    label: row.statusLabel
                    background: row.statusFill
                    foreground: row.statusInk
                    fontSize: 11.5
                }
            }
        }
    }
}
