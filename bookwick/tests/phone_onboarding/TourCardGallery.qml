import QtQuick
import Velmora.Onboarding
import Velmora.OnboardingKit

// One sample card of the tour on the onboarding's page colour, inset 20 as the tour places it.
Rectangle {
    id: gallery
    property string card: "sync"
    color: Onb.page
    MobTourCardView {
        x: 20
        y: 20
        width: gallery.width - 40
        card: gallery.card
    }
}
