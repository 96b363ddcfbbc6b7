import QtQuick
import Velmora
import Velmora.Report

// A card's heading line: the title as a kicker at the left, a caption at the right, bottoms aligned. When
// the two do not fit on one line (large text), the caption goes under the title, so neither is cut.
Item {
    id: root
    property string title
    property string trailing
    readonly property bool oneLine: head.implicitWidth + tail.implicitWidth + 10 <= width
    width: parent ? parent.width : implicitWidth
    implicitHeight: (oneLine ? Math.max(head.height, tail.height) : head.height + tail.height) + 6

    OnbKicker {
        id: head
        objectName: "sheetSectionTitle"
        y: root.oneLine ? Math.max(0, tail.height - height) : 0
        width: root.oneLine ? implicitWidth : root.width
        label: root.title
        wrapMode: Text.Wrap
    }
    StyledText {
        id: tail
        objectName: "sheetSectionTrailing"
        role: "caption"
        x: root.width - width
        y: root.oneLine ? Math.max(0, head.height - height) : head.height
        width: root.oneLine ? implicitWidth : root.width
        horizontalAlignment: Text.AlignRight
        text: root.trailing
        wrapMode: Text.Wrap
    }
}
