import QtQuick

// A full-width band inside the sheet's card: its top or bottom corners follow the card's rounding when it
// is the first or last thing in the card, so nothing shows past the card's corners.
Item {
    id: band
    property color color
    property real radius: 13
    property bool roundTop: false
    property bool roundBottom: false

    Rectangle {
        anchors.fill: parent
        color: band.color
        radius: (band.roundTop || band.roundBottom) ? Math.min(band.radius, band.height / 2) : 0
    }
    // Square again where the band meets its neighbours.
    Rectangle {
        visible: band.roundTop && !band.roundBottom
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: parent.height / 2
        color: band.color
    }
    Rectangle {
        visible: band.roundBottom && !band.roundTop
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: parent.height / 2
        color: band.color
    }
}
