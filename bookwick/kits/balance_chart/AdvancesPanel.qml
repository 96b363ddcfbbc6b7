import QtQuick
import Velmora
import Velmora.Report

// A full-width card holding one part of a balance-sheet page, with 18 of space below it.
//   inset (the inner space: all 16 for balance blocks, 16 across and 0 down for row lists, 12 and 6 for the
//   period panel); the one child view goes inside.
Item {
    id: root
    property real insetX: 16
    property real insetY: 16
    default property alias content: holder.data
    width: parent ? parent.width : implicitWidth
    implicitHeight: card.height + 18

    Rectangle {
        id: card
        objectName: "advancesPanelCard"
        width: root.width
        height: holder.childrenRect.height + 2 * root.insetY
        radius: 16
        color: AppColors.card
        border.color: AppColors.border
        border.width: 1
        Item {
            id: holder
            x: root.insetX
            y: root.insetY
            width: Math.max(0, card.width - 2 * root.insetX)
            height: childrenRect.height
        }
    }
}
