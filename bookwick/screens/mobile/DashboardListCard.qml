pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.DashboardCards

// A rounded card of the home page with the card shadow and border, its rows stretched to its width, 20 from
// each side of the page.
Item {
    id: listCard
    default property alias rows: listColumn.data
    x: 20
    width: parent ? parent.width - 40 : 0
    height: listColumn.implicitHeight
    Repeater {
        model: AppShadows.card
        Rectangle {
            required property color shadowColor
            required property real offsetY
            required property real blur
            x: -blur / 4
            y: offsetY
            width: listCard.width + blur / 2
            height: listCard.height
            radius: 14 + blur / 4
            color: shadowColor
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: AppColors.card
        border.width: AppShadows.cardBorder.width
        border.color: AppShadows.cardBorder.color
    }
    Column { id: listColumn; width: listCard.width }
}
