import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// The GST hub's settings: the captcha-solver key and the way to the one-time-code provider's set-up.
// Answers true for Save, false for Cancel, nothing for a tap outside or Escape.
Popup {
    id: dialog
    objectName: "gstHubSettingsDialog"
    property var settingsState: null
    property var answer: undefined
    signal answered(var answer)
    readonly property real s: AppTypography.scale

    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    padding: 24
    onClosed: answered(answer)
    function finish(value) { dialog.answer = value; dialog.close() }
    background: Rectangle {
        radius: 16
        color: AppColors.surface
        border.width: AppColors.raisedBorder.a > 0 ? 1 : 0
        border.color: AppColors.raisedBorder
    }

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: GstThemed {
        implicitWidth: Math.min(420, (dialog.parent ? dialog.parent.width : 468) - 48)
        implicitHeight: body.implicitHeight
        Column {
            id: body
            width: parent.implicitWidth
            spacing: 14
            VText {
                objectName: "gstSettingsTitle"
                text: "Settings"
                color: AppColors.textPrimary
                font.pixelSize: 17 * dialog.s
                font.weight: Font.Bold
            }
            GstField {
                width: parent.width
                fieldName: "gstSettingsKey"
                label: "Captcha-solver key"
                hint: "Lets the app sign in without asking you for a code."
                hidden: true
                text: dialog.settingsState ? dialog.settingsState.key : ""
                onEdited: function(text) { if (dialog.settingsState) dialog.settingsState.key = text }
                onSubmitted: dialog.finish(true)
            }
            Rectangle { width: parent.width; height: 1; color: AppColors.divider }
            VText {
                text: "One-time-code sign-in"
                color: AppColors.textPrimary
                font.pixelSize: 13 * dialog.s
                font.weight: Font.DemiBold
            }
            Item {
                width: parent.width
                height: Math.max(setupLine.implicitHeight, setupButton.height)
                VText {
                    id: setupLine
                    width: parent.width - setupButton.width - 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Set up once on this computer, when the app is installed. Auditors never need to open this."
                    color: AppColors.textSecondary
                    font.pixelSize: 12 * dialog.s
                    wrapMode: Text.Wrap
                }
                Rectangle {
                    id: setupButton
                    objectName: "gstSettingsSetUp"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: setupLabel.implicitWidth + 28
                    height: Math.max(34, setupLabel.implicitHeight + 14)
                    radius: 9
                    color: "transparent"
                    border.width: 1
                    border.color: AppColors.gstAccent
                    VText {
                        id: setupLabel
                        anchors.centerIn: parent
                        text: "Set up"
                        color: AppColors.gstAccent
                        font.pixelSize: 13 * dialog.s
                        font.weight: Font.DemiBold
                    }
                    TapHandler { onTapped: if (dialog.settingsState) dialog.settingsState.openKeySheet() }
                }
            }
            GstSheetActions {
                anchors.right: parent.right
                confirmLabel: "Save"
                confirmName: "gstSettingsSave"
                cancelName: "gstSettingsCancel"
                confirmActive: true
                onConfirmed: dialog.finish(true)
                onCancelled: dialog.finish(false)
            }
        }
    }
}
