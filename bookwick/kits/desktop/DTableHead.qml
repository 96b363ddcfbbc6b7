pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.DesktopWidgets

// A table's heading row: each column's label small, bold and muted with letter spacing, a rule under it.
// A column with a width takes exactly that; the others share what the fixed ones leave.
//   columns: a list model of DTableColumn (label, fixedWidth: -1 to share, align, cellWidth: the width the
//   state laid the column out at, -1 when it did not).
Item {
    id: head
    objectName: "dTableHead"
    property var columns: null
    property bool fillWidth: true
    readonly property real shared: DesktopUi.sharedColumnWidth(columns, width, columns ? columns.count : 0)

    implicitHeight: row.implicitHeight + 10 + 1

    Row {
        id: row
        y: 0
        // A heading has a handful of columns, all in sight.
        Repeater {
            model: head.columns
            VText {
                required property string label
                required property real fixedWidth
                required property int align
                required property real cellWidth
                objectName: "dTableHeadLabel"
                width: cellWidth >= 0 ? cellWidth : fixedWidth >= 0 ? fixedWidth : head.shared
                text: label
                horizontalAlignment: align
                color: DesktopUi.muted
                font.pixelSize: 11 * AppTypography.scale
                font.weight: Font.Bold
                font.letterSpacing: 0.8
                elide: Text.ElideRight
                maximumLineCount: 1
                rightPadding: 8
            }
        }
    }
    Rectangle {
        objectName: "dTableRule"
        y: head.height - 1
        width: head.width
        height: 1
        color: DesktopUi.line
    }
}
