pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Charts

// The metric screen's card frame: a rounded card in the card colour with the card shadow; its content is laid
// out in a column set 16 in from each side.
Item {
    id: card
    default property alias content: column.data
    implicitHeight: column.implicitHeight + 32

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
            radius: 14 + blur / 4
            color: shadowColor
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: ReportWidgets.cardSurface
        border.width: AppShadows.cardBorder.width
        border.color: AppShadows.cardBorder.color
    }
    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 10
    }
}
