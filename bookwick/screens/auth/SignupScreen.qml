import QtQuick
import Velmora
import Velmora.OnboardingKit
import Velmora.WorkspaceKit
import Velmora.SignIn

// "Create account": six fields, the password advice, Google or Apple instead, and the way back to sign
// in. Every rule, message and step is the state's.
Item {
    id: screen
    objectName: "signupScreen"
    property alias screenState: viewState

    SignupScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }

    AuthShell {
        anchors.fill: parent
        contentWidth: 480
        title: "Create account"
        backActive: true
        onBackTapped: viewState.back()

        AuthHeader {
            title: "Start your workspace"
            subtitle: "Takes a minute. Your books arrive once you connect Tally on this PC."
        }
        Item { height: 20 }
        AuthField {
            label: "Full name"
            icon: "person"
            hint: "Your name"
            fieldName: "fullNameField"
            text: viewState.fullName
            errorText: viewState.fullNameError
            onEdited: function(t) { viewState.fullName = t }
        }
        Item { height: 14 }
        AuthField {
            label: "Company name"
            icon: "building"
            hint: "Your firm or business"
            fieldName: "companyField"
            text: viewState.company
            errorText: viewState.companyError
            onEdited: function(t) { viewState.company = t }
        }
        Item { height: 14 }
        AuthField {
            label: "Mobile number"
            icon: "phone"
            hint: "+91 98765 43210"
            fieldName: "mobileField"
            keyboardType: Qt.ImhDialableCharactersOnly
            text: viewState.mobile
            errorText: viewState.mobileError
            onEdited: function(t) { viewState.mobile = t }
        }
        Item { height: 14 }
        AuthField {
            label: "Work email"
            icon: "mail"
            hint: "you@yourfirm.in"
            fieldName: "emailField"
            keyboardType: Qt.ImhEmailCharactersOnly
            text: viewState.email
            errorText: viewState.emailError
            onEdited: function(t) { viewState.email = t }
        }
        Item { height: 14 }
        AuthField {
            label: "Password"
            icon: "lock"
            fieldName: "passwordField"
            hidden: viewState.passwordHidden
            text: viewState.password
            errorText: viewState.passwordError
            onEdited: function(t) { viewState.password = t }
            trailing: AuthEye {
                objectName: "passwordEye"
                hidden: viewState.passwordHidden
                onToggled: viewState.togglePasswordHidden()
            }
        }
        Item { height: 14 }
        AuthField {
            label: "Confirm"
            icon: "lock"
            fieldName: "confirmField"
            hidden: viewState.confirmHidden
            text: viewState.confirm
            errorText: viewState.confirmError
            onEdited: function(t) { viewState.confirm = t }
            trailing: AuthEye {
                objectName: "confirmEye"
                hidden: viewState.confirmHidden
                onToggled: viewState.toggleConfirmHidden()
            }
        }
        Item { height: 16 }
        AuthBand {
            objectName: "passwordAdvice"
            icon: "shield"
            tone: AuthBandTone.Info
            text: "At least 8 characters."
        }
        Item { height: 16 }
        AuthDivider {}
        Item { height: 16 }
        Item {
            height: google.height
            VButton {
                id: google
                objectName: "googleButton"
                width: (parent.width - 12) / 2
                look: OnbLooks.authSocial
                iconName: "google"
                text: "Google"
                active: !viewState.busy
                onTapped: viewState.useProvider("google")
            }
            VButton {
                objectName: "appleButton"
                x: google.width + 12
                width: google.width
                look: OnbLooks.authSocial
                iconName: "apple"
                text: "Apple"
                active: !viewState.busy
                onTapped: viewState.useProvider("apple")
            }
        }

        footer: [
            VButton {
                role: VButton.Primary
                look: OnbLooks.phone
                iconName: "arrow-forward"
                objectName: "createAccountButton"
                text: "Create account"
                onTapped: viewState.submit()
                busy: viewState.busy
            },
            Item { height: 10 },
            AuthFooterLink {
                objectName: "signInLink"
                question: "Already have an account?"
                linkText: "Sign in"
                linkActive: true
                onLinkTapped: viewState.goToLogin()
            }
        ]
    }

    Component.onCompleted: viewState.start()
}
