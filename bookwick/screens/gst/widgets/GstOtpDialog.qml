import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets
import Velmora.Gst

// The one-time code: asked for as the dialog opens, asked for again after the wait, and sent to sign in.
// Answers true once signed in, false for Cancel; the back action answers nothing.
Popup {
    id: popup
    objectName: "gstOtpDialog"
    property alias dialogState: viewState
    signal answered(var accepted)

    modal: true
    focus: true
    closePolicy: viewState.verifying ? Popup.NoAutoClose : Popup.CloseOnEscape
    anchors.centerIn: parent
    padding: 0
    background: null
    onClosed: { viewState.close(); answered(undefined) }

    GstOtpDialogState {
        id: viewState
        onAnswered: function(accepted) { popup.answered(accepted) }
        onFocusCode: Later.call(() => { if (codeField) codeField.forceActiveFocus() })
    }
    Binding { target: codeField; property: "text"; value: viewState.code }

    readonly property real s: AppTypography.scale

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: GstThemed {
        Rectangle {
            implicitWidth: Math.min(380, popup.parent ? popup.parent.width - 32 : 380)
            implicitHeight: column.implicitHeight + 48
            radius: 16
            color: AppColors.surface
            border.color: AppColors.line
            Column {
                id: column
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 14
                VText {
                    objectName: "gstOtpTitle"
                    width: parent.width
                    text: "Enter the code"
                    font.pixelSize: 18 * popup.s
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                VText {
                    objectName: "gstOtpReason"
                    width: parent.width
                    visible: text !== ""
                    text: viewState.reasonText
                    color: AppColors.mutedText
                    font.pixelSize: 12.5 * popup.s
                    wrapMode: Text.Wrap
                }
                Row {
                    objectName: "gstOtpSending"
                    visible: viewState.sending
                    spacing: 10
                    WsSpinner { anchors.verticalCenter: parent.verticalCenter }
                    VText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: column.width - 28
                        text: "Asking the portal to send a code…"
                        font.pixelSize: 13.5 * popup.s
                        wrapMode: Text.Wrap
                    }
                }
                VText {
                    objectName: "gstOtpSentTo"
                    width: parent.width
                    visible: !viewState.sending
                    text: viewState.sentTo
                    font.pixelSize: 13.5 * popup.s
                    wrapMode: Text.Wrap
                }
                TextField {
                    id: codeField
                    objectName: "gstOtpCode"
                    width: parent.width
                    visible: !viewState.sending
                    enabled: !viewState.verifying
                    horizontalAlignment: TextInput.AlignHCenter
                    placeholderText: "••••••"
                    inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                    font.pixelSize: 22 * popup.s
                    font.weight: Font.DemiBold
                    font.letterSpacing: 6
                    color: AppColors.text
                    placeholderTextColor: AppColors.mutedText
                    background: Rectangle {
                        radius: 8
                        color: AppColors.surface
                        border.color: codeField.activeFocus ? AppColors.gstAccent : AppColors.line
                        border.width: codeField.activeFocus ? 2 : 1
                    }
                    onTextEdited: viewState.code = text
                    onAccepted: viewState.signIn()
                }
                Item {
                    width: parent.width
                    visible: !viewState.sending
                    height: Math.max(lasts.implicitHeight, sendAgain.implicitHeight)
                    VText {
                        id: lasts
                        anchors.left: parent.left
                        anchors.right: sendAgain.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: "The sign-in lasts 6 hours."
                        color: AppColors.mutedText
                        font.pixelSize: 12.5 * popup.s
                        wrapMode: Text.Wrap
                    }
                    DTextLink {
                        id: sendAgain
                        objectName: "gstOtpSendAgain"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        label: viewState.sendAgainLabel
                        icon: ""
                        opacity: viewState.canSendAgain ? 1 : 0.5
                        tapActive: viewState.canSendAgain
                        onTapped: viewState.sendAgain()
                    }
                }
                Rectangle {
                    objectName: "gstOtpError"
                    width: parent.width
                    visible: viewState.errorText !== ""
                    height: errorText.implicitHeight + 20
                    radius: 8
                    color: AppColors.faded(AppColors.gstFailure, 0.12)
                    border.color: AppColors.faded(AppColors.gstFailure, 0.4)
                    VText {
                        id: errorText
                        x: 12
                        y: 10
                        width: parent.width - 24
                        text: viewState.errorText
                        color: AppColors.dangerFg
                        font.pixelSize: 12.5 * popup.s
                        wrapMode: Text.Wrap
                    }
                }
                Item {
                    width: parent.width
                    height: Math.max(cancelButton.implicitHeight, signInButton.implicitHeight)
                    VButton {
                        id: cancelButton
                        objectName: "gstOtpCancel"
                        role: VButton.Secondary
                        look: DLooks.ghost
                        anchors.right: signInButton.left
                        anchors.rightMargin: 10
                        text: "Cancel"
                        opacity: viewState.canCancel ? 1 : 0.5
                        active: viewState.canCancel
                        onTapped: viewState.cancel()
                    }
                    VButton {
                        id: signInButton
                        objectName: "gstOtpSignIn"
                        role: VButton.Primary
                        look: DLooks.primary
                        anchors.right: parent.right
                        text: viewState.verifying ? "" : "Sign in"
                        busy: viewState.verifying
                        active: viewState.canSignIn
                        onTapped: viewState.signIn()
                    }
                }
            }
        }
    }
}
