import QtQuick
import Velmora
import Velmora.OnboardingKit
import Velmora.WorkspaceKit
import Velmora.SignIn

// "Reset password": the registered e-mail gets a six-digit code; the reset screen then takes this place.
Item {
    id: screen
    objectName: "forgotPasswordScreen"
    property alias screenState: viewState
    property string email: ""

    ForgotPasswordScreenState { id: viewState }

    AuthShell {
        anchors.fill: parent
        contentWidth: 440
        title: "Reset password"
        backActive: Navigator.depth > 1
        onBackTapped: Navigator.pop()

        AuthHeader {
            title: "Reset your password"
            subtitle: "We will email a 6-digit code to the address you signed up with."
        }
        Item { height: 22 }
        AuthField {
            label: "Registered email"
            icon: "mail"
            hint: "you@example.com"
            fieldName: "emailField"
            keyboardType: Qt.ImhEmailCharactersOnly
            text: viewState.email
            errorText: viewState.emailError
            onEdited: function(t) { viewState.email = t }
            onSubmitted: viewState.submit()
        }
        Item { height: 16 }
        AuthBand {
            objectName: "codeAdvice"
            icon: "clock"
            tone: AuthBandTone.Info
            text: "Codes expire in about 15 minutes. Check spam or promotions if it has not arrived."
        }

        footer: [
            VButton {
                role: VButton.Primary
                look: OnbLooks.phone
                iconName: "arrow-forward"
                objectName: "sendCodeButton"
                text: "Send reset code"
                onTapped: viewState.submit()
                busy: viewState.busy
            },
            Item { height: 10 },
            AuthFooterLink {
                objectName: "rememberedItLink"
                question: "Remembered it?"
                linkText: "Sign in"
                linkActive: Navigator.depth > 1
                onLinkTapped: Navigator.pop()
            }
        ]
    }

    Component.onCompleted: viewState.start(email)
}
