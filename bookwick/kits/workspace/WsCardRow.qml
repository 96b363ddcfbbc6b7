import QtQuick
import Velmora
import Velmora.WorkspaceKit

// One row of a card whose rows a list view makes (a WsPage's delegate): it draws its own part of the card
// (the surface, the border, the rounded corners of the first and the last row, the line above every
// other row), so the rows in sight read as one WsListCard without the rest of the list being made.
//   first, last (bool): where the row stands in the card; cornerColor (colour): what lies around the card.
// Its one child (a WsRow) is stretched to the card's width inside the border. Place it at the page's
// bodyX, bodyWidth wide. As the delegate itself it hides while its list keeps it pooled for reuse.
Item {
    id: slot
    objectName: "wsCardRow"
    ListView.onPooled: visible = false
    ListView.onReused: visible = true
    property bool first: false
    property bool last: false
    property color cornerColor: AppColors.background
    default property alias content: holder.data
    readonly property real radius: 16
    implicitHeight: 1 + holder.height + (last ? 1 : 0)

    Rectangle {
        anchors.fill: parent
        color: AppColors.surface
    }
    Item {
        id: holder
        x: 1
        y: 1
        width: slot.width - 2
        height: childrenRect.height
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i)
                children[i].width = Qt.binding(() => holder.width)
        }
    }
    // The line between this row and the one above.
    Rectangle {
        objectName: "wsListCardLine"
        visible: !slot.first
        x: 1
        width: slot.width - 2
        height: 1
        color: AppColors.divider
    }
    // A row between the first and the last shows only the frame's two sides: plain lines, so it carries
    // no layered shape to paint again each time the list reuses it.
    Rectangle {
        objectName: "wsCardRowSide"
        visible: !frameCut.visible
        width: 1
        height: slot.height
        color: AppColors.divider
    }
    Rectangle {
        objectName: "wsCardRowSide"
        visible: !frameCut.visible
        x: slot.width - 1
        width: 1
        height: slot.height
        color: AppColors.divider
    }
    // The card's frame, drawn whole and cut to this row: only the first and the last row show corners.
    Item {
        id: frameCut
        anchors.fill: parent
        clip: true
        visible: slot.first || slot.last
        WsRoundedFrame {
            objectName: "wsCardRowFrame"
            y: slot.first ? 0 : -2 * slot.radius
            width: parent.width
            height: slot.height + (slot.first ? 0 : 2 * slot.radius) + (slot.last ? 0 : 2 * slot.radius)
            radius: slot.radius
            borderColor: AppColors.divider
            cornerColor: slot.cornerColor
        }
    }
}
