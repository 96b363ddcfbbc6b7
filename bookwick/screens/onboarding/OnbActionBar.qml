import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// The bar under a set-up page's body that keeps its actions in view: full width, the page grey, a grey
// line on top, padded 60 at the sides and 16 above and below.
Rectangle {
    id: bar
    objectName: "onbActionBar"
    default property alias content: slot.data
    property real padX: 60
    width: parent ? parent.width : implicitWidth
    implicitHeight: slot.height + 32
    color: AppColors.background
    Rectangle {
        width: parent.width
        height: 1
        color: AppColors.onboardingBorder
    }
    Item {
        id: slot
        x: bar.padX
        y: 16
        width: Math.max(0, bar.width - 2 * bar.padX)
        height: childrenRect.height
    }
}
