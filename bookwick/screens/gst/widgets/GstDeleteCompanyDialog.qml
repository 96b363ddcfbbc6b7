pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// The question before a GST company is deleted: what is lost, and its name typed to confirm. Answers true
// for "Delete permanently", false for Cancel, nothing for a tap outside or Escape.
Popup {
    id: dialog
    objectName: "gstDeleteCompanyDialog"
    property alias dialogState: viewState
    property var answer: undefined
    signal answered(var answer)
    readonly property real s: AppTypography.scale

    GstDeleteCompanyDialogState { id: viewState }
    Connections {
        target: viewState
        function onFinished(answer) { dialog.answer = answer; dialog.close() }
    }
    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    padding: 24
    onOpened: confirmField.input.forceActiveFocus()
    onClosed: answered(answer)
    background: Rectangle {
        radius: 16
        color: AppColors.surface
        border.width: AppColors.raisedBorder.a > 0 ? 1 : 0
        border.color: AppColors.raisedBorder
    }

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: GstThemed {
        implicitWidth: 440
        implicitHeight: body.implicitHeight
        Column {
            id: body
            width: 440
            spacing: 12
            VText {
                objectName: "gstDeleteTitle"
                width: parent.width
                text: viewState.title
                color: AppColors.textPrimary
                font.pixelSize: 17 * dialog.s
                font.weight: Font.Bold
                wrapMode: Text.Wrap
            }
            VText {
                width: parent.width
                text: "This permanently deletes, from this computer:"
                color: AppColors.textPrimary
                font.pixelSize: 13 * dialog.s
                wrapMode: Text.Wrap
            }
            Column {
                width: parent.width
                spacing: 4
                // One or two points: a Repeater over the state's short list.
                Repeater {
                    model: viewState.points
                    VText {
                        objectName: "gstDeletePoint"
                        required property string modelData
                        width: parent.width
                        leftPadding: 8
                        text: modelData
                        color: AppColors.textPrimary
                        font.pixelSize: 13 * dialog.s
                        wrapMode: Text.Wrap
                    }
                }
            }
            VText {
                width: parent.width
                text: "They come back only by downloading them again from the GST portal."
                color: AppColors.textSecondary
                font.pixelSize: 12.5 * dialog.s
                wrapMode: Text.Wrap
            }
            VText {
                width: parent.width
                text: "Your Books vs Portal review answers are kept."
                color: AppColors.textSecondary
                font.pixelSize: 12.5 * dialog.s
                wrapMode: Text.Wrap
            }
            GstField {
                id: confirmField
                width: parent.width
                label: viewState.typePrompt
                fieldName: "gstDeleteConfirmField"
                text: viewState.typed
                onEdited: function(t) { viewState.typed = t }
                onSubmitted: viewState.confirm()
            }
            GstSheetActions {
                width: parent.width
                confirmLabel: "Delete permanently"
                danger: true
                confirmName: "gstDeleteConfirm"
                cancelName: "gstDeleteCancel"
                confirmActive: viewState.ok
                onConfirmed: viewState.confirm()
                onCancelled: viewState.cancelDialog()
            }
        }
    }
}
