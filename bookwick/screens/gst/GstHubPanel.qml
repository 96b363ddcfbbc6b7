pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Gst

// One card of the GST hub: corners of 16, a line-coloured border, the surface colour and the app's card
// shadow. Children are laid out in a column inside its padding; its height follows them.
Item {
    id: panel
    default property alias content: inner.data
    property real padding: 20
    implicitHeight: inner.implicitHeight + 2 * padding

    Repeater {
        model: AppShadows.card
        Rectangle {
            required property color shadowColor
            required property real offsetY
            required property real blur
            x: -blur / 4
            y: offsetY
            width: panel.width + blur / 2
            height: panel.height
            radius: 16 + blur / 4
            color: shadowColor
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: AppColors.surface
        border.width: 1
        border.color: AppColors.divider
    }
    Column {
        id: inner
        x: panel.padding
        y: panel.padding
        width: panel.width - 2 * panel.padding
    }
}
