import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// What a phone step shows until its own view exists: its top bar (with the way back) and a short note.
//   flow: the flow's state.
MobStepScaffold {
    id: step
    objectName: "mobNotBuiltStep"
    property var flow: null
    padLeft: 24
    padRight: 24
    padTop: 22
    padBottom: 18
    header: PageBar {
        look: OnbLooks.phoneBar
        title: step.flow ? step.flow.screenViewName : ""
        backShown: step.flow && step.flow.canGoBack
        onBackTapped: step.flow.back()
    }
    OnbText {
        objectName: "mobStepTitle"
        text: step.flow ? step.flow.screenViewName : ""
        textStyle: AppTypography.text(24, { weight: 700, spacing: -0.4 })
        wrapMode: Text.Wrap
    }
    Item { height: 10 }
    OnbText {
        objectName: "mobStepNotBuilt"
        text: "This step is not built yet."
        textStyle: AppTypography.text(14.5, { color: AppColors.onboardingMuted, height: 1.55 })
        wrapMode: Text.Wrap
    }
}
