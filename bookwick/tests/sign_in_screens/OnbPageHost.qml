import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// A set-up page filling the window (the fill flag by `fillPage`) with a header and a short body, and an
// action bar when `withActions`; `bodyExtra` makes the body taller.
Item {
    id: host
    property bool fillPage: true
    property bool withActions: false
    property real bodyExtra: 0

    Loader {
        anchors.fill: parent
        sourceComponent: host.withActions ? pageWithActions : plainPage
    }
    Component {
        id: plainPage
        OnbPage {
            fill: host.fillPage
            OnbHeader { kicker: "STEP 3 OF 5"; title: "Choose your company"; subtitle: "Pick the company whose books Velmora keeps in step." }
            Item { width: 1; height: 20 + host.bodyExtra }
            OnbNotice { tone: OnbTone.Success; text: "Tally is ready." }
        }
    }
    Component {
        id: pageWithActions
        OnbPage {
            fill: host.fillPage
            actions: OnbActions {
                back: VButton { role: VButton.Secondary; look: OnbLooks.ghost; text: "Back"; iconName: "arrow-back"; onTapped: {} }
                actions: [ VButton { role: VButton.Primary; look: OnbLooks.primary; text: "Continue"; onTapped: {} } ]
            }
            OnbHeader { kicker: "STEP 3 OF 5"; title: "Choose your company"; subtitle: "Pick the company whose books Velmora keeps in step." }
            Item { width: 1; height: 20 + host.bodyExtra }
            OnbNotice { tone: OnbTone.Success; text: "Tally is ready." }
        }
    }
}
