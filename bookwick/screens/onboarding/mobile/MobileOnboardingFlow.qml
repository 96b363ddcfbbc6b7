import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// The phone onboarding: one page on the light page colour that shows the current step's view, swapped in
// place as the flow moves. The back gesture never closes the page: it goes one step back, if there is one.
//   step: the key of the step it opens on (the route's "step": "signIn", "tour", ...).
Rectangle {
    id: screen
    objectName: "mobileOnboardingFlow"
    property string step: "tour"
    property alias screenState: viewState
    color: AppColors.background

    MobileOnboardingFlowState { id: viewState }

    // Clear of the top and side insets; the step's footer keeps clear of the bottom one itself.
    Item {
        anchors.fill: parent
        anchors.topMargin: MobUi.topInset
        MobWebColumn {
            anchors.fill: parent
            Loader {
                id: stepLoader
                objectName: "mobStepLoader"
                anchors.fill: parent
            }
        }
    }
    // A new step is a new view: what was typed on the last one goes with it.
    function showStep() { stepLoader.setSource(viewState.stepView, { flow: viewState }) }
    Connections {
        target: viewState
        function onStepChanged() { screen.showStep() }
    }

    // As the only page the window's own back keys are off; here they step back through the flow.
    Shortcut {
        objectName: "mobFlowBack"
        sequences: ["Esc", "Alt+Left", "Back"]
        context: Qt.WindowShortcut
        enabled: Navigator.depth <= 1 && viewState.canGoBack
        onActivated: viewState.back()
    }

    Component.onCompleted: viewState.open(step)
}
