pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.DashboardCards

// A home money card: the card surface around a column of its children, `gap` between two neighbours (none
// before the first), inside `padding`; the whole card is one tap target.
Item {
    id: card
    objectName: "home-money-card"
    default property alias children_: column.data
    property var tapAction: null
    property real padding: 16
    property real gap: 0
    implicitWidth: 360
    implicitHeight: column.implicitHeight + 2 * padding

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
        color: AppColors.card
        border.width: AppShadows.cardBorder.width
        border.color: AppShadows.cardBorder.color
    }
    VTapArea {
        visible: typeof card.tapAction === "function"
        radius: 14
        onTapped: card.tapAction()
    }
    Column {
        id: column
        objectName: "home-money-card-column"
        x: card.padding
        y: card.padding
        width: Math.max(0, card.width - 2 * card.padding)
        spacing: card.gap > 0 ? card.gap : 0
    }
}
