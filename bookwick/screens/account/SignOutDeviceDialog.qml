import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Account

// The question before a device (or every other device) is signed out: the title, the text, "Cancel" and
// the action in danger colours, keyed "signed-in-devices-confirm". It answers once: true only for the
// action; cancel, a tap outside and the back action all answer false.
// Properties: the dialog host's question (title, message, confirmLabel, cancelLabel, icon).
Popup {
    id: popup
    objectName: "signOutDeviceDialog"
    property string title
    property string message
    property string confirmLabel
    property string cancelLabel
    property string icon
    property string consequence
    property string consequenceIcon
    property bool confirmed: false
    signal answered(bool yes)

    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    padding: 0
    background: null
    onClosed: answered(confirmed)

    contentItem: WsDialog {
        icon: popup.icon
        title: popup.title
        message: popup.message
        maxWidth: 520
        tone: "danger"
        titleName: "wsConfirmTitle"
        messageName: "wsConfirmMessage"
        actions: WsDialogActions {
            confirmLabel: popup.confirmLabel
            cancelLabel: popup.cancelLabel
            destructive: true
            confirmName: "signed-in-devices-confirm"
            cancelName: "wsCancelButton"
            confirmActive: true
            onConfirmed: { popup.confirmed = true; popup.close() }
            onCancelled: popup.close()
        }
    }
}
