import QtQuick
import Velmora
import Velmora.Report

// A card's heading line: the title as a kicker at the left, a caption at the right, bottoms aligned.
Item {
    id: root
    property string title
    property string trailing
    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(head.implicitHeight, tail.implicitHeight) + 6

    OnbKicker {
        id: head
        objectName: "sheetSectionTitle"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        width: Math.min(implicitWidth, root.width - Math.min(tail.implicitWidth, root.width / 2) - 10)
        label: root.title
        elide: Text.ElideRight
    }
    VText {
        id: tail
        objectName: "sheetSectionTrailing"
        readonly property var style: OnbPalette.caption(OnbPalette.context)
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        width: Math.min(implicitWidth, root.width - head.width - 10)
        horizontalAlignment: Text.AlignRight
        text: root.trailing
        font: style.font
        color: style.color
        elide: Text.ElideLeft
    }
}
