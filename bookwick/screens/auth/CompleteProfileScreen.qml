import QtQuick
import Velmora
import Velmora.OnboardingKit
import Velmora.WorkspaceKit
import Velmora.SignIn

// "A few details first": asks for exactly the profile fields that are missing. Continue saves them;
// going back (the arrow, Escape, "Use another account") answers no, and the caller signs out.
Item {
    id: screen
    objectName: "completeProfileScreen"
    property alias screenState: viewState
    property string email: ""
    property string method: "password"
    property var missing: []
    property string initialName: ""
    property string initialPhone: ""
    property string initialCompany: ""
    // While a save runs the way back is held; otherwise back answers no (the caller signs out).
    readonly property bool holdsBack: viewState.saving

    CompleteProfileScreenState { id: viewState }

    AuthShell {
        anchors.fill: parent
        contentWidth: 480
        title: "Your details"
        backActive: !viewState.saving
        onBackTapped: viewState.cancel()

        AuthHeader {
            title: "A few details first"
            subtitle: "Every Velmora account needs these. We ask only once. Going back signs you out."
        }
        Item { height: 18 }
        AuthBand {
            objectName: "signedInAs"
            icon: "mail"
            tone: AuthBandTone.Info
            text: viewState.signedInAs
        }
        Item { height: 18 }
        AuthField {
            visible: viewState.askName
            height: visible ? implicitHeight : 0
            label: "Full name"
            icon: "person"
            hint: "Your name"
            fieldName: "fullNameField"
            enabled: !viewState.saving
            text: viewState.name
            errorText: viewState.nameError
            onEdited: function(t) { viewState.name = t }
        }
        Item { height: viewState.askName ? 14 : 0 }
        AuthField {
            visible: viewState.askCompany
            height: visible ? implicitHeight : 0
            label: "Company name"
            icon: "building"
            hint: "Your firm or business"
            fieldName: "companyField"
            enabled: !viewState.saving
            text: viewState.company
            errorText: viewState.companyError
            onEdited: function(t) { viewState.company = t }
        }
        Item { height: viewState.askCompany ? 14 : 0 }
        AuthField {
            visible: viewState.askPhone
            height: visible ? implicitHeight : 0
            label: "Mobile number"
            icon: "phone"
            hint: "+91 98765 43210"
            fieldName: "phoneField"
            keyboardType: Qt.ImhDialableCharactersOnly
            enabled: !viewState.saving
            text: viewState.phone
            errorText: viewState.phoneError
            onEdited: function(t) { viewState.phone = t }
            onSubmitted: if (!viewState.saving) viewState.submit()
        }
        Item { height: viewState.askPhone ? 14 : 0 }
        AuthBand {
            objectName: "profileError"
            visible: viewState.error !== ""
            height: visible ? implicitHeight : 0
            icon: "error"
            tone: AuthBandTone.Danger
            text: viewState.error
        }

        footer: [
            VButton {
                role: VButton.Primary
                look: OnbLooks.phone
                iconName: "arrow-forward"
                objectName: "continueButton"
                text: "Continue"
                onTapped: viewState.submit()
                busy: viewState.saving
            },
            Item { height: 10 },
            AuthFooterLink {
                objectName: "notYouLink"
                question: "Not you?"
                linkText: "Use another account"
                linkActive: !viewState.saving
                onLinkTapped: viewState.cancel()
            }
        ]
    }

    Component.onCompleted: {
        viewState.start(email, method, missing, initialName, initialPhone, initialCompany)
    }
}
