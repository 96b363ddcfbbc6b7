pragma ComponentBehavior: Bound
import QtQuick
import Velmora

// Pages hosted by slots in a bound list's delegates: the list lets a delegate go when its row goes, and the
// delegate lets go of its page at once.
Item {
    id: host
    width: 300
    height: 200
    property var rows: ["first", "second"]
    ListView {
        id: list
        anchors.fill: parent
        model: host.rows
        delegate: Item {
            id: row
            required property string modelData
            width: list.width
            height: 60
            ScreenSlot {
                id: rowSlot
                objectName: "slot-" + row.modelData
                anchors.fill: parent
                screenId: "kitSlotPage"
                Component.onDestruction: rowSlot.release()
            }
        }
    }
}
