import QtQuick
import QtQuick.Controls
import Velmora

// One note for one or more rows; answers with the typed text, or nothing when cancelled or dismissed.
Dialog {
    id: dialog
    objectName: "bvp-note-dialog"
    property string hint: ""
    signal answered(var note)
    modal: true
    anchors.centerIn: parent
    width: Math.min(480, (parent ? parent.width : 480) - 32)
    standardButtons: Dialog.NoButton
    onRejected: answered(undefined)
    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Column {
        spacing: 12
        TextArea {
            id: note
            objectName: "bvp-note-text"
            width: parent.width
            placeholderText: dialog.hint
            wrapMode: TextEdit.Wrap
            inputMethodHints: Qt.ImhNoPredictiveText
            focus: true
            Component.onCompleted: forceActiveFocus()
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            Button { objectName: "bvp-note-cancel"; text: "Cancel"; onClicked: { dialog.answered(undefined); dialog.close() } }
            Button { objectName: "bvp-note-save"; text: "Save note"; onClicked: { dialog.answered(note.text.trim()); dialog.close() } }
        }
    }
}
