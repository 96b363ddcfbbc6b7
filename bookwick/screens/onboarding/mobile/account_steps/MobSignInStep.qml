import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.Onboarding.mobile.account_steps
import Velmora.OnboardingKit

// The sign-in step: e-mail and password, or Google or Apple; the ways to a new password, a new account
// and the e-mail code.
//   flow: the flow's state.
MobStepScaffold {
    id: step
    objectName: "mobSignInStep"
    property var flow: null
    padLeft: 24
    padRight: 24
    padTop: 16
    padBottom: 18

    MobSignInStepState { id: viewState }
    property alias screenState: viewState

    header: PageBar {
        look: OnbLooks.phoneBar
        title: "Sign in"
        backShown: !(viewState.blocked || !step.flow || !step.flow.canGoBack)
        onBackTapped: viewState.back()
    }

    MobStepHeading {
        title: "Welcome back."
        subtitle: "The same account opens Velmora here and the Windows connector."
    }
    Column {
        visible: viewState.verifiedNotice !== ""
        Item { width: 1; height: 18 }
        OnbNotice { objectName: "signInVerified"; tone: OnbTone.Success; text: viewState.verifiedNotice }
    }
    Item { width: 1; height: 20 }
    MobField {
        label: "Email"
        icon: "mail"
        hint: "you@yourfirm.in"
        fieldName: "signInEmail"
        keyboardType: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        enabled: !viewState.blocked
        text: viewState.email
        errorText: viewState.emailError
        onChanged: (text) => { viewState.email = text }
    }
    Item { width: 1; height: 14 }
    MobField {
        label: "Password"
        icon: "lock"
        fieldName: "signInPassword"
        obscure: viewState.obscure
        enabled: !viewState.blocked
        text: viewState.password
        errorText: viewState.passwordError
        onChanged: (text) => { viewState.password = text }
        onSubmit: (text) => viewState.signIn()
        trailing: MobEye { hidden: viewState.obscure; onToggled: viewState.toggleObscure() }
    }
    Item { width: 1; height: 4 }
    Item {
        height: forgotLink.implicitHeight
        OnbLink {
            id: forgotLink
            objectName: "signInForgot"
            anchors.right: parent.right
            anchors.rightMargin: -6
            label: "Forgot password?"
            size: 12.5
            tapActive: !viewState.blocked
            onTapped: viewState.forgotPassword()
        }
    }
    Item { width: 1; height: 12 }
    MobSocialAuthBlock { stepState: viewState; live: !viewState.busy; dividerFirst: true; sideBySide: false }
    Column {
        visible: viewState.error !== ""
        Item { width: 1; height: 14 }
        OnbNotice {
            objectName: "signInError"
            tone: OnbTone.Error
            text: viewState.error
            link: OnbLink {
                visible: viewState.canVerify
                objectName: "signInVerify"
                label: "Verify"
                size: 12.5
                color: AppColors.phoneStepDarkRed
                tapActive: viewState.canVerify
                onTapped: viewState.verifyNow()
            }
        }
    }

    footer: [
        VButton {
            role: VButton.Primary
            look: OnbLooks.phone
            objectName: "signInButton"
            text: "Sign in"
            iconName: "arrow-forward"
            busy: viewState.busy
            active: !viewState.blocked
            onTapped: viewState.signIn()
        },
        Item { width: 1; height: 6 },
        MobLinkLine {
            objectName: "signInCreate"
            lead: "No account yet?"
            linkText: "Create one"
            size: 13.5
            linkActive: !viewState.blocked
            onLinkTapped: viewState.createOne()
        }
    ]

    Component.onCompleted: viewState.start(flow)
}
