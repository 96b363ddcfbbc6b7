pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.Onboarding.mobile.account_steps
import Velmora.OnboardingKit

// The e-mail code step: six boxes over one hidden field, checked as soon as six digits are in.
//   flow: the flow's state.
MobStepScaffold {
    id: step
    objectName: "mobVerifyEmailStep"
    property var flow: null
    padLeft: 24
    padRight: 24
    padTop: 22
    padBottom: 18

    MobVerifyEmailStepState { id: viewState }
    property alias screenState: viewState
    Connections {
        target: viewState
        function onFocusCode() { codeInput.forceActiveFocus() }
    }

    header: PageBar {
        look: OnbLooks.phoneBar
        title: "Verify email"
        backShown: !(viewState.verifying || !step.flow || !step.flow.canGoBack)
        onBackTapped: viewState.back()
    }

    MobGradientTile { icon: "mail"; centred: true }
    Item { width: 1; height: 18 }
    OnbText {
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "Check your email."
        textStyle: AppTypography.text(26, { weight: 700, spacing: -0.5 })
    }
    Item { width: 1; height: 10 }
    OnbText {
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "We sent a 6-digit code to"
        textStyle: AppTypography.text(14, { color: AppColors.onboardingMuted })
    }
    Item { width: 1; height: 10 }
    Item {
        height: chip.height
        Rectangle {
            id: chip
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, chipRow.implicitWidth + 24)
            height: chipRow.implicitHeight + 14
            radius: 10
            color: AppColors.blueTint
            Row {
                id: chipRow
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 7
                WsIcon { anchors.verticalCenter: parent.verticalCenter; name: "mail"; size: 13; color: AppColors.onboardingBrandInk }
                OnbText {
                    objectName: "verifyEmailShown"
                    width: Math.min(implicitWidth, chip.parent.width - 24 - 20)
                    elide: Text.ElideMiddle
                    text: viewState.emailShown
                    textStyle: AppTypography.text(13.5, { weight: 600, color: AppColors.deepBlue })
                }
            }
        }
    }
    Item { width: 1; height: 26 }
    Item {
        id: boxes
        objectName: "verifyCodeBoxes"
        height: 58
        readonly property int typed: viewState.code.length
        readonly property bool focused: codeInput.activeFocus
        Row {
            spacing: 8
            Repeater {
                model: 6
                delegate: Rectangle {
                    id: rectangleDelegate
                    required property int index
                    readonly property bool next: index === boxes.typed && boxes.focused
                    width: (boxes.width - 40) / 6
                    height: 58
                    radius: 12
                    color: index < boxes.typed ? AppColors.surface : AppColors.background
                    border.width: next ? 1.5 : 1
                    border.color: next ? AppColors.brand : AppColors.onboardingBorder
                    OnbText {
                        anchors.centerIn: parent
                        visible: rectangleDelegate.index < boxes.typed
                        text: viewState.code.charAt(rectangleDelegate.index)
                        textStyle: AppTypography.text(22, { weight: 700 })
                    }
                    Rectangle {
                        anchors.centerIn: parent
                        visible: parent.next
                        width: 2
                        height: 24
                        radius: 1
                        color: AppColors.brand
                    }
                }
            }
        }
        TextInput {
            id: codeInput
            objectName: "verifyCode"
            anchors.fill: parent
            opacity: 0
            cursorVisible: false
            enabled: !viewState.verifying
            inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
            text: viewState.code
            onTextEdited: {
                viewState.code = text
                if (text !== viewState.code) text = viewState.code
            }
            onAccepted: viewState.verify()
        }
        MouseArea { anchors.fill: parent; onClicked: codeInput.forceActiveFocus() }
    }
    Column {
        visible: viewState.error !== ""
        Item { width: 1; height: 16 }
        OnbNotice { objectName: "verifyError"; tone: OnbTone.Warning; text: viewState.error }
    }
    Column {
        visible: viewState.info !== ""
        Item { width: 1; height: 16 }
        OnbNotice { objectName: "verifyInfo"; tone: OnbTone.Success; text: viewState.info }
    }
    Item { width: 1; height: 18 }
    MobCard {
        height: helpColumn.implicitHeight + 32
        Column {
            id: helpColumn
            x: 16
            y: 16
            width: parent.width - 32
            OnbText { text: "NOT SEEING IT?"; textStyle: AppTypography.text(9.5, { weight: 700, spacing: 1.2 }) }
            Item { width: 1; height: 9 }
            Repeater {
                model: ["Check the spam / promotions folder.", "Codes expire after a few minutes — request a fresh one.", "Make sure the email above is correct."]
                delegate: Item {
                    id: itemDelegate
                    required property string modelData
                    width: helpColumn.width
                    height: tipText.implicitHeight + 9
                    Rectangle { x: 0; y: 6; width: 5; height: 5; radius: 2.5; color: AppColors.faint }
                    OnbText {
                        id: tipText
                        x: 14
                        width: parent.width - 14
                        wrapMode: Text.Wrap
                        text: itemDelegate.modelData
                        textStyle: AppTypography.text(12, { color: AppColors.onboardingMuted, height: 1.4 })
                    }
                }
            }
        }
    }

    footer: [
        VButton {
            role: VButton.Primary
            look: OnbLooks.phone
            objectName: "verifyButton"
            text: "Verify and continue"
            iconName: "arrow-forward"
            busy: viewState.verifying
            active: !viewState.verifying && viewState.code.length === 6
            onTapped: viewState.verify()
        },
        Item { width: 1; height: 6 },
        MobLinkLine {
            objectName: "verifyResend"
            lead: "Didn't receive the code?"
            linkText: viewState.resendLabel
            size: 13
            linkActive: !(viewState.resending || viewState.verifying)
            onLinkTapped: viewState.resend()
        }
    ]

    Component.onCompleted: {
        viewState.start(flow)
        Later.call(() => { if (codeInput) codeInput.forceActiveFocus() })
    }
}
