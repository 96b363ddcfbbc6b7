import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.Onboarding.mobile.account_steps
import Velmora.OnboardingKit

// The create-account step: name, company, e-mail, mobile and a password typed twice, or Google or Apple.
//   flow: the flow's state.
MobStepScaffold {
    id: step
    objectName: "mobCreateAccountStep"
    property var flow: null
    padLeft: 24
    padRight: 24
    padTop: 16
    padBottom: 18

    MobCreateAccountStepState { id: viewState }
    property alias screenState: viewState

    header: PageBar {
        look: OnbLooks.phoneBar
        title: "Create account"
        backShown: !(viewState.blocked || !step.flow || !step.flow.canGoBack)
        onBackTapped: viewState.back()
    }

    MobStepHeading {
        title: "Create your\nVelmora account."
        subtitle: "One account covers this phone and the Windows connector. We email a 6-digit code to confirm it is you."
    }
    Item { width: 1; height: 20 }
    MobSocialAuthBlock { stepState: viewState; live: !viewState.busy; dividerFirst: false; sideBySide: false }
    Item { width: 1; height: 20 }
    MobField {
        label: "Full name"; icon: "person"; hint: "Enter your full name"; fieldName: "createFullName"
        enabled: !viewState.blocked; text: viewState.fullName; errorText: viewState.fieldErrors.fullName || ""
        onChanged: (text) => { viewState.fullName = text }
    }
    Item { width: 1; height: 13 }
    MobField {
        label: "Company name"; icon: "building"; hint: "Your firm or business"; fieldName: "createCompany"
        enabled: !viewState.blocked; text: viewState.companyName; errorText: viewState.fieldErrors.companyName || ""
        onChanged: (text) => { viewState.companyName = text }
    }
    Item { width: 1; height: 13 }
    MobField {
        label: "Email"; icon: "mail"; hint: "you@yourfirm.in"; fieldName: "createEmail"
        keyboardType: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        enabled: !viewState.blocked; text: viewState.email; errorText: viewState.fieldErrors.email || ""
        onChanged: (text) => { viewState.email = text }
    }
    Item { width: 1; height: 13 }
    MobField {
        label: "Mobile number"; icon: "phone"; hint: "+91 98765 43210"; fieldName: "createMobile"
        keyboardType: Qt.ImhDialableCharactersOnly
        enabled: !viewState.blocked; text: viewState.mobile; errorText: viewState.fieldErrors.mobile || ""
        onChanged: (text) => { viewState.mobile = text }
    }
    Item { width: 1; height: 13 }
    MobField {
        label: "Password"; icon: "lock"; fieldName: "createPassword"; obscure: viewState.passwordHidden
        enabled: !viewState.blocked; text: viewState.password; errorText: viewState.fieldErrors.password || ""
        onChanged: (text) => { viewState.password = text }
        trailing: MobEye { hidden: viewState.passwordHidden; onToggled: viewState.togglePasswordHidden() }
    }
    Item { width: 1; height: 13 }
    MobField {
        label: "Confirm password"; icon: "lock"; fieldName: "createConfirm"; obscure: viewState.confirmHidden
        enabled: !viewState.blocked; text: viewState.confirm; errorText: viewState.fieldErrors.confirm || ""
        onChanged: (text) => { viewState.confirm = text }
        onSubmit: (text) => viewState.submit()
        trailing: MobEye { hidden: viewState.confirmHidden; onToggled: viewState.toggleConfirmHidden() }
    }
    Item { width: 1; height: 12 }
    Flow {
        spacing: 6
        Repeater {
            model: viewState.rules
            delegate: Rectangle {
                id: rectangleDelegate
                required property var model
                objectName: "createRule"
                width: ruleRow.implicitWidth + 14
                height: ruleRow.implicitHeight + 8
                radius: 7
                color: model.fill
                Row {
                    id: ruleRow
                    anchors.centerIn: parent
                    spacing: 5
                    WsIcon { anchors.verticalCenter: parent.verticalCenter; name: rectangleDelegate.model.passed ? "check" : "info"; size: 10; color: rectangleDelegate.model.ink; visible: rectangleDelegate.model.passed }
                    Rectangle {
                        visible: !rectangleDelegate.model.passed
                        anchors.verticalCenter: parent.verticalCenter
                        width: 9; height: 9; radius: 4.5
                        color: "transparent"; border.width: 1.2; border.color: rectangleDelegate.model.ink
                    }
                    OnbText {
                        objectName: "createRuleLabel"
                        text: rectangleDelegate.model.label
                        textStyle: AppTypography.text(9.5, { weight: 600, color: rectangleDelegate.model.ink })
                    }
                }
            }
        }
    }
    Column {
        visible: viewState.error !== ""
        Item { width: 1; height: 16 }
        OnbNotice { objectName: "createError"; tone: OnbTone.Error; text: viewState.error }
    }

    footer: [
        VButton {
            role: VButton.Primary
            look: OnbLooks.phone
            objectName: "createButton"
            text: "Create account"
            iconName: "arrow-forward"
            busy: viewState.busy
            active: !viewState.blocked
            onTapped: viewState.submit()
        },
        Item { width: 1; height: 6 },
        MobLinkLine {
            objectName: "createSignIn"
            lead: "Already have an account?"
            linkText: "Sign in"
            size: 13
            linkActive: !viewState.blocked
            onLinkTapped: viewState.signInInstead()
        }
    ]

    Component.onCompleted: viewState.start(flow)
}
