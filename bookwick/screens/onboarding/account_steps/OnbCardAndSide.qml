import QtQuick

// The account steps' body: their form card (470 wide) and, to its right, the side panel filling the rest.
// Where the page is too narrow for both side by side, the panel goes below the card and the card takes
// the width it can.
//   card (item); side (item); gap.
Item {
    id: body
    objectName: "onbCardAndSide"
    property alias card: cardSlot.data
    property alias side: sideSlot.data
    property real cardWidth: 470
    property real gap: 32
    property real sideMin: 250
    readonly property bool stacked: width < cardWidth + gap + sideMin
    width: parent ? parent.width : implicitWidth
    implicitHeight: stacked ? cardSlot.height + gap + sideSlot.height : Math.max(cardSlot.height, sideSlot.height)

    Item {
        id: cardSlot
        objectName: "onbCardSlot"
        width: body.stacked ? Math.min(body.width, body.cardWidth) : body.cardWidth
        height: childrenRect.height
    }
    Item {
        id: sideSlot
        objectName: "onbSideSlot"
        x: body.stacked ? 0 : body.cardWidth + body.gap
        y: body.stacked ? cardSlot.height + body.gap : 0
        width: body.stacked ? Math.min(body.width, body.cardWidth) : body.width - x
        height: childrenRect.height
    }
}
