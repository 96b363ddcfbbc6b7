import QtQuick
import Velmora

// The bar pinned at the bottom of a phone screen holding one full-width button, 50 high.
//   button (a VButton in WsLooks.primaryLarge): the page's main action.
Rectangle {
    id: bar
    objectName: "wsActionBar"
    property Item button: null
    implicitHeight: 12 + 50 + 14
    color: AppColors.surface

    onButtonChanged: if (button) button.parent = slot

    Rectangle {
        width: parent.width
        height: 1
        color: AppColors.divider
    }
    Item {
        id: slot
        x: 20
        y: 12
        width: bar.width - 40
        height: 50
        // The button stretches to the slot.
        onChildrenChanged: { for (let i = 0; i < children.length; ++i) children[i].anchors.fill = slot }
    }
}
