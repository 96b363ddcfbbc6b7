import QtQuick
import Velmora.Support

// The WhatsApp button stacked above a floating button of the caller's, trailing-aligned with a gap of 12;
// without a support number only the caller's button is there. The caller's button is written inside.
Column {
    id: stack
    objectName: "wa-support-above"
    default property Item child: null
    readonly property alias fab: fab
    spacing: 12

    WhatsAppFab {
        id: fab
        anchors.right: parent.right
    }
    Item {
        id: slot
        objectName: "wa-support-above-child"
        anchors.right: parent.right
        // A caller's button that is hidden takes no room (and no gap): the column skips an empty item.
        readonly property bool holdsShown: stack.child !== null && stack.child.visible
        width: holdsShown ? stack.child.width : 0
        height: holdsShown ? stack.child.height : 0
    }
    onChildChanged: if (child) child.parent = slot
}
