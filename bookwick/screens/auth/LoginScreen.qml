import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.OnboardingKit
import Velmora.SignIn

// The login screen: e-mail (or the remembered card) and password, "Forgot password?", and Google or Apple
// in the browser; the footer's button signs in. Everything it says and decides comes from its state.
Item {
    id: screen
    objectName: "loginScreen"
    property alias screenState: viewState
    property string email: ""
    property bool afterVerification: false

    LoginScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }

    AuthShell {
        id: shell
        anchors.fill: parent
        contentWidth: 440
        title: "Sign in"

        AuthHeader {
            title: "Sign in to Velmora"
            subtitle: viewState.subtitle
        }
        Item { height: 22 }
        Rectangle {
            id: card
            objectName: "rememberedCard"
            visible: viewState.hasRemembered
            height: visible ? Math.max(64, cardText.implicitHeight + 24) : 0
            radius: 14
            color: AppColors.surface
            border.width: 1
            border.color: AppColors.divider

            Rectangle {
                id: avatar
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                width: 38
                height: 38
                radius: 19
                color: AuthUi.accent
                VText {
                    objectName: "rememberedAvatar"
                    anchors.centerIn: parent
                    text: viewState.avatarLetter
                    color: "white"
                    font.pixelSize: 17 * AppTypography.scale
                    font.bold: true
                }
            }
            Column {
                id: cardText
                x: avatar.x + avatar.width + 12
                width: switchLink.x - x - 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                VText {
                    objectName: "rememberedName"
                    width: parent.width
                    text: viewState.rememberedName
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 15 * AppTypography.scale
                    font.weight: Font.Bold
                    color: AppColors.textPrimary
                }
                VText {
                    objectName: "rememberedEmail"
                    width: parent.width
                    text: viewState.rememberedEmail
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 13 * AppTypography.scale
                    color: AppColors.textSecondary
                }
                Row {
                    objectName: "rememberedBadge"
                    visible: viewState.badge !== ""
                    spacing: 5
                    AuthProviderMark {
                        width: 14
                        height: 14
                        provider: viewState.badge
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    VText {
                        objectName: "rememberedBadgeLabel"
                        text: viewState.badgeLabel
                        font.pixelSize: 12 * AppTypography.scale
                        font.weight: Font.DemiBold
                        color: AppColors.textSecondary
                    }
                }
            }
            AuthTextLink {
                id: switchLink
                objectName: "switchAccount"
                x: card.width - width - 8
                anchors.verticalCenter: parent.verticalCenter
                label: "Switch"
                tapActive: true
                onTapped: viewState.switchAccount()
            }
        }
        AuthField {
            id: emailField
            visible: !viewState.hasRemembered
            height: visible ? implicitHeight : 0
            label: "Email"
            icon: "mail"
            hint: "you@example.com"
            fieldName: "emailField"
            keyboardType: Qt.ImhEmailCharactersOnly
            text: viewState.email
            errorText: viewState.emailError
            onEdited: function(t) { viewState.email = t }
            onSubmitted: passwordField.input.forceActiveFocus()
        }
        Item { height: 14 }
        AuthField {
            id: passwordField
            label: "Password"
            icon: "lock"
            hint: "Your password"
            fieldName: "passwordField"
            hidden: viewState.passwordHidden
            text: viewState.password
            errorText: viewState.passwordError
            onEdited: function(t) { viewState.password = t }
            onSubmitted: viewState.signIn()
            trailing: AuthEye {
                objectName: "passwordEye"
                hidden: viewState.passwordHidden
                onToggled: viewState.togglePasswordHidden()
            }
        }
        Item {
            height: forgot.height + 4
            AuthTextLink {
                id: forgot
                objectName: "forgotPassword"
                anchors.right: parent.right
                label: "Forgot password?"
                tapActive: true
                onTapped: viewState.forgotPassword()
            }
        }
        Item { height: 10 }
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
                onTapped: viewState.signInWithGoogle()
            }
            VButton {
                objectName: "appleButton"
                x: google.width + 12
                width: google.width
                look: OnbLooks.authSocial
                iconName: "apple"
                text: "Apple"
                active: !viewState.busy
                onTapped: viewState.signInWithApple()
            }
        }

        footer: [
            VButton {
                role: VButton.Primary
                look: OnbLooks.phone
                iconName: "arrow-forward"
                objectName: "loginButton"
                text: viewState.primaryLabel
                active: !viewState.busy
                onTapped: viewState.signIn()
                busy: viewState.passwordBusy
            },
            Item { height: 10 },
            AuthFooterLink {
                objectName: "signupLink"
                question: "New to Velmora?"
                linkText: "Create an account"
                linkActive: !viewState.busy
                onLinkTapped: viewState.openSignup()
            }
        ]
    }

    Connections {
        target: viewState
        function onPasswordFocusRequested() { passwordField.input.forceActiveFocus() }
    }
    Component.onCompleted: viewState.start(email, afterVerification)
}
