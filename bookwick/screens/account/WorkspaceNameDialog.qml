import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Account

// The workspace name dialog over the picker, for creating or renaming a workspace. Everything it shows
// and answers lives in its WorkspaceNameDialogState; a tap outside or the back action cancels.
Popup {
    id: popup
    objectName: "workspaceNameDialog"
    property WorkspaceNameDialogState dialogState: null

    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    padding: 0
    background: null
    onClosed: if (dialogState) dialogState.cancel()

    Connections {
        target: popup.dialogState
        function onChanged() {
            if (popup.dialogState.open && !popup.opened && !popup.visible) {
                field.text = popup.dialogState.text
                popup.open()
                field.input.forceActiveFocus()
            } else if (!popup.dialogState.open && popup.visible) {
                popup.close()
            }
        }
    }

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: WsDialog {
        id: card
        icon: popup.dialogState ? popup.dialogState.icon : ""
        title: popup.dialogState ? popup.dialogState.title : ""
        message: popup.dialogState ? popup.dialogState.message : ""
        maxWidth: 520
        tone: "info"
        titleName: "workspaceNameTitle"
        messageName: "workspaceNameMessage"
        WsDialogField {
            id: field
            label: popup.dialogState ? popup.dialogState.fieldLabel : ""
            hint: popup.dialogState ? popup.dialogState.hint : ""
            help: popup.dialogState ? popup.dialogState.help : ""
            fieldName: "workspaceNameField"
            onEdited: function(text) { popup.dialogState.text = text }
            onSubmitted: popup.dialogState.submit()
        }
        WsDialogStrip {
            objectName: "workspaceNameStrip"
            visible: popup.dialogState !== null && popup.dialogState.strip !== ""
            tone: "info"
            icon: "shield"
            text: popup.dialogState ? popup.dialogState.strip : ""
        }
        actions: WsDialogActions {
            confirmLabel: popup.dialogState ? popup.dialogState.confirmLabel : ""
            confirmIcon: popup.dialogState ? popup.dialogState.confirmIcon : ""
            cancelLabel: "Cancel"
            confirmName: "workspaceNameConfirm"
            cancelName: "workspaceNameCancel"
            confirmActive: popup.dialogState && popup.dialogState.canConfirm
            onConfirmed: popup.dialogState.confirm()
            onCancelled: popup.dialogState.cancel()
        }
    }
}
