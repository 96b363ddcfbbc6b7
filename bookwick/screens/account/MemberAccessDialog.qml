import QtQuick
import Velmora
import Velmora.Account

// The member access dialog's card: invite someone by e-mail, or change what a member may do. The
// decisions and texts are the state's; this only lays them out with the kit's dialog pieces.
// Properties: dialogState (the MemberAccessDialogState it shows; set its form to fill it).
WsDialog {
    id: card
    property alias dialogState: form
    MemberAccessDialogState { id: form }

    icon: form.editMode ? "tune" : "person-add"
    title: form.title
    message: form.message
    maxWidth: 820
    tone: "info"
    titleName: "memberDialogTitle"
    messageName: "memberDialogMessage"

    // Edit mode: who is being changed; the address cannot be.
    WsMemberIdentity {
        objectName: "memberIdentity"
        visible: form.editMode
        email: form.email
        subtitle: form.metaLine
        badge: form.badge
    }
    WsDialogField {
        id: emailField
        visible: form.ready && !form.editMode
        label: "EMAIL"
        hint: "name@company.com"
        keyboardType: Qt.ImhEmailCharactersOnly
        fieldName: "memberEmailField"
        onEdited: function(text) { form.email = text }
        onSubmitted: form.submit()
    }
    Connections {
        target: form
        // A new form (or one set from outside) shows its own e-mail in the field.
        function onChanged() { if (!form.editMode && emailField.text !== form.email) emailField.text = form.email }
    }
    Item { width: 1; height: 16 }
    WsFieldLabel { label: "THEIR ROLE" }
    Item { width: 1; height: 7 }
    WsChoiceList {
        objectName: "memberRoles"
        choices: form.choices
        selected: form.selectedRole
        onPicked: function(value) { form.choose(value) }
    }

    actions: WsDialogActions {
        confirmLabel: form.confirmLabel
        confirmIcon: form.editMode ? "" : "send"
        confirmActive: form.emailAcceptable
        onConfirmed: form.submit()
        cancelLabel: "Cancel"
        onCancelled: form.cancel()
        confirmName: "memberDialogConfirm"
        cancelName: "memberDialogCancel"
        destructiveLink: form.showsRemoveLink ? removeLink : null
        property WsDialogDestructiveLink removeLink: WsDialogDestructiveLink {
            objectName: "memberDialogRemove"
            label: "Remove from workspace"
            icon: "person-remove"
            onTapped: form.remove()
        }
    }
}
