pragma ComponentBehavior: Bound
import QtQuick
import Velmora

// A list whose header and footer are components bound to this file, made through the kit's view parts.
Item {
    id: host
    width: 300
    height: 400
    property string title: "Receipts"
    property int lines: 1
    property bool tallFoot: false
    ViewPart {
        id: head
        sourceComponent: Component {
            Column {
                objectName: "listHead"
                Repeater {
                    model: host.lines
                    VText { required property int index; objectName: "headLine" + index; text: host.title }
                }
            }
        }
    }
    ViewPart {
        id: foot
        sourceComponent: host.tallFoot ? tallFootPart : shortFootPart
    }
    Component { id: shortFootPart; Rectangle { objectName: "listFoot"; implicitHeight: 30; color: "teal" } }
    Component { id: tallFootPart; Rectangle { objectName: "tallFoot"; implicitHeight: 80; color: "navy" } }
    ListView {
        id: list
        objectName: "partList"
        anchors.fill: parent
        model: 3
        header: head.component
        footer: foot.component
        delegate: VText { required property int index; objectName: "row" + index; width: list.width; text: host.title + " " + index }
    }
}
