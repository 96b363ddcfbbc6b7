import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.DesktopWidgets
import Velmora.Gst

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
            VButton { objectName: "bvp-note-cancel"; role: VButton.Secondary; look: DLooks.ghost; text: "Cancel"; onTapped: { dialog.answered(undefined); dialog.close() } }
            VButton { objectName: "bvp-note-save"; role: VButton.Primary; look: DLooks.primary; text: "Save note"; onTapped: { dialog.answered(note.text.trim()); dialog.close() } }
        }
    }
}
