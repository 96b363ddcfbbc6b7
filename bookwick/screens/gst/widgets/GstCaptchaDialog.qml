import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets
import Velmora.Gst

// The portal's picture code: the picture on white, another on request, and the typed code sent to the
// engine. Answers true once signed in, false for Cancel; the back action answers nothing.
Popup {
    id: popup
    objectName: "gstCaptchaDialog"
    property alias dialogState: viewState
    signal answered(var accepted)

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    padding: 0
    background: null
    onClosed: { viewState.close(); answered(undefined) }

    GstCaptchaDialogState {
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
            implicitWidth: Math.min(420, popup.parent ? popup.parent.width - 32 : 420)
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
                    objectName: "gstCaptchaTitle"
                    width: parent.width
                    text: "One quick check"
                    font.pixelSize: 18 * popup.s
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                VText {
                    width: parent.width
                    text: "GST needs the code below before we can continue."
                    color: AppColors.mutedText
                    font.pixelSize: 13.5 * popup.s
                    wrapMode: Text.Wrap
                }
                Rectangle {
                    objectName: "gstCaptchaPictureBox"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width, Math.max(206, picture.paintedWidth + 24))
                    height: 66
                    radius: 8
                    color: "white"
                    border.color: AppColors.line
                    Image {
                        id: picture
                        objectName: "gstCaptchaPicture"
                        anchors.centerIn: parent
                        visible: viewState.hasPicture
                        source: viewState.picture
                        height: 50
                        fillMode: Image.PreserveAspectFit
                        smooth: true
                        mipmap: true
                    }
                    Item {
                        objectName: "gstCaptchaWaiting"
                        anchors.centerIn: parent
                        visible: !viewState.hasPicture
                        width: 182
                        height: 50
                        WsSpinner { anchors.centerIn: parent }
                    }
                }
                DTextLink {
                    objectName: "gstCaptchaAnother"
                    anchors.horizontalCenter: parent.horizontalCenter
                    label: "Show a different code"
                    icon: "refresh"
                    opacity: viewState.busy ? 0.5 : 1
                    tapActive: !viewState.busy
                    onTapped: viewState.showAnother()
                }
                TextField {
                    id: codeField
                    objectName: "gstCaptchaCode"
                    width: parent.width
                    enabled: !viewState.busy
                    horizontalAlignment: TextInput.AlignHCenter
                    placeholderText: "······"
                    maximumLength: viewState.maxCodeLength
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhSensitiveData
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
                    onAccepted: viewState.submit()
                }
                VText {
                    objectName: "gstCaptchaMessage"
                    width: parent.width
                    visible: text !== ""
                    text: viewState.message
                    color: viewState.messageIsError ? AppColors.gstFailure : AppColors.mutedText
                    font.pixelSize: 12.5 * popup.s
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
                Item {
                    width: parent.width
                    height: Math.max(cancelButton.implicitHeight, continueButton.implicitHeight)
                    VButton {
                        id: cancelButton
                        objectName: "gstCaptchaCancel"
                        role: VButton.Secondary
                        look: DLooks.ghost
                        anchors.right: continueButton.left
                        anchors.rightMargin: 10
                        text: "Cancel"
                        opacity: viewState.busy ? 0.5 : 1
                        active: !(viewState.busy)
                        onTapped: viewState.cancel()
                    }
                    VButton {
                        id: continueButton
                        objectName: "gstCaptchaContinue"
                        role: VButton.Primary
                        look: DLooks.primary
                        anchors.right: parent.right
                        text: viewState.busy ? "" : "Continue"
                        busy: viewState.busy
                        active: !(viewState.busy)
                        onTapped: viewState.submit()
                    }
                }
            }
        }
    }
}
