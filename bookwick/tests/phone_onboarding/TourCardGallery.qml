import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// One sample card of the tour on the onboarding's page colour, inset 20 as the tour places it.
Rectangle {
    id: gallery
    property string card: "sync"
    color: AppColors.background
    MobTourCardView {
        x: 20
        y: 20
        width: gallery.width - 40
        card: gallery.card
    }
}
