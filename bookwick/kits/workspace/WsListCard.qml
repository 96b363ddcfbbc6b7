pragma ComponentBehavior: Bound
import QtQuick
import Velmora

// A card of rows: surface colour, a one-pixel line border, radius 16, clipping its content; the rows
// (its children, in order) stacked full width with a one-pixel line between neighbours.
// Hidden rows take no room and get no line.
//   cornerColor (colour): what lies around the card (the page background unless told).
Item {
    id: card
    objectName: "wsListCard"
    default property alias rows: list.data
    implicitHeight: list.height + 2

    // A clipped rounded shape without an effects module: the rows sit inside, and a frame drawn on top
    // repaints the corners in the page colour underneath the border.
    Rectangle {
        id: surface
        anchors.fill: parent
        radius: 16
        color: AppColors.surface
    }
    Column {
        id: list
        x: 1
        y: 1
        width: card.width - 2
        spacing: 1
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i) {
                const c = children[i]
                if (c.objectName === "wsListCardLine") continue
                c.width = Qt.binding(() => list.width)
            }
            Later.call(card.relines)
        }
    }
    // The lines between rows, placed over the column.
    Repeater {
        id: lines
        model: card.lineYs
        delegate: Rectangle {
            required property var modelData
            objectName: "wsListCardLine"
            x: 1
            y: modelData
            width: card.width - 2
            height: 1
            color: AppColors.divider
        }
    }
    property var lineYs: []
    function relines() {
        if (!list) return
        const ys = []
        let seen = false
        for (let i = 0; i < list.children.length; ++i) {
            const c = list.children[i]
            if (!c.visible || c.height <= 0) continue
            if (seen) ys.push(c.y)
            seen = true
        }
        lineYs = ys
    }
    Connections {
        target: list
        function onHeightChanged() { Later.call(card.relines) }
    }
    // The colour around the card, painted into its corners.
    property color cornerColor: AppColors.background
    WsRoundedFrame {
        anchors.fill: parent
        radius: 16
        borderColor: AppColors.divider
        cornerColor: card.cornerColor
    }
}
