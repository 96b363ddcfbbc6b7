import QtQuick
import Velmora
import Velmora.DesktopWidgets

// One table row with a rule under it; its cells (normally DCell, written inside it) stand side by side, a
// cell with a width taking exactly that and the others an equal share of what is left, so a row given the
// heading's widths lines up with it.
Item {
    id: tableRow
    objectName: "dTableRow"
    default property alias cells: line.data
    property bool fillWidth: true

    implicitHeight: line.implicitHeight + 16 + 1

    Row {
        id: line
        y: 8
        width: tableRow.width
        readonly property var shares: DesktopUi.columnWidths(Array.from(children, c => c.cellWidth), width)
    }
    Rectangle {
        objectName: "dTableRule"
        y: tableRow.height - 1
        width: tableRow.width
        height: 1
        color: DesktopUi.line
    }
}
