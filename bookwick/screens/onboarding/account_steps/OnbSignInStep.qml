import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.Onboarding.AccountSteps
import Velmora.OnboardingKit

// The wizard's sign-in page: the sign-in card (e-mail, password, keep signed in, forgot password, the
// error box, the verified notice, "Sign in and continue", "Create one") and, beside it, what the
// connector does.
//   flow: the wizard's state.
OnbPage {
    id: step
    objectName: "onbSignInStep"
    property var flow: null
    property alias screenState: viewState

    OnbSignInStepState { id: viewState }

    OnbHeader {
        kicker: "STEP 1 OF 5"
        title: "Let's get this PC talking to Tally."
        subtitle: "Sign in once to set this PC up. Your team then opens the same books on Velmora mobile with their own login."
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
                spacing: 16
                OnbField {
                    label: "Work email"
                    icon: "mail"
                    hint: "you@yourfirm.example"
                    fieldName: "onbSignInEmail"
                    keyboardType: Qt.ImhEmailCharactersOnly
                    enabled: !viewState.busy
                    text: viewState.email
                    errorText: viewState.emailError
                    onChanged: (t) => viewState.email = t
                    onSubmit: () => passwordField.input.forceActiveFocus()
                }
                OnbField {
                    id: passwordField
                    label: "Password"
                    icon: "lock"
                    hint: "••••••••"
                    fieldName: "onbSignInPassword"
                    obscure: viewState.passwordHidden
                    enabled: !viewState.busy
                    text: viewState.password
                    errorText: viewState.passwordError
                    onChanged: (t) => viewState.password = t
                    onSubmit: () => viewState.signIn()
                    trailing: OnbEye {
                        objectName: "onbSignInEye"
                        icon: viewState.eyeIcon
                        onTapped: viewState.togglePasswordHidden()
                    }
                }
                Item {
                    id: keepLine
                    // The link goes under the box where the line is too narrow for both.
                    readonly property bool split: (25 + keepLabel.implicitWidth) + 8 + forgot.implicitWidth > width
                    width: parent.width
                    height: split ? keep.height + forgot.height : Math.max(keep.height, forgot.height)
                    Item {
                        id: keep
                        objectName: "onbSignInKeep"
                        width: keepLine.split ? Math.min(parent.width, (25 + keepLabel.implicitWidth))
                                              : Math.min(parent.width - forgot.width - 8, (25 + keepLabel.implicitWidth))
                        height: Math.max(24, keepLabel.implicitHeight)
                        y: keepLine.split ? 0 : (keepLine.height - height) / 2
                        Row {
                            id: keepRow
                            spacing: 8
                            anchors.verticalCenter: parent.verticalCenter
                            Rectangle {
                                objectName: "onbSignInKeepBox"
                                anchors.verticalCenter: parent.verticalCenter
                                width: 17
                                height: 17
                                radius: 5
                                color: viewState.keepBox.fill
                                border.width: 1
                                border.color: viewState.keepBox.border
                                WsIcon {
                                    anchors.centerIn: parent
                                    visible: viewState.keepBox.tick
                                    name: "check"
                                    size: 12
                                    color: AppColors.white
                                }
                            }
                            OnbText {
                                id: keepLabel
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(implicitWidth, keep.width - 25)
                                text: "Keep me signed in"
                                textStyle: AppTypography.text(12.5, { color: AppColors.onboardingMuted })
                                elide: Text.ElideRight
                            }
                        }
                        WsInkSurface {
                            anchors.fill: parent
                            radius: 6
                            ink: AppColors.textPrimary
                            onClicked: viewState.toggleKeepSignedIn()
                        }
                    }
                    OnbLink {
                        id: forgot
                        objectName: "onbSignInForgot"
                        x: keepLine.split ? -6 : keepLine.width - width
                        y: keepLine.split ? keep.height : (keepLine.height - height) / 2
                        label: "Forgot password?"
                        size: 12.5
                        tapActive: !viewState.busy
                        onTapped: viewState.forgotPassword()
                    }
                }
                Rectangle {
                    objectName: "onbSignInErrorBox"
                    visible: viewState.errorText !== ""
                    width: parent.width
                    height: errorColumn.height + 24
                    radius: 11
                    color: Onb.tone(OnbTone.Error).fill
                    border.width: 1
                    border.color: Onb.tone(OnbTone.Error).border
                    Column {
                        id: errorColumn
                        x: 13
                        y: 12
                        width: parent.width - 26
                        spacing: 4
                        OnbText {
                            objectName: "onbSignInError"
                            width: parent.width
                            text: viewState.errorText
                            textStyle: AppTypography.text(12.5, { color: Onb.tone(OnbTone.Error).ink, height: 1.45 })
                            wrapMode: Text.Wrap
                        }
                        OnbLink {
                            objectName: "onbSignInVerifyLink"
                            visible: viewState.canVerify
                            x: -6
                            label: "Verify this email now"
                            size: 12.5
                            color: Onb.tone(OnbTone.Error).ink
                            tapActive: true
                            onTapped: viewState.openVerification()
                        }
                    }
                }
                OnbNotice {
                    objectName: "onbSignInVerified"
                    visible: viewState.verifiedNotice !== ""
                    tone: OnbTone.Success
                    text: viewState.verifiedNotice
                }
                VButton {
                    role: VButton.Primary
                    look: OnbLooks.primary
                    objectName: "onbSignInSubmit"
                    text: "Sign in and continue"
                    iconName: "arrow-forward"
                    width: parent.width
                    busy: viewState.busy
                    active: !viewState.busy
                    onTapped: viewState.signIn()
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 2
                    OnbText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "No account yet?"
                        textStyle: AppTypography.text(12.5, { color: AppColors.faint })
                    }
                    OnbLink {
                        objectName: "onbSignInCreate"
                        anchors.verticalCenter: parent.verticalCenter
                        label: "Create one"
                        size: 12.5
                        tapActive: !viewState.busy
                        onTapped: viewState.openSignup()
                    }
                }
            }
        }
        side: Column {
            width: parent.width
            spacing: 22
            OnbText {
                width: parent.width
                text: "What the connector does"
                textStyle: AppTypography.text(13, { weight: 600 })
                wrapMode: Text.Wrap
            }
            // Three fixed rows in a page that scrolls as a whole.
            Repeater {
                model: viewState.features
                OnbSideFeature {
                    required property var model
                    width: parent.width
                    entry: model
                }
            }
        }
    }

    Component.onCompleted: viewState.start(flow)
    Component.onDestruction: viewState.setShown(false)
}
