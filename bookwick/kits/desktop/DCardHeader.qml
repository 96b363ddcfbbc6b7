import QtQuick
import Velmora
import Velmora.DesktopWidgets

// A card's heading: the section label of `title` at the left, `trailing` (any view) at the right edge, 12
// after the label, only when given.
//   title; trailing (optional Item).
Item {
    id: header
    objectName: "dCardHeader"
    property string title: ""
    property Item trailing: null
    property bool fillWidth: true
    readonly property real gapBefore: DesktopUi.trailingGap(false, trailing)

    implicitWidth: label.implicitWidth + gapBefore + slot.width
    implicitHeight: Math.max(label.implicitHeight, slot.height)

    DSectionLabel {
        id: label
        objectName: "dCardTitle"
        width: Math.max(0, header.width - header.gapBefore - slot.width)
        anchors.verticalCenter: parent.verticalCenter
        text: header.title
    }
    Item {
        id: slot
        x: header.width - width
        anchors.verticalCenter: parent.verticalCenter
        width: header.trailing ? header.trailing.width : 0
        height: header.trailing ? header.trailing.height : 0
        children: header.trailing ? [header.trailing] : []
    }
}
