pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.BalanceChart

// A fixed-asset page's bordered panel in the light palette: 16 inside, radius 16, 18 of space below.
//   the one child view goes inside.
Item {
    id: root
    default property alias content: holder.data
    width: parent ? parent.width : implicitWidth
    implicitHeight: card.height + 18

    Rectangle {
        id: card
        objectName: "assetPanelCard"
        width: root.width
        height: holder.childrenRect.height + 32
        radius: 16
        color: AppColors.lightCard
        border.color: AppColors.lightBorder
        border.width: 1
        Item {
            id: holder
            x: 16
            y: 16
            width: Math.max(0, card.width - 32)
            height: childrenRect.height
        }
    }
}
