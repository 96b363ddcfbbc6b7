import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.SyncControls

// "Custom Auto Sync": a number of minutes, digits only. "Save" or Enter checks it: an error takes the hint's
// place and the dialog stays, else it closes with the minutes. "Cancel", a tap outside and Escape close it
// with nothing.
//   prefill: the interval in force, as digits.
Popup {
    id: popup
    objectName: "customAutoSyncDialog"
    property string prefill: ""
    property var result: null
    readonly property alias form: form
    readonly property real s: AppTypography.scale
    signal answered(var minutes)

    CustomAutoSyncForm { id: form; text: popup.prefill }

    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    padding: 0
    background: null
    onAboutToShow: { result = null; form.text = prefill }
    onClosed: answered(result)

    function save() {
        const minutes = form.submit();
        if (minutes === undefined || minutes === null) return;
        popup.result = minutes;
        popup.close();
    }

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: WsDialog {
        icon: "clock"
        title: "Custom Auto Sync"
        maxWidth: 420
        titleName: "customAutoSyncTitle"

        Column {
            width: 320
            spacing: 7
            WsFieldLabel { width: parent.width; label: "Minutes" }
            TextField {
                id: input
                objectName: "customAutoSyncField"
                width: parent.width
                text: form.text
                font.family: "Inter"
                font.pixelSize: 14 * popup.s
                font.weight: Font.DemiBold
                color: AppColors.textPrimary
                leftPadding: 14
                rightPadding: 14
                topPadding: 12
                bottomPadding: 12
                selectByMouse: true
                // Digits only: no sign, no separators.
                validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
                inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                background: Rectangle {
                    radius: 11
                    color: AppColors.surface
                    border.width: input.activeFocus ? 1.5 : 1
                    border.color: form.errorText !== "" ? WsPaint.menuRed : input.activeFocus ? WsPaint.accent : AppColors.divider
                }
                onTextEdited: form.text = text
                onAccepted: popup.save()
                Component.onCompleted: { forceActiveFocus(); selectAll() }
            }
            VText {
                objectName: "customAutoSyncHint"
                width: parent.width
                text: form.errorText !== "" ? form.errorText : "1 to 1440 minutes"
                color: form.errorText !== "" ? WsPaint.menuRed : AppColors.textSecondary
                font.pixelSize: 12 * popup.s
                wrapMode: Text.Wrap
            }
        }

        actions: WsDialogActions {
            confirmLabel: "Save"
            confirmName: "customAutoSyncSave"
            cancelName: "customAutoSyncCancel"
            confirmActive: true
            onConfirmed: popup.save()
            onCancelled: popup.close()
        }
    }
}
