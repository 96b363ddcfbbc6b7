pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.Onboarding.AccountSteps
import Velmora.OnboardingKit

// The wizard's code page: the back link, the header with the address the code went to, the code card
// (six boxes over one hidden field, the notices, "Verify and continue", "Resend code") and, beside it,
// tips and the way back to a different address.
//   flow: the wizard's state.
OnbPage {
    id: step
    objectName: "onbVerifyEmailStep"
    property var flow: null
    property alias screenState: viewState

    OnbVerifyEmailStepState { id: viewState }
    Connections {
        target: viewState
        function onFocusRequested() { codeInput.forceActiveFocus() }
    }

    OnbBackLink {
        objectName: "onbVerifyBack"
        x: -6
        label: "Back to create account"
        tapActive: !viewState.busy
        onTapped: viewState.backToCreateAccount()
    }
    Item { width: 1; height: 14 }
    Column {
        width: parent.width
        spacing: 11
        OnbText {
            objectName: "onbHeaderKicker"
            width: parent.width
            text: "CREATE ACCOUNT  ·  VERIFY EMAIL"
            textStyle: AppTypography.text(11, { color: AppColors.onboardingBrandInk, weight: 600, spacing: 1.8 })
            wrapMode: Text.Wrap
        }
        OnbText {
            objectName: "onbHeaderTitle"
            width: parent.width
            text: "Check your email."
            textStyle: AppTypography.onboardingTitle
            wrapMode: Text.Wrap
        }
        Flow {
            width: parent.width
            spacing: 8
            OnbText {
                height: chip.height
                verticalAlignment: Text.AlignVCenter
                text: "We sent a 6-digit code to"
                textStyle: AppTypography.onboardingBody
            }
            Rectangle {
                id: chip
                objectName: "onbVerifyEmailChip"
                width: Math.min(chipRow.implicitWidth + 20, step.width - 120)
                height: chipRow.implicitHeight + 10
                radius: 9
                color: AppColors.blueTint
                Row {
                    id: chipRow
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    WsIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "mail"
                        size: 14
                        color: AppColors.deepBlue
                    }
                    OnbText {
                        objectName: "onbVerifyEmail"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, chip.width - 40)
                        text: viewState.emailShown
                        textStyle: AppTypography.text(13.5, { color: AppColors.deepBlue, weight: 600 })
                        elide: Text.ElideRight
                    }
                }
            }
        }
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
                Column {
                    width: parent.width
                    spacing: 8
                    OnbText {
                        text: "Verification code"
                        textStyle: AppTypography.text(12, { color: AppColors.onboardingMuted, weight: 600 })
                    }
                    Item {
                        id: codeRow
                        objectName: "onbVerifyBoxes"
                        width: parent.width
                        height: 64
                        readonly property real boxWidth: (width - 5 * 10) / 6
                        Repeater {
                            // Always six boxes.
                            model: viewState.boxes
                            Rectangle {
                                id: rectangleDelegate
                                required property int index
                                required property var model
                                objectName: "onbVerifyBox"
                                x: index * (codeRow.boxWidth + 10)
                                width: codeRow.boxWidth
                                height: 64
                                radius: 12
                                color: model.fill
                                border.color: model.border
                                border.width: model.borderWidth
                                OnbText {
                                    anchors.centerIn: parent
                                    text: rectangleDelegate.model.digit
                                    textStyle: AppTypography.text(24, { weight: 700 })
                                }
                                Rectangle {
                                    anchors.centerIn: parent
                                    visible: rectangleDelegate.model.bar
                                    width: 2
                                    height: 26
                                    color: AppColors.brand
                                }
                            }
                        }
                        TextInput {
                            id: codeInput
                            objectName: "onbVerifyCode"
                            anchors.fill: parent
                            color: "transparent"
                            selectionColor: "transparent"
                            selectedTextColor: "transparent"
                            cursorVisible: false
                            cursorDelegate: Item {}
                            maximumLength: 6
                            readOnly: viewState.busy
                            inputMethodHints: Qt.ImhDigitsOnly
                            validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
                            text: viewState.code
                            onTextEdited: viewState.code = text
                            onAccepted: viewState.verify()
                            onActiveFocusChanged: viewState.codeFocused = activeFocus
                        }
                    }
                }
                OnbNotice {
                    objectName: "onbVerifyError"
                    visible: viewState.errorText !== ""
                    tone: OnbTone.Warning
                    text: viewState.errorText
                }
                OnbNotice {
                    objectName: "onbVerifyInfo"
                    visible: viewState.infoText !== ""
                    tone: OnbTone.Success
                    text: viewState.infoText
                }
                VButton {
                    role: VButton.Primary
                    look: OnbLooks.primary
                    objectName: "onbVerifySubmit"
                    text: "Verify and continue"
                    iconName: "arrow-forward"
                    width: parent.width
                    busy: viewState.busy
                    active: viewState.canVerify
                    onTapped: viewState.verify()
                }
                Flow {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width, resendLead.implicitWidth + 4 + resendLink.implicitWidth)
                    spacing: 2
                    OnbText {
                        id: resendLead
                        height: resendLink.height
                        verticalAlignment: Text.AlignVCenter
                        text: "Didn't receive the code?"
                        textStyle: AppTypography.text(12.5, { color: AppColors.faint })
                    }
                    OnbLink {
                        id: resendLink
                        objectName: "onbVerifyResend"
                        label: viewState.resendLabel
                        size: 12.5
                        tapActive: viewState.canResend
                        onTapped: viewState.resend()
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
                height: tips.height + 44
                Column {
                    id: tips
                    x: 22
                    y: 22
                    width: parent.width - 44
                    spacing: 10
                    Row {
                        spacing: 8
                        WsIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "support"
                            size: 14
                            color: AppColors.textPrimary
                        }
                        OnbText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "NOT SEEING IT?"
                            textStyle: AppTypography.text(10, { weight: 700, spacing: 1.3 })
                        }
                    }
                    // Four fixed tips in a page that scrolls as a whole.
                    Repeater {
                        model: ["The code is 6 digits, no spaces.", "Check the spam / promotions folder.",
                                "Codes expire after a few minutes — request a fresh one.",
                                "Make sure the email you signed up with is correct."]
                        Item {
                            id: itemDelegate
                            required property string modelData
                            width: tips.width
                            height: tipText.height
                            Rectangle {
                                y: 8
                                width: 5
                                height: 5
                                radius: 2.5
                                color: AppColors.faint
                            }
                            OnbText {
                                id: tipText
                                x: 14
                                width: parent.width - 14
                                text: itemDelegate.modelData
                                textStyle: AppTypography.text(12.5, { color: AppColors.onboardingMuted, height: 1.45 })
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: wrong.height + 36
                radius: 16
                color: AppColors.disabledFill
                Column {
                    id: wrong
                    x: 18
                    y: 18
                    width: parent.width - 36
                    spacing: 6
                    OnbText {
                        width: parent.width
                        text: "Typed the wrong address?"
                        textStyle: AppTypography.text(13.5, { weight: 600 })
                        wrapMode: Text.Wrap
                    }
                    OnbText {
                        width: parent.width
                        text: "Go back and create the account again with the right email — this one is not verified yet."
                        textStyle: AppTypography.text(12, { color: AppColors.onboardingMuted })
                        wrapMode: Text.Wrap
                    }
                    Row {
                        x: -6
                        spacing: 0
                        OnbLink {
                            objectName: "onbVerifyChangeEmail"
                            anchors.verticalCenter: parent.verticalCenter
                            label: "Change email"
                            size: 12.5
                            tapActive: !viewState.busy
                            onTapped: viewState.backToCreateAccount()
                        }
                        WsIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "arrow-forward"
                            size: 14
                            color: AppColors.brand
                        }
                    }
                }
            }
        }
    }

    Component.onCompleted: {
        viewState.start(flow)
        codeInput.forceActiveFocus()
    }
    Component.onDestruction: viewState.setShown(false)
}
