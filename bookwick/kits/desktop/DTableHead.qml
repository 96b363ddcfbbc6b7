import QtQuick
import Velmora
import Velmora.DesktopWidgets

// A table's heading row: each column's label small, bold and muted with letter spacing, a rule under it.
// A column with a width takes exactly that; the others share what the fixed ones leave.
//   columns: a list of {label, width (optional), align (Text.AlignLeft by default)}.
Item {
    id: head
    objectName: "dTableHead"
    property var columns: []
    property bool fillWidth: true
    readonly property var widths: DesktopUi.columnWidths((columns || []).map(c => c.width), width)

    implicitHeight: row.implicitHeight + 10 + 1

    Row {
        id: row
        y: 0
        // A heading has a handful of columns, all in sight.
        Repeater {
            model: head.columns
            VText {
                required property var modelData
                required property int index
                objectName: "dTableHeadLabel"
                width: head.widths[index] ?? 0
                text: modelData.label
                horizontalAlignment: modelData.align ?? Text.AlignLeft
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
