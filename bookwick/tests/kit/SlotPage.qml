pragma ComponentBehavior: Bound
import QtQuick

// A page whose rows read the page and their parent: read on while the page is taken apart, they would meet
// neither.
Item {
    id: root
    objectName: "slotPage"
    readonly property bool wide: width > 100
    Column {
        width: parent.width
        Repeater {
            model: 3
            Rectangle {
                objectName: "slotPageRow"
                width: parent.width
                height: root.wide ? 20 : 10
                color: "teal"
            }
        }
    }
}
