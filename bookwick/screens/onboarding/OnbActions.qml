import QtQuick
import Velmora.Onboarding

// One row of a set-up page's actions: the back button (a VButton in OnbLooks.ghost) at the start, the further
// actions at the end in order, 12 apart. Where the row is too narrow for all of them, the further actions
// go on a line of their own below, still at the end.
//   back (item); actions (items).
Item {
    id: bar
    objectName: "onbActions"
    property alias back: backSlot.data
    property alias actions: actionRow.data
    width: parent ? parent.width : implicitWidth
    implicitWidth: backSlot.width + 12 + actionRow.implicitWidth
    readonly property bool stacked: backSlot.width + 12 + actionRow.implicitWidth > width
    implicitHeight: stacked ? backSlot.height + 12 + actionRow.height : Math.max(backSlot.height, actionRow.height)

    Item {
        id: backSlot
        objectName: "onbActionsBack"
        y: bar.stacked ? 0 : (bar.height - height) / 2
        width: childrenRect.width
        height: childrenRect.height
    }
    Row {
        id: actionRow
        objectName: "onbActionsRow"
        anchors.right: parent.right
        y: bar.stacked ? backSlot.height + 12 : (bar.height - height) / 2
        spacing: 12
        // Links and buttons of different heights share one centre line.
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i) children[i].anchors.verticalCenter = actionRow.verticalCenter
        }
    }
}
