import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.SyncStrip
import Velmora.OnboardingKit

// The desktop set-up wizard: one page on the light page colour with the background sync's strip on top,
// and under it the step rail on the left and the current step's view beside it, swapped in place as the wizard moves. Below 760 wide (the phone setting,
// a narrow window) the rail gives way to a one-line band above the step, so the step keeps the width.
// The back keys never close the page: they go one step back, if there is one.
//   step: the key of the step it opens on (the route's "step": "signIn", "workspace", ...).
Rectangle {
    id: screen
    objectName: "onboardingFlow"
    property string step: "signIn"
    property alias screenState: viewState
    readonly property bool narrow: width < 760
    color: AppColors.background

    OnboardingFlowState { id: viewState }

    SyncProgressStrip { id: syncStrip; width: parent.width }
    OnbRail {
        id: rail
        visible: !screen.narrow
        y: syncStrip.height
        width: 320
        height: parent.height - y
        rows: viewState.railRows
    }
    WsBrandFill {
        id: band
        objectName: "onbCompactRail"
        visible: screen.narrow
        y: syncStrip.height
        width: parent.width
        height: visible ? Math.max(48, bandText.implicitHeight + 24) : 0
        OnbText {
            id: bandText
            objectName: "onbCompactRailText"
            x: 20
            width: parent.width - 40
            anchors.verticalCenter: parent.verticalCenter
            text: AppInfo.title + "  \u00B7  " + viewState.compactRail
            textStyle: AppTypography.text(13.5, { color: AppColors.white, weight: 600 })
            wrapMode: Text.Wrap
        }
    }
    Loader {
        id: stepLoader
        objectName: "onbStepLoader"
        x: screen.narrow ? 0 : rail.width
        y: band.y + band.height
        width: screen.width - x
        height: screen.height - y
    }
    // A new step is a new view: what was typed on the last one goes with it.
    function showStep() { stepLoader.setSource(viewState.stepView, { flow: viewState }) }
    Connections {
        target: viewState
        function onStepChanged() { screen.showStep() }
    }

    // As the only page the window's own back keys are off; here they step back through the wizard.
    Shortcut {
        objectName: "onbFlowBack"
        sequences: ["Esc", "Alt+Left", "Back"]
        context: Qt.WindowShortcut
        enabled: Navigator.depth <= 1 && viewState.canGoBack
        onActivated: viewState.back()
    }

    Component.onCompleted: viewState.open(step)
}
