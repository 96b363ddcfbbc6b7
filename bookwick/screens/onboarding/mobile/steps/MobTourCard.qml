import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// A sample card of the tour: a full-width white panel, corners 24, a soft shadow, inset 18; its children
// stacked in a column `gap` apart, each as wide as the card's inside.
OnbBox {
    id: card
    property real gap: 13
    default property alias parts: column.data
    width: parent ? parent.width : 320
    height: column.height + 36
    decoration: Onb.card({ radius: 24, stroke: AppColors.tourWhite })

    Column {
        id: column
        x: 18
        y: 18
        width: card.width - 36
        spacing: card.gap
        onChildrenChanged: { for (let i = 0; i < children.length; ++i) children[i].width = Qt.binding(() => column.width) }
    }
}
