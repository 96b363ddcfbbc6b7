import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.Onboarding.AccountSteps
import Velmora.OnboardingKit

// The wizard's create-account page: the back link, the header, the form card and, beside it, what happens
// next and the password rules, which follow the typing.
//   flow: the wizard's state.
OnbPage {
    id: step
    objectName: "onbCreateAccountStep"
    property var flow: null
    property alias screenState: viewState

    OnbCreateAccountStepState { id: viewState }

    OnbBackLink {
        objectName: "onbCreateAccountBack"
        x: -6
        label: "Back to sign in"
        tapActive: !viewState.busy
        onTapped: viewState.backToSignIn()
    }
    Item { width: 1; height: 14 }
    OnbHeader {
        kicker: "CREATE ACCOUNT"
        title: "Create your Velmora account."
        subtitle: "One account covers this connector and the Velmora app on your phone. We email a 6-digit code to confirm it is you."
    }
    Item { width: 1; height: 32 }
    OnbCardAndSide {
        card: OnbBox {
            id: card
            readonly property real pad: width < 400 ? 18 : 28
            width: parent.width
            height: form.height + 2 * pad
            Column {
                id: form
                x: card.pad
                y: card.pad
                width: parent.width - 2 * card.pad
                spacing: 14
                OnbField {
                    label: "Full name"
                    icon: "person"
                    hint: "Enter your full name"
                    fieldName: "onbSignupName"
                    enabled: !viewState.busy
                    text: viewState.fullName
                    errorText: viewState.fieldErrors.fullName || ""
                    onChanged: (t) => viewState.fullName = t
                }
                OnbField {
                    label: "Company name"
                    icon: "building"
                    hint: "Your firm or business"
                    fieldName: "onbSignupCompany"
                    enabled: !viewState.busy
                    text: viewState.companyName
                    errorText: viewState.fieldErrors.companyName || ""
                    onChanged: (t) => viewState.companyName = t
                }
                OnbField {
                    label: "Work email"
                    icon: "mail"
                    hint: "you@yourfirm.example"
                    fieldName: "onbSignupEmail"
                    keyboardType: Qt.ImhEmailCharactersOnly
                    enabled: !viewState.busy
                    text: viewState.email
                    errorText: viewState.fieldErrors.email || ""
                    onChanged: (t) => viewState.email = t
                }
                OnbField {
                    label: "Mobile number"
                    icon: "phone"
                    hint: "+91 98765 43210"
                    fieldName: "onbSignupMobile"
                    keyboardType: Qt.ImhDialableCharactersOnly
                    enabled: !viewState.busy
                    text: viewState.mobile
                    errorText: viewState.fieldErrors.mobile || ""
                    onChanged: (t) => viewState.mobile = t
                }
                OnbField {
                    label: "Password"
                    icon: "lock"
                    fieldName: "onbSignupPassword"
                    obscure: viewState.passwordHidden
                    enabled: !viewState.busy
                    text: viewState.password
                    errorText: viewState.fieldErrors.password || ""
                    onChanged: (t) => viewState.password = t
                    trailing: OnbEye {
                        objectName: "onbSignupPasswordEye"
                        icon: viewState.passwordEye
                        onTapped: viewState.togglePasswordHidden()
                    }
                }
                OnbField {
                    label: "Confirm password"
                    icon: "lock"
                    fieldName: "onbSignupConfirm"
                    obscure: viewState.confirmHidden
                    enabled: !viewState.busy
                    text: viewState.confirm
                    errorText: viewState.fieldErrors.confirm || ""
                    onChanged: (t) => viewState.confirm = t
                    onSubmit: () => viewState.submit()
                    trailing: OnbEye {
                        objectName: "onbSignupConfirmEye"
                        icon: viewState.confirmEye
                        onTapped: viewState.toggleConfirmHidden()
                    }
                }
                OnbNotice {
                    objectName: "onbSignupError"
                    visible: viewState.errorText !== ""
                    tone: OnbTone.Error
                    text: viewState.errorText
                }
                VButton {
                    role: VButton.Primary
                    look: OnbLooks.primary
                    objectName: "onbSignupSubmit"
                    text: "Create account"
                    iconName: "arrow-forward"
                    width: parent.width
                    busy: viewState.busy
                    active: !viewState.busy
                    onTapped: viewState.submit()
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 2
                    OnbText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Already have an account?"
                        textStyle: AppTypography.text(12.5, { color: AppColors.faint })
                    }
                    OnbLink {
                        objectName: "onbSignupSignIn"
                        anchors.verticalCenter: parent.verticalCenter
                        label: "Sign in"
                        size: 12.5
                        tapActive: !viewState.busy
                        onTapped: viewState.backToSignIn()
                    }
                }
            }
        }
        side: Column {
            width: parent.width
            spacing: 16
            OnbBox {
                decoration: Onb.card({ shadow: false })
                width: parent.width
                height: nextColumn.height + 44
                Column {
                    id: nextColumn
                    x: 22
                    y: 22
                    width: parent.width - 44
                    spacing: 14
                    OnbText {
                        text: "WHAT HAPPENS NEXT"
                        textStyle: AppTypography.text(10, { color: AppColors.faint, weight: 700, spacing: 1.4 })
                    }
                    OnbNumberedRow { number: 1; title: "Check your email"; line: "We send a 6-digit code right away." }
                    OnbNumberedRow { number: 2; title: "Type in the code"; line: "This confirms the email is yours." }
                    OnbNumberedRow { number: 3; title: "Connect Tally"; line: "Then pick your company and sync it." }
                }
            }
            Rectangle {
                objectName: "onbSignupRules"
                width: parent.width
                height: rulesColumn.height + 36
                radius: 16
                color: AppColors.disabledFill
                Column {
                    id: rulesColumn
                    x: 18
                    y: 18
                    width: parent.width - 36
                    spacing: 10
                    OnbText {
                        text: "PASSWORD MUST HAVE"
                        textStyle: AppTypography.text(10, { color: AppColors.faint, weight: 700, spacing: 1.4 })
                    }
                    // One entry per rule: a short fixed list in a page that scrolls as a whole.
                    Repeater {
                        model: viewState.passwordRules
                        Row {
                            id: rowDelegate
                            required property var model
                            objectName: "onbSignupRule"
                            property bool met: model.met
                            spacing: 8
                            WsIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: rowDelegate.model.icon
                                size: 13
                                color: rowDelegate.model.ink
                            }
                            OnbText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: rowDelegate.model.label
                                textStyle: AppTypography.text(12, { color: AppColors.onboardingMuted })
                            }
                        }
                    }
                }
            }
        }
    }

    Component.onCompleted: viewState.start(flow)
    Component.onDestruction: viewState.setShown(false)
}
