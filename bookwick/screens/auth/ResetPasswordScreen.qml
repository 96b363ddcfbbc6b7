import QtQuick
import Velmora
import Velmora.OnboardingKit
import Velmora.WorkspaceKit
import Velmora.SignIn

// "New password": the e-mailed code, the new password twice, a new code on request; saving ends on a
// fresh login screen.
Item {
    id: screen
    objectName: "resetPasswordScreen"
    property alias screenState: viewState
    property string email: ""

    ResetPasswordScreenState { id: viewState }

    AuthShell {
        id: shell
        anchors.fill: parent
        contentWidth: 460
        title: "New password"
        backActive: Navigator.depth > 1
        onBackTapped: Navigator.pop()

        AuthHeader {
            title: "Set a new password"
            subtitle: viewState.subtitle
        }
        Item { height: 22 }
        VText {
            text: "Reset code"
            font.pixelSize: 13 * AppTypography.scale
            font.weight: Font.DemiBold
            color: AuthUi.muted
        }
        Item { height: 6 }
        AuthCodeField {
            code: viewState.code
        }
        Item { height: 8 }
        Item {
            height: Math.max(expires.implicitHeight, resend.visible ? resend.implicitHeight : 0)
            VText {
                id: expires
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - (resend.visible ? resend.width + 8 : 0)
                text: "Expires in ~15 minutes"
                wrapMode: Text.Wrap
                font.pixelSize: 12.5 * AppTypography.scale
                color: AuthUi.muted
            }
            AuthTextLink {
                id: resend
                objectName: "resendCode"
                visible: viewState.canResend
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                label: viewState.resendLabel
                tapActive: !viewState.sending
                onTapped: viewState.resend()
            }
        }
        Item { height: 16 }
        Item {
            id: passwords
            // Side by side, equal width.
            height: Math.max(newField.implicitHeight, confirmField.implicitHeight)
            AuthField {
                id: newField
                width: (passwords.width - 12) / 2
                label: "New password"
                icon: "lock"
                fieldName: "newPasswordField"
                hidden: viewState.newPasswordHidden
                text: viewState.newPassword
                errorText: viewState.newPasswordError
                onEdited: function(t) { viewState.newPassword = t }
                trailing: AuthEye {
                    objectName: "newPasswordEye"
                    hidden: viewState.newPasswordHidden
                    onToggled: viewState.toggleNewPasswordHidden()
                }
            }
            AuthField {
                id: confirmField
                x: newField.width + 12
                width: newField.width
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
        }
        Item { height: 16 }
        AuthBand {
            objectName: "passwordAdvice"
            icon: "shield"
            tone: AuthBandTone.Info
            text: "At least 8 characters."
        }

        footer: [
            VButton {
                role: VButton.Primary
                look: OnbLooks.phone
                iconName: "arrow-forward"
                objectName: "savePasswordButton"
                text: "Save new password"
                onTapped: viewState.submit()
                busy: viewState.busy
            }
        ]
    }

    Component.onCompleted: viewState.start(email)
}
