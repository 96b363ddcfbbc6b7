pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// The Google and Apple way in, with its "or" divider above or below the buttons.
//   stepState: the step's state (social(provider), provider, blocked); enabled; dividerFirst; sideBySide.
Column {
    id: block
    property var stepState: null
    property bool live: true
    property bool dividerFirst: true
    property bool sideBySide: false
    readonly property bool active: live && stepState !== null && stepState.provider === ""
    width: parent ? parent.width : implicitWidth
    spacing: 0

    component Divider: Item {
        width: block.width
        height: Math.max(1, orText.implicitHeight)
        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: (parent.width - orText.width) / 2; height: 1; color: AppColors.onboardingBorder }
        OnbText {
            id: orText
            anchors.horizontalCenter: parent.horizontalCenter
            leftPadding: 12
            rightPadding: 12
            text: "or"
            textStyle: AppTypography.text(12, { weight: 600, color: AppColors.faint })
        }
        Rectangle { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; width: (parent.width - orText.width) / 2; height: 1; color: AppColors.onboardingBorder }
    }

    Divider { visible: block.dividerFirst }
    Item { width: 1; height: block.dividerFirst ? 18 : 0 }
    Grid {
        width: block.width
        columns: block.sideBySide ? 2 : 1
        columnSpacing: 12
        rowSpacing: 10
        VButton {
            objectName: "socialGoogle"
            look: OnbLooks.phoneSocial
            width: block.sideBySide ? (block.width - 12) / 2 : block.width
            text: block.sideBySide ? "Google" : "Continue with Google"
            busy: block.stepState !== null && block.stepState.provider === "google"
            active: block.active
            iconName: "google"
            onTapped: block.stepState.social("google")
        }
        VButton {
            objectName: "socialApple"
            look: OnbLooks.phoneSocial
            width: block.sideBySide ? (block.width - 12) / 2 : block.width
            text: block.sideBySide ? "Apple" : "Continue with Apple"
            busy: block.stepState !== null && block.stepState.provider === "apple"
            active: block.active
            iconName: "apple"
            onTapped: block.stepState.social("apple")
        }
    }
    Item { width: 1; height: block.dividerFirst ? 0 : 18 }
    Divider { visible: !block.dividerFirst }
}
