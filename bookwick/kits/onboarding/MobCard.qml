import QtQuick
import Velmora
import Velmora.OnboardingKit

// A card of the phone steps: white (or `fill`), a border grey edge, corners `radius` (18). Children go inside.
OnbBox {
    property color fill: AppColors.surface
    property real radius: 18
    decoration: MobUi.mobCard({ fill: fill, radius: radius })
}
