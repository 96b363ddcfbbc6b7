pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Gst

// The hub's card: corners of 16, a 1-pixel line border, the surface colour and the app's card shadow.
// Children go inside the padding; the card is as tall as they are.
Item {
    id: card
    property real padding: 18
    property real radius: 16
    property color fill: AppColors.surface
    property color borderColor: AppColors.divider
    default property alias content: inner.data
    implicitHeight: inner.childrenRect.height + 2 * padding
    implicitWidth: inner.childrenRect.width + 2 * padding

    Repeater {
        model: AppShadows.card
        Rectangle {
            required property color shadowColor
            required property real offsetY
            required property real blur
            x: -blur / 4
            y: offsetY
            width: card.width + blur / 2
            height: card.height
            radius: card.radius + blur / 4
            color: shadowColor
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: card.radius
        color: card.fill
        border.width: 1
        border.color: card.borderColor
    }
    Item {
        id: inner
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        height: childrenRect.height
    }
}
