import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit

// The are-you-sure question before something is removed, as a modal dialog in danger colours. It answers
// once: true only for the confirm button; cancel, a tap outside and the back action all answer false.
// Properties: title, message, confirmLabel, cancelLabel, icon, consequence (optional: a red strip on
// what will be lost), consequenceIcon (the strip's icon; the report outline by default).
Popup {
    id: popup
    objectName: "wsConfirmDialog"
    property string title
    property string message
    property string confirmLabel
    property string cancelLabel
    property string icon
    property string consequence
    property string consequenceIcon: "report"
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
        WsDialogStrip {
            objectName: "wsConfirmConsequence"
            visible: popup.consequence !== ""
            tone: "danger"
            text: popup.consequence
            icon: popup.consequenceIcon
        }
        actions: WsDialogActions {
            confirmLabel: popup.confirmLabel
            cancelLabel: popup.cancelLabel
            destructive: true
            confirmName: "wsConfirmButton"
            cancelName: "wsCancelButton"
            confirmActive: true
            onConfirmed: { popup.confirmed = true; popup.close() }
            onCancelled: popup.close()
        }
    }
}
