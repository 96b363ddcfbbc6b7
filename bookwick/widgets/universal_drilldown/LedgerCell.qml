import QtQuick
import Velmora.Drilldown

// One cell of the statement's column grid, keyed "ldg:<prefix>:<column>", holding what it is given.
Item {
    id: cell
    property string prefix
    property string column
    property real cellWidth: 100
    property real gap: 0
    default property alias content: box.data
    objectName: "ldg:" + prefix + ":" + column
    width: cellWidth + gap
    height: parent ? parent.height : 40
    Item {
        id: box
        x: 0
        width: cell.cellWidth
        height: parent.height
    }
}
