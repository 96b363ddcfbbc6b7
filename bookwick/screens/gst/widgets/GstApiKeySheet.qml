import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets
import Velmora.Gst

// The GST API key sheet over the hub: the status of the stored key, the key and secret fields, Cancel and
// Save. Answers true after a save, false for Cancel, and nothing when dismissed (outside or Escape).
Popup {
    id: sheet
    objectName: "gstApiKeySheet"
    property alias sheetState: viewState
    property var answer: undefined
    signal answered(var answer)
    readonly property real s: AppTypography.scale

    GstApiKeySheetState { id: viewState }
    Connections {
        target: viewState
        function onFinished(answer) { sheet.answer = answer; sheet.close() }
    }

    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    padding: 24
    onAboutToShow: viewState.start()
    onClosed: {
        viewState.dismissed()
        answered(answer)
    }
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
            spacing: 14
            VText {
                objectName: "gstApiKeyTitle"
                width: parent.width
                text: "GST API key"
                color: AppColors.textPrimary
                font.pixelSize: 17 * sheet.s
                font.weight: Font.Bold
            }
            VText {
                width: parent.width
                text: "One key for the whole firm, entered once per computer when the app is installed. The people who use the app never see this — they only ever type the code from the phone."
                color: AppColors.textSecondary
                font.pixelSize: 12.5 * sheet.s
                wrapMode: Text.Wrap
            }
            Item {
                objectName: "gstApiKeyStatus"
                width: parent.width
                height: viewState.statusKind === GstApiKeySheetState.Loading ? 18
                      : viewState.statusKind === GstApiKeySheetState.KeySet ? setBox.height : noneText.implicitHeight
                WsSpinner {
                    objectName: "gstApiKeyLoading"
                    visible: viewState.statusKind === GstApiKeySheetState.Loading
                    width: 18
                    height: 18
                }
                VText {
                    id: noneText
                    objectName: "gstApiKeyNone"
                    visible: viewState.statusKind === GstApiKeySheetState.NoKey
                    width: parent.width
                    text: viewState.statusKind === GstApiKeySheetState.NoKey ? viewState.statusText : ""
                    color: AppColors.textSecondary
                    font.pixelSize: 12.5 * sheet.s
                    wrapMode: Text.Wrap
                }
                Rectangle {
                    id: setBox
                    objectName: "gstApiKeySet"
                    visible: viewState.statusKind === GstApiKeySheetState.KeySet
                    width: parent.width
                    height: setText.implicitHeight + 20
                    radius: 9
                    color: AppColors.faded(AppColors.gstProgress, 0.08)
                    border.width: 1
                    border.color: AppColors.faded(AppColors.gstProgress, 0.4)
                    WsIcon {
                        id: setIcon
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "check-circle"
                        size: 18
                        color: AppColors.gstProgress
                    }
                    VText {
                        id: setText
                        objectName: "gstApiKeySetText"
                        x: setIcon.x + setIcon.width + 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - x - 12
                        text: viewState.statusKind === GstApiKeySheetState.KeySet ? viewState.statusText : ""
                        color: AppColors.textPrimary
                        font.pixelSize: 12.5 * sheet.s
                        wrapMode: Text.Wrap
                    }
                }
            }
            GstField {
                width: parent.width
                label: "API key"
                fieldName: "gstApiKeyField"
                text: viewState.apiKey
                hidden: !viewState.showing
                withEye: true
                enabled: !viewState.saving
                onEyeTapped: viewState.toggleShowing()
                onEdited: function(t) { viewState.apiKey = t }
            }
            GstField {
                width: parent.width
                label: "API secret"
                fieldName: "gstApiSecretField"
                text: viewState.apiSecret
                hidden: !viewState.showing
                enabled: !viewState.saving
                onEdited: function(t) { viewState.apiSecret = t }
                onSubmitted: if (!viewState.saving) viewState.save()
            }
            VText {
                width: parent.width
                text: "Stored encrypted for this Windows account. It cannot be read back, copied to another computer, or seen by anyone else who uses this one."
                color: AppColors.textSecondary
                font.pixelSize: 11.5 * sheet.s
                wrapMode: Text.Wrap
            }
            VText {
                objectName: "gstApiKeyError"
                visible: viewState.error !== ""
                width: parent.width
                text: viewState.error
                color: AppColors.gstFailure
                font.pixelSize: 12 * sheet.s
                wrapMode: Text.Wrap
            }
            GstSheetActions {
                width: parent.width
                confirmLabel: "Save"
                busy: viewState.saving
                confirmName: "gstApiKeySave"
                cancelName: "gstApiKeyCancel"
                confirmActive: true
                onConfirmed: viewState.save()
                onCancelled: viewState.cancelSheet()
            }
        }
    }
}
