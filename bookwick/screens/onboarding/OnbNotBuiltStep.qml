import QtQuick
import Velmora
import Velmora.OnboardingKit
import Velmora.Onboarding

// What a set-up step shows until its own view exists: its kicker and name, a short note, and the way back
// when the wizard has one.
//   flow: the wizard's state.
OnbPage {
    id: step
    objectName: "onbNotBuiltStep"
    property var flow: null
    OnbHeader {
        kicker: step.flow ? step.flow.kicker : ""
        title: step.flow ? step.flow.stepTitle : ""
        subtitle: "This step is not built yet."
    }
    Item { width: 1; height: 28 }
    VButton {
        role: VButton.Secondary
        look: OnbLooks.ghost
        objectName: "onbStepBack"
        visible: step.flow !== null && step.flow.canGoBack
        text: "Back"
        iconName: "arrow-back"
        active: step.flow && step.flow.canGoBack
        onTapped: step.flow.back()
    }
}
