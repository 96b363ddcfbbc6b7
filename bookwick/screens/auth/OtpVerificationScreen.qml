pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.OnboardingKit
import Velmora.WorkspaceKit
import Velmora.SignIn

// "Verify email": the six-digit code (six digits typed check it at once), a new code on request, and the
// tips for when it will not go through.
Item {
    id: screen
    objectName: "otpVerificationScreen"
    property alias screenState: viewState
    property string email: ""
    property bool returnToLogin: true

    OtpVerificationScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }

    AuthShell {
        anchors.fill: parent
        contentWidth: 460
        title: "Verify email"
        backActive: Navigator.depth > 1
        onBackTapped: Navigator.pop()

        AuthHeader {
            title: "Enter your verification code"
            subtitle: viewState.subtitle
        }
        Item { height: 24 }
        AuthCodeField {
            code: viewState.code
        }
        Item { height: 14 }
        Item {
            id: resendLine
            height: resendRow.height
            Row {
                id: resendRow
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 2
                VText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Did not get it?"
                    color: AppColors.textSecondary
                    font.pixelSize: 13.5 * AppTypography.scale
                }
                AuthTextLink {
                    objectName: "resendCode"
                    anchors.verticalCenter: parent.verticalCenter
                    label: viewState.resendLabel
                    tapActive: !viewState.sending
                    onTapped: viewState.resend()
                }
            }
        }
        Item { height: 16 }
        Rectangle {
            objectName: "troubleBox"
            height: troubleColumn.implicitHeight + 28
            radius: 14
            color: AppColors.pillBg
            Column {
                id: troubleColumn
                x: 14
                y: 14
                width: parent.width - 28
                spacing: 8
                Row {
                    spacing: 8
                    WsIcon {
                        name: "help"
                        size: 18
                        color: AppColors.textSecondary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    VText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Trouble verifying?"
                        font.pixelSize: 14 * AppTypography.scale
                        font.weight: Font.Bold
                        color: AppColors.textPrimary
                    }
                }
                Repeater {
                    model: viewState.tips
                    delegate: Item {
                        id: itemDelegate
                        required property string modelData
                        width: troubleColumn.width
                        height: tipText.implicitHeight
                        Rectangle {
                            x: 4
                            y: tipText.font.pixelSize * 0.6
                            width: 5
                            height: 5
                            radius: 2.5
                            color: AppColors.textSecondary
                        }
                        VText {
                            id: tipText
                            x: 16
                            width: parent.width - 16
                            text: itemDelegate.modelData
                            wrapMode: Text.Wrap
                            font.pixelSize: 13 * AppTypography.scale
                            color: AppColors.textSecondary
                        }
                    }
                }
            }
        }

        footer: [
            VButton {
                role: VButton.Primary
                look: OnbLooks.phone
                iconName: "arrow-forward"
                objectName: "verifyButton"
                text: "Verify email"
                onTapped: viewState.verify()
                busy: viewState.verifying
            }
        ]
    }

    Component.onCompleted: viewState.start(email, returnToLogin)
}
