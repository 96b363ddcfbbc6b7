import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// One phone step scaffold with a body of `bodyHeight` and the screen's `inset` at the bottom.
Rectangle {
    id: host
    color: AppColors.background
    property real bodyHeight: 200
    property real inset: 0
    property alias scaffold: scaffold

    MobStepScaffold {
        id: scaffold
        anchors.fill: parent
        bottomInset: host.inset
        padLeft: 24
        padRight: 24
        padTop: 16
        padBottom: 18
        header: PageBar { look: OnbLooks.phoneBar; title: "Workspace"; backShown: true; onBackTapped: {} }
        footer: [
            VButton { role: VButton.Primary; look: OnbLooks.phone; text: "Continue"; onTapped: {} },
            MobLinkLine { lead: "Already have an account?"; linkText: "Sign in" }
        ]
        Rectangle {
            objectName: "scaffoldBody"
            height: host.bodyHeight
            radius: 18
            color: AppColors.blueTint
        }
    }
}
