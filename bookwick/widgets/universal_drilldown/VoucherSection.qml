import QtQuick
import Velmora
import Velmora.Drilldown

// A full-width section of the card: the standard inset, 16 above and below, an optional fill, and the
// title upper-cased as a level-2 heading (none when the title is empty). The content goes in `content`.
Rectangle {
    id: section
    property string title: ""
    property color fill: "transparent"
    default property alias content: holder.data
    readonly property real inset: width >= 520 ? 28 : 20
    readonly property real contentWidth: Math.max(0, Math.min(900, width - 2 * inset))
    width: parent ? parent.width : 0
    implicitHeight: col.implicitHeight + 32
    color: fill

    Column {
        id: col
        x: section.inset
        y: 16
        width: section.contentWidth
        VoucherSectionTitle {
            visible: section.title !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: section.title.toUpperCase()
        }
        Item { visible: section.title !== ""; width: 1; height: 12 }
        Item {
            id: holder
            width: parent.width
            implicitHeight: childrenRect.height
            height: implicitHeight
        }
    }
}
