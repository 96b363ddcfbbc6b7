import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Account

// The member access dialog as a modal over the screen: a tap outside or the back action closes it
// without a result, as do the dialog's own cancel and remove link.
// Properties: dialogState (the dialog's MemberAccessDialogState); answered(outcome) once it has closed,
// with the state's outcome.
Popup {
    id: popup
    objectName: "memberAccessPopup"
    property alias dialogState: card.dialogState
    signal answered(var outcome)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    padding: 0
    background: null
    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: MemberAccessDialog { id: card }
    Connections {
        target: card.dialogState
        function onClosed() { popup.close() }
    }
    onClosed: answered(card.dialogState.outcome())
}
